// The terminal's terminfo description: the check at start that the terminal can be used, the
// capabilities the screen is drawn with, and the sequences of the message at the end.
#pragma once

#include <string>

namespace morvel::terminfo {

// Loads the description for TERM, writing nothing; false with a reason when it cannot.
bool load(std::string& reason);
// False for a terminal that cannot move its cursor to a cell (TERM=dumb and its like).
bool can_address_cursor();

// What the screen is drawn with. The strings are the description's own (with their parameters
// still to fill in, see with_parameters); "" where the terminal lacks one.
struct Capabilities {
    std::string cup;   // cursor to row %1, column %2
    std::string csr;   // scroll region rows %1 to %2
    std::string ind;   // scroll up one line at the region's bottom
    std::string indn;  // scroll up %1 lines
    std::string ich;   // insert %1 blanks at the cursor
    std::string ich1;  // insert one blank
    std::string sgr0, bold, blink, rev;
    std::string setaf, setab;  // colour %1
    std::string smcup, rmcup;  // the screen of full-screen programs, and back
    std::string civis, cnorm;  // cursor hidden, shown
    std::string clear;         // the whole screen blank, the cursor at the top left
    std::string el;            // the rest of the line blank
    int colours = 0;           // 0 where colours cannot be set
    int size_rows = 0;         // the size the description gives, 0 when it gives none
    int size_columns = 0;
    bool auto_margins = false;       // am: writing the last column moves to the next line
    bool late_wrap = false;          // xenl: ... only when the next character comes
    bool back_colour_erase = false;  // bce: what is blanked takes the background in force
};

// The capabilities of the description load() made.
Capabilities capabilities();
// A capability with its parameters filled in, its padding ($<..>) worked out; "" for "".
std::string with_parameters(const std::string& capability, int first, int second = 0);

// Sequences for the current description ("" where the terminal has none).
std::string light_blue();
std::string normal();
std::string clear();

}  // namespace morvel::terminfo
