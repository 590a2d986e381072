// The browser's keys as the PC's: a KeyboardEvent's code and key, with Num Lock and the modifiers,
// to the PC key (scan code high, character low). Plain C++, so the native tests can check it.
#pragma once

#include <cstdint>
#include <string_view>

namespace morvel::web {

struct BrowserKey {
    std::string_view code;  // KeyboardEvent.code: the physical key ("Numpad8", "KeyA")
    std::string_view key;   // KeyboardEvent.key: what it means now ("ArrowUp", "8", "a")
    bool num_lock = false;  // getModifierState("NumLock"), used only where key does not tell
    bool alt = false;
    bool ctrl = false;
    bool meta = false;
};

// The PC key of a key press, or 0 when the game has no use for it (the browser keeps it then).
uint16_t pc_key(const BrowserKey& pressed);

}  // namespace morvel::web
