// terminfo look-ups: the start-up check, light blue, normal attributes and clearing.
#include "host/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace morvel::terminfo {

namespace {

TERMINAL* loaded = nullptr;
std::string* expanding = nullptr;

int collect(int ch) {
    if (expanding != nullptr) *expanding += static_cast<char>(ch);
    return ch;
}

// A string capability as bytes to write: tputs works out its padding ($<..>).
std::string expand(const char* s) {
    std::string out;
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return out;
    expanding = &out;
    tputs(s, 1, collect);
    expanding = nullptr;
    return out;
}

std::string capability(const char* name) { return expand(tigetstr(name)); }

}  // namespace

bool load(std::string& reason) {
    int error = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) {
        const char* term = std::getenv("TERM");
        reason = std::string("this terminal (TERM=") + (term != nullptr ? term : "") + ") is not known to terminfo";
        return false;
    }
    loaded = cur_term;
    return true;
}

bool can_address_cursor() {
    const char* cup = tigetstr("cup");
    return cup != nullptr && cup != reinterpret_cast<char*>(-1);
}

void release_loaded() {
    if (loaded != nullptr && loaded != cur_term) del_curterm(loaded);
    loaded = nullptr;
}

std::string light_blue() {
    int colours = tigetnum("colors");
    char* setaf = tigetstr("setaf");
    if (setaf == nullptr || setaf == reinterpret_cast<char*>(-1) || colours < 8) return capability("bold");
    if (colours >= 16) return expand(tiparm(setaf, 12));
    return capability("bold") + expand(tiparm(setaf, 4));
}

std::string normal() { return capability("sgr0"); }

std::string clear() { return capability("clear"); }

}  // namespace morvel::terminfo
