// Fuzz target: the terminal host's key decoder on arbitrary bytes, in each of its modes. Every
// step must take bytes from the front and never more than there are; with no more bytes to come
// nothing may stay unfinished; and bytes that arrive in pieces may only wait, never decode
// differently than when they arrive at once.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "host/terminal/keys.h"

using namespace morvel;

namespace {

void decode_all(std::string_view bytes, keys::Mode mode) {
    while (!bytes.empty()) {
        const keys::Decoded whole = keys::decode(bytes, mode, true);
        fuzzing::require(whole.kind != keys::Kind::Incomplete, "with no more bytes to come nothing is left unfinished");
        fuzzing::require(whole.length >= 1 && whole.length <= bytes.size(), "a step takes bytes from the front");
        if (whole.kind == keys::Kind::NameReply) {
            fuzzing::require(whole.name.empty() ||
                                 (whole.name.data() >= bytes.data() &&
                                  whole.name.data() + whole.name.size() <= bytes.data() + whole.length),
                             "a name lies inside the bytes it came from");
        }
        // The same bytes while more may follow: a wait, or the very same step.
        const keys::Decoded waiting = keys::decode(bytes, mode, false);
        if (waiting.kind != keys::Kind::Incomplete) {
            fuzzing::require(waiting.kind == whole.kind && waiting.length == whole.length && waiting.key == whole.key,
                             "a step that needs no more bytes does not depend on whether more may come");
        }
        // Only the front of that step, more to come: nothing but a wait.
        for (size_t part = 1; part < whole.length && part < 64; ++part) {
            fuzzing::require(keys::decode(bytes.substr(0, part), mode, false).kind == keys::Kind::Incomplete,
                             "bytes that arrive in pieces wait for the rest of their step");
        }
        bytes.remove_prefix(whole.length);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (int m = 0; m < 4; ++m) {
        keys::Mode mode;
        mode.kitty = (m & 1) != 0;
        mode.utf8 = (m & 2) != 0;
        decode_all(bytes, mode);
    }
    return 0;
}
