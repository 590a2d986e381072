// terminfo look-ups: the start-up check, the drawing capabilities, light blue, normal
// attributes and clearing.
#include "host/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace morvel::terminfo {

namespace {

std::string* expanding = nullptr;

int collect(int ch) {
    if (expanding != nullptr) *expanding += static_cast<char>(ch);
    return ch;
}

bool present(const char* s) { return s != nullptr && s != reinterpret_cast<char*>(-1); }

// A string capability as bytes to write: tputs works out its padding ($<..>).
std::string expand(const char* s) {
    std::string out;
    if (!present(s)) return out;
    if (std::strstr(s, "$<") == nullptr) return s;
    expanding = &out;
    tputs(s, 1, collect);
    expanding = nullptr;
    return out;
}

std::string capability(const char* name) { return expand(tigetstr(name)); }

// True when every parameter the capability uses is a number. The game passes numbers only; a
// string parameter (%s, or %l, its length) would make tiparm read a number as an address.
bool numbers_only(const char* s) {
    for (const char* p = s; *p != '\0'; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '\'') {  // a character constant, %'c'
            if (p[1] != '\0' && p[2] == '\'') p += 2;
            continue;
        }
        // A printf-like conversion: %[[:]flags][width[.precision]][doxXs].
        if (*p == ':') ++p;
        while (*p == '-' || *p == '+' || *p == '#' || *p == ' ' || *p == '.' || (*p >= '0' && *p <= '9')) ++p;
        if (*p == 's' || *p == 'l') return false;
        if (*p == '\0') return true;
    }
    return true;
}

// A capability with parameters, kept as the description has it; "" when the terminal lacks it
// or it takes a parameter that is not a number (then it counts as lacking).
std::string raw(const char* name) {
    const char* s = tigetstr(name);
    return present(s) && numbers_only(s) ? s : "";
}

int number(const char* name) {
    int n = tigetnum(name);
    return n > 0 ? n : 0;
}

}  // namespace

bool load(std::string& reason) {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        const char* term = std::getenv("TERM");
        reason = std::string("this terminal (TERM=") + (term != nullptr ? term : "") + ") is not known to terminfo";
        return false;
    }
    return true;
}

bool can_address_cursor() { return !raw("cup").empty(); }

Capabilities capabilities() {
    Capabilities c;
    c.cup = raw("cup");
    c.csr = raw("csr");
    c.ind = capability("ind");
    c.indn = raw("indn");
    c.ich = raw("ich");
    c.ich1 = capability("ich1");
    c.sgr0 = capability("sgr0");
    c.bold = capability("bold");
    c.blink = capability("blink");
    c.rev = capability("rev");
    c.setaf = raw("setaf");
    c.setab = raw("setab");
    c.smcup = capability("smcup");
    c.rmcup = capability("rmcup");
    c.civis = capability("civis");
    c.cnorm = capability("cnorm");
    c.clear = capability("clear");
    c.el = capability("el");
    // Colours only where both the foreground and the background can be set.
    c.colours = !c.setaf.empty() && !c.setab.empty() ? number("colors") : 0;
    c.size_rows = number("lines");
    c.size_columns = number("cols");
    c.auto_margins = tigetflag("am") > 0;
    c.late_wrap = tigetflag("xenl") > 0;
    c.back_colour_erase = tigetflag("bce") > 0;
    return c;
}

std::string with_parameters(const std::string& capability, int first, int second) {
    if (capability.empty()) return "";
    // All nine parameters a capability may name: one that names %p3 and on reads 0.
    return expand(tiparm(capability.c_str(), first, second, 0, 0, 0, 0, 0, 0, 0));
}

std::string light_blue() {
    int colours = tigetnum("colors");
    const std::string setaf = raw("setaf");
    if (setaf.empty() || colours < 8) return capability("bold");
    if (colours >= 16) return with_parameters(setaf, 12);
    return capability("bold") + with_parameters(setaf, 4);
}

std::string normal() { return capability("sgr0"); }

std::string clear() { return capability("clear"); }

}  // namespace morvel::terminfo
