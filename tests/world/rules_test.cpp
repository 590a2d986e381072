// The number, text and pair rules, each as a table of inputs and what is read.
#include <gtest/gtest.h>

#include "world_support.h"

namespace morvel::testing {
namespace {

struct NumberCase {
    const char* input;
    int16_t value;
    int next;  // the byte left unread, -1 for the end
};

TEST(NumberRule, Table) {
    const NumberCase cases[] = {
        {"42}", 42, '}'},
        {"  7 ", 7, ' '},
        {"-3x", 3, 'x'},  // the minus is skipped like any other byte
        {"32767", 32767, -1},
        {"32768", -32768, -1},  // 16 bits, read as signed
        {"40000", -25536, -1},
        {"65535", -1, -1},
        {"65536", 0, -1},
        {"65537;", 1, ';'},
        {"", 0, -1},                // end of the file before any digit
        {"} { *S \"x\" }", 0, -1},  // no digit anywhere
        {"} @V 12 {", 12, ' '},     // a missing number takes the next one, wherever it stands
        {"007", 7, -1},
        {"1\r\n2", 1, '\r'},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.input);
        WorldFile file;
        open_world_bytes(file, c.input);
        EXPECT_EQ(read_world_number(file), c.value);
        EXPECT_EQ(peek_world_byte(file), c.next);
    }
}

TEST(NumberRule, DigitsWithoutEnd) {
    WorldFile file;
    const std::string digits(2'000'000, '9');
    open_world_bytes(file, digits);
    const int16_t n = read_world_number(file);
    EXPECT_EQ(peek_world_byte(file), -1);
    // 99...9 (two million nines) modulo 65536: 10^2000000 - 1 mod 2^16 = 65535.
    EXPECT_EQ(n, -1);
}

struct TextCase {
    std::string_view input;
    long length;  // with the NUL; -1 when the file ends first
    std::string_view text;
};

TEST(TextRule, Table) {
    const TextCase cases[] = {
        {"\"abc\"", 4, "abc"},
        {"junk { \"abc\" rest", 4, "abc"},  // everything before the quote is passed over
        {"\"\"", 1, ""},
        {"\"two\r\nlines\"", 10, "two\nlines"},  // CR dropped, LF kept
        {"\"a\tb\"", 3, "ab"},                   // tabs and other controls dropped
        {"\"open", -1, ""},                      // end of the file inside the text
        {"no quote at all", -1, ""},             // end of the file before the opening quote
        {"\"a\"b\"", 2, "a"},                    // no escape: the second quote ends it
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(std::string(c.input));
        WorldFile file;
        open_world_bytes(file, c.input);
        std::vector<char> buffer;
        const long length = read_quoted_text(file, buffer);
        EXPECT_EQ(length, c.length);
        if (length > 0) {
            EXPECT_EQ(std::string_view(buffer.data(), static_cast<size_t>(length - 1)), c.text);
        }
    }
}

TEST(TextRule, KeepsHighBytesAndDropsNulAndControls) {
    using namespace std::string_view_literals;
    WorldFile file;
    open_world_bytes(file, "\"a\0b\x01\x1F\x7F\xFF\""sv);
    std::vector<char> buffer;
    ASSERT_EQ(read_quoted_text(file, buffer), 5);
    EXPECT_EQ(std::string(buffer.data()), "ab\x7F\xFF");
}

TEST(TextRule, AMegabyteText) {
    WorldFile file;
    const std::string text = "\"" + std::string(1 << 20, 'x') + "\"";
    open_world_bytes(file, text);
    std::vector<char> buffer;
    EXPECT_EQ(read_quoted_text(file, buffer), (1 << 20) + 1);
}

// A long text of every byte but the quote, controls scattered at every distance from one another,
// read from memory and from a file (across the reader's buffers): the bytes kept are exactly those
// of 0x20 and above and LF, and the byte after the closing quote is the next one read.
TEST(TextRule, LongTextOfEveryByteFromMemoryAndFromFile) {
    std::string body;
    unsigned state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 1103515245u + 12345u;
        const unsigned r = (state >> 16) & 0xFF;
        // Mostly printable runs, with a control or a high byte now and then.
        unsigned char c =
            (state >> 8) % 7 == 0 ? static_cast<unsigned char>(r) : static_cast<unsigned char>('a' + r % 26);
        if (c == '"') c = 'q';
        body += static_cast<char>(c);
    }
    std::string kept;
    for (unsigned char c : body)
        if (c >= 0x20 || c == '\n') kept += static_cast<char>(c);
    const std::string bytes = "x \"" + body + "\"}";

    ScratchDirectory directory;
    directory.write("T.MRV", bytes);
    for (bool from_file : {false, true}) {
        SCOPED_TRACE(from_file ? "file" : "memory");
        WorldFile file;
        if (from_file) {
            ASSERT_TRUE(open_world_file(file, (directory.path() / "T.MRV").c_str()));
        } else {
            open_world_bytes(file, bytes);
        }
        std::vector<char> buffer;
        ASSERT_EQ(read_quoted_text(file, buffer), static_cast<long>(kept.size()) + 1);
        EXPECT_TRUE(std::string_view(buffer.data(), kept.size()) == kept);
        EXPECT_EQ(world_byte_offset(file), static_cast<int64_t>(bytes.size()) - 2);  // the closing quote
        EXPECT_EQ(read_world_byte(file), '}');
        close_world_file(file);
    }
}

struct PairCase {
    const char* input;
    int result;
    int16_t damage;
    const char* text;
};

TEST(PairRule, Table) {
    const PairCase cases[] = {
        {"{ *D 3 *S \"bites\" }", 0, 3, "bites"},
        {" \r\n{ *s \"claws\" *d 2 }", 0, 2, "claws"},
        {"{ }", 0, 0, nullptr},
        {"{ *X *D 4 }", 0, 4, nullptr},  // '*' and another letter are skipped together
        {"{ *D 5", 0, 5, nullptr},       // the end of the file completes the pair
        {"", -1, 0, nullptr},
        {"   ", -1, 0, nullptr},
        {"x { *D 1 }", -4, 0, nullptr},
        {"\t{ *D 1 }", -4, 0, nullptr},
        {"{ *D 40000 }", -2, 0, nullptr},
        {"{ *S \"open", -2, 0, nullptr},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.input);
        reset_world();
        WorldFile file;
        open_world_bytes(file, c.input);
        MonsterAttack pair;
        EXPECT_EQ(read_attack_pair(file, pair), c.result);
        if (c.result == 0) {
            EXPECT_EQ(pair.damage, c.damage);
            EXPECT_STREQ(text_or_empty(pair.text), text_or_empty(c.text));
            EXPECT_EQ(pair.text == nullptr, c.text == nullptr);
        }
    }
    reset_world();
}

}  // namespace
}  // namespace morvel::testing
