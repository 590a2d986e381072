// The three reading rules of the description language: numbers, quoted texts, attack pairs.
#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "world/parser.h"
#include "world/storage.h"
#include "world/world.h"

namespace morvel {

namespace {

// Takes an int so that the -1 of the file's end can be passed in and is simply no digit.
bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The unsigned parameter matters: bytes from 0x80 up must compare as large values and be kept.
// Tabs and carriage returns are dropped.
bool is_kept(unsigned char c) { return c >= 0x20 || c == '\n'; }

// Appends the bytes a text keeps (0x20 and above, and LF) of a run; the others are dropped.
// Blocks without a byte to drop, nearly all of them, are copied whole. The buffer grows to at
// most `most` bytes: false when it cannot hold the run, with `unkept` at the first byte of the
// run that found no room.
bool append_kept_bytes(std::vector<char>& buffer, const unsigned char* from, const unsigned char* to, size_t most,
                       const unsigned char*& unkept) {
    constexpr ptrdiff_t BLOCK = 32;
    const size_t old = buffer.size();
    const size_t run = static_cast<size_t>(to - from);
    // Needs old <= most, or the subtraction wraps; read_quoted_text starts from an empty buffer
    // and each successful call keeps to the limit.
    size_t room = most - old;
    // The count runs only when the raw run is too long. With room for 10, a run of 12 bytes with 3
    // to drop still fits, as 9 are kept.
    bool grown = run <= room || static_cast<size_t>(std::count_if(from, to, is_kept)) <= room;
    if (grown) {
        try {
            // Sized for the whole run, dropped bytes included; the last resize cuts it back to
            // what was kept.
            buffer.resize(old + run);
        } catch (const std::bad_alloc&) {
            grown = false;
            room = buffer.capacity() - old;  // what the heap let it hold
        }
    }
    if (!grown) {
        // Dropped bytes use no room. With room 2 and the bytes a, tab, b, c the loop passes a, tab
        // and b and stops at c.
        for (unkept = from; unkept < to && (room != 0 || !is_kept(*unkept)); ++unkept) room -= is_kept(*unkept);
        return false;
    }
    // Taken after the resize, which may have moved the buffer.
    char* out = buffer.data() + old;
    auto keep = [&out](const unsigned char* p, const unsigned char* stop) {
        for (; p < stop; ++p) {
            const unsigned char c = *p;
            *out = static_cast<char>(c);
            // Each byte is written first, and the position moves on only if it is kept, so the
            // next byte overwrites a dropped one. The output never overtakes the input, so it
            // stays inside the resized buffer.
            out += is_kept(c);
        }
    };
    const unsigned char* p = from;
    for (; to - p >= BLOCK; p += BLOCK) {
        bool drop = false;
        for (ptrdiff_t i = 0; i < BLOCK; ++i) drop |= !is_kept(p[i]);
        if (drop) {
            keep(p, p + BLOCK);
        } else {
            std::memcpy(out, p, BLOCK);
            out += BLOCK;
        }
    }
    // The tail of fewer than 32 bytes: a run of 70 leaves 6 here.
    keep(p, to);
    buffer.resize(static_cast<size_t>(out - buffer.data()));
    return true;
}

}  // namespace

// One buffer shared by all callers: reading the next text into it replaces the last, so a text
// must be stored before another is read.
std::vector<char>& text_scratch() {
    static std::vector<char> scratch;
    return scratch;
}

// The negative value is tested first, as it would otherwise be printed as a byte.
std::string describe_byte(int c) {
    if (c < 0) return "the end of the file";
    if (c == '\t') return "a tab";
    if (c == '\r') return "a carriage return";
    if (c == '\n') return "a line end";
    if (c < 0x20 || c >= 0x7F) {
        char text[16];
        std::snprintf(text, sizeof text, "byte 0x%02X", static_cast<unsigned>(c));
        return text;
    }
    return std::string("'") + static_cast<char>(c) + "'";
}

int read_past_white_space(WorldFile& file) {
    int c = read_world_byte(file);
    while (c == ' ' || c == '\r' || c == '\n') c = read_world_byte(file);
    return c;
}

std::string found_instead_of_brace(int c) {
    return "found " + describe_byte(c) + (c == '\t' ? " (only spaces and line ends may stand here)" : "");
}

// Skips everything before the first digit, a minus sign too, so "-5" reads as 5. Without a digit
// before the end of the file the result is 0 and file.mark keeps its old value.
int16_t read_world_number(WorldFile& file) {
    int c = read_world_byte(file);
    while (!is_digit(c)) {
        if (c < 0) return 0;
        c = read_world_byte(file);
    }
    file.mark = world_byte_offset(file);
    uint16_t value = static_cast<uint16_t>(c - '0');
    // Peeks before it reads, so the byte after the number stays for the caller: in "@A 5{"
    // read_block still finds the '{'.
    for (c = peek_world_byte(file); is_digit(c); c = peek_world_byte(file)) {
        read_world_byte(file);
        // Wraps at 65536, so 70000 becomes 4464; values from 32768 to 65535 turn negative in the
        // return.
        value = static_cast<uint16_t>(value * 10 + (c - '0'));
    }
    return static_cast<int16_t>(value);
}

// Returns the length with its NUL, so at least 1, or -1 when a quote is missing, or
// TEXT_NO_MEMORY. file.mark then tells where: the end of the file without an opening quote, the
// opening quote of an unclosed text, or the character without room.
long read_quoted_text(WorldFile& file, std::vector<char>& buffer) {
    int c = read_world_byte(file);
    while (c != '"') {
        if (c < 0) {
            file.mark = world_byte_offset(file);
            return -1;
        }
        c = read_world_byte(file);
    }
    file.mark = world_byte_offset(file);
    buffer.clear();
    // The characters the world's storage can still take, the NUL after them included.
    const size_t room = world_storage_room();
    // Keeps one byte for the NUL; the test for 0 stops the subtraction from wrapping to a huge
    // limit.
    const size_t most = room == 0 ? 0 : room - 1;
    // The text is taken from the reader's buffer a run at a time, up to the closing quote.
    for (;;) {
        if (file.next == file.end && !refill_world_file(file)) {
            file.ended = file.next;
            return -1;
        }
        const auto* quote =
            static_cast<const unsigned char*>(std::memchr(file.next, '"', static_cast<size_t>(file.end - file.next)));
        const unsigned char* unkept = nullptr;
        if (!append_kept_bytes(buffer, file.next, quote != nullptr ? quote : file.end, most, unkept)) {
            // Turns the position in the buffer into an offset in the file.
            file.mark = file.base + (unkept - file.buffer.data());
            return TEXT_NO_MEMORY;
        }
        if (quote != nullptr) {
            file.next = quote + 1;
            break;
        }
        // Marks the run as used, so that the next turn refills the buffer instead of appending the
        // same bytes again.
        file.next = file.end;
    }
    buffer.push_back('\0');
    return static_cast<long>(buffer.size());
}

// The length must be a successful result of read_quoted_text; a negative one would become an
// enormous size in the cast.
Text store_scratch_text(long length, size_t min_size) {
    return store_copy(text_scratch().data(), static_cast<size_t>(length), min_size);
}

int no_memory_in_text(WorldFile& file) {
    return world_fail_at(file, WORLD_NO_MEMORY, file.mark,
                         "no memory is left for the texts: this character of the text found no room");
}

// Comments do not nest: the first '}' closes, whatever was opened inside.
int skip_comment(WorldFile& file, int64_t opened) {
    for (int c = read_world_byte(file); c != '}'; c = read_world_byte(file)) {
        if (c < 0) {
            return world_fail(file, WORLD_UNEXPECTED_EOF,
                              "the comment opened at " + place_text(file, opened) + " has no closing '}'");
        }
    }
    return 0;
}

int read_attack_pair(WorldFile& file, MonsterAttack& pair) {
    // Cleared first, so a form the pair leaves out keeps its default; when a form is repeated, the
    // last one counts.
    pair = MonsterAttack{};
    int c = read_past_white_space(file);
    if (c < 0) return world_fail(file, WORLD_CANNOT_OPEN, "the file ends where an attack pair's '{' should come");
    if (c != '{') {
        return world_fail(file, WORLD_SYNTAX,
                          "an attack pair must start with '{' after white space, " + found_instead_of_brace(c));
    }
    // The end of the file closes the pair as '}' does, without an error. A '}' inside a quoted
    // text does not, because read_quoted_text consumes it.
    for (c = read_world_byte(file); c >= 0 && c != '}'; c = read_world_byte(file)) {
        if (c != '*') continue;
        const int form = fold_letter(read_world_byte(file));
        if (form == 'D') {
            const int16_t damage = read_world_number(file);
            // Negative only through the wrap of numbers from 32768 on, as no sign is ever read.
            if (damage < 0) {
                return world_fail_at(file, WORLD_BAD_VALUE, file.mark,
                                     "the damage of an attack pair reads as " + std::to_string(damage) +
                                         ": numbers stop at 32767");
            }
            pair.damage = damage;
        } else if (form == 'S') {
            const long length = read_quoted_text(file, text_scratch());
            // Told apart before the test for a negative length, so that it gets the memory error
            // and not the one for an unclosed text.
            if (length == TEXT_NO_MEMORY) return no_memory_in_text(file);
            if (length < 0) {
                return world_fail_at(file, WORLD_BAD_VALUE, file.mark,
                                     "the text of an attack pair is not closed before the end of the file");
            }
            pair.text = store_scratch_text(length, 0);
            if (pair.text == nullptr) return world_fail(file, WORLD_NO_MEMORY, "no memory is left for the texts");
        } else if (form < 0) {
            break;
        }
    }
    return 0;
}

}  // namespace morvel
