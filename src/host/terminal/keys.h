// The key decoder of the terminal host: bytes from a terminal in, PC keyboard Keys (scan code
// high, character low) and the terminal's replies out. Pure functions, no state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvel::keys {

// What the start of a byte string is.
enum class Kind {
    Incomplete,   // the start of a sequence; wait for more bytes (or call again with final)
    Key,          // a key for the game
    Ignored,      // a key or sequence the game has no use for: swallowed whole
    Interrupt,    // Ctrl-C arriving as a key (kitty protocol, or a terminal without signals)
    Suspend,      // Ctrl-Z arriving as a key
    KittyReply,   // CSI ? flags u: the terminal speaks the kitty keyboard protocol
    DeviceReply,  // CSI ? ... c: the answer to the device attributes query
    NameReply,    // DCS > | name ST: the terminal's name and version
};

struct Decoded {
    Kind kind = Kind::Incomplete;
    size_t length = 0;      // bytes taken from the front
    uint16_t key = 0;       // for Kind::Key
    int flags = 0;          // for Kind::KittyReply
    std::string_view name;  // for Kind::NameReply, a view into the input
};

struct Mode {
    bool kitty = false;  // the kitty keyboard protocol has been pushed
    bool utf8 = true;    // text arrives as UTF-8 (else bytes above 0x7f are dropped)
};

// How long a lone ESC waits for the rest of a sequence before it counts as the Esc key.
constexpr int ESCAPE_WAIT_MS = 50;

// Decodes the first key or reply at the front of bytes (not empty). With final set no more
// bytes will follow soon: a lone ESC is then Esc and any other unfinished sequence is dropped.
Decoded decode(std::string_view bytes, Mode mode, bool final);

// The key of a printable ASCII character typed on the main keyboard (US layout scan codes).
uint16_t main_key(uint8_t ch);

}  // namespace morvel::keys
