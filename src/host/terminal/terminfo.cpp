// terminfo look-ups: the start-up check, light blue, normal attributes and clearing.
#include "host/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

namespace morvel::terminfo {

namespace {

TERMINAL* loaded = nullptr;

std::string capability(const char* name) {
    char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return "";
    return s;
}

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

void release_loaded() {
    if (loaded != nullptr && loaded != cur_term) del_curterm(loaded);
    loaded = nullptr;
}

std::string light_blue() {
    int colours = tigetnum("colors");
    std::string setaf = capability("setaf");
    if (setaf.empty() || colours < 8) return capability("bold");
    if (colours >= 16) return tiparm(setaf.c_str(), 12);
    return capability("bold") + tiparm(setaf.c_str(), 4);
}

std::string normal() { return capability("sgr0"); }

std::string clear() { return capability("clear"); }

}  // namespace morvel::terminfo
