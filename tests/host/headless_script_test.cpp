// The key script: plain characters with main-keyboard scan codes, named keys, directives, errors.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "host/headless/headless.h"

namespace morvel {
namespace {

// The check is non-fatal: a line that fails to parse reports its text and error here, and whatever
// keys were gathered still go on to the caller's comparison.
std::vector<Key> keys_of(const std::string& line) {
    std::vector<Key> keys;
    std::string error;
    EXPECT_TRUE(parse_key_line(line, keys, error)) << line << ": " << error;
    return keys;
}

// A Key holds a scan code in its high byte and a character in its low byte, so 'a' is 0x1E61. One
// character can belong to two keys: the star is 0x092A on the main keyboard and 0x372A on the
// keypad. Keypad 8 and Up share scan code 0x48 and differ only in the low byte, 0x00 against 0xE0.
// Names match in either case, and a '>' outside a name is a plain character.
TEST(HeadlessScript, KeyLines) {
    struct Case {
        const char* line;
        std::vector<Key> keys;
    } cases[] = {
        {"aZ1 ", {0x1E61, 0x2C5A, 0x0231, 0x3920}},
        {"*-/", {0x092A, 0x0C2D, 0x352F}},
        {"<KP*><KP-><KP/><KPEnter>", {0x372A, 0x4A2D, 0xE02F, 0xE00D}},
        {"<Enter><Esc><BS><Tab>", {0x1C0D, 0x011B, 0x0E08, 0x0F09}},
        {"<KP0><KP1><KP2><KP3><KP4><KP5><KP6><KP7><KP8><KP9>",
         {0x5200, 0x4F00, 0x5000, 0x5100, 0x4B00, 0x4C00, 0x4D00, 0x4700, 0x4800, 0x4900}},
        {"<Alt-1><Alt-2><Alt-3><Alt-4><Alt-5>", {0x7800, 0x7900, 0x7A00, 0x7B00, 0x7C00}},
        {"<Up><Down><Left><Right><Home><End><PgUp><PgDn><Ins><Del>",
         {0x48E0, 0x50E0, 0x4BE0, 0x4DE0, 0x47E0, 0x4FE0, 0x49E0, 0x51E0, 0x52E0, 0x53E0}},
        {"<F1><lt>>", {0x3B00, 0x333C, 0x343E}},
        {"<enter><kp8><ALT-1>", {0x1C0D, 0x4800, 0x7800}},
        {"<hash><bang>", {0x0423, 0x0221}},
        {"a\tb", {0x1E61, 0x0F09, 0x3062}},
        {"\xC3\x9F", {0x00E1}},  // UTF-8 for the sharp s, code page 437's 0xE1
        {"\xC2\xA0", {0x00FF}},  // a non-breaking space, code page 437's 0xFF
    };
    for (const Case& c : cases) EXPECT_EQ(keys_of(c.line), c.keys) << c.line;
}

// The messages are compared whole, so a change of wording has to be made here too. A lone 0xC3 is
// a UTF-8 lead byte without its second byte; it gets the same message as the complete euro sign.
TEST(HeadlessScript, BadKeyLines) {
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"go <North>", "unknown key <North>"},
        {"a<b", "a '<' without its '>' (type <lt> for '<')"},
        {"<>", "unknown key <>"},
        {"a\x01", "a control character (write keys such as <Enter> by name)"},
        {"\xE2\x82\xAC", "a character that the PC keyboard cannot type"},
        {"\xC3", "a character that the PC keyboard cannot type"},
    };
    for (const Case& c : cases) {
        std::vector<Key> keys;
        std::string error;
        EXPECT_FALSE(parse_key_line(c.line, keys, error)) << c.line;
        EXPECT_EQ(error, c.error) << c.line;
    }
}

TEST(HeadlessScript, LinesAndDirectives) {
    std::istringstream in(
        "# a comment\n"
        "!time 12:30:05\n"
        "\n"
        "1\n"
        "Tarn<Enter>\r\n"
        "!wait 90\n"
        "!screen\n"
        "  \n");
    std::vector<ScriptStep> steps;
    std::string error;
    ASSERT_TRUE(parse_script(in, steps, error)) << error;
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, ScriptStep::Kind::set_time);
    // 43200 + 1800 + 5 = 45005 seconds since midnight.
    EXPECT_EQ(steps[0].seconds, 12u * 3600 + 30 * 60 + 5);
    EXPECT_EQ(steps[0].line, 2);
    EXPECT_EQ(steps[1].kind, ScriptStep::Kind::keys);
    EXPECT_EQ(steps[1].keys, std::vector<Key>{0x0231});
    // Four letters and Enter; the carriage return before the newline adds no key.
    EXPECT_EQ(steps[2].keys.size(), 5u);
    EXPECT_EQ(steps[2].keys.back(), 0x1C0D);
    EXPECT_EQ(steps[3].kind, ScriptStep::Kind::wait);
    EXPECT_EQ(steps[3].seconds, 90u);
    EXPECT_EQ(steps[4].kind, ScriptStep::Kind::show_screen);
    EXPECT_EQ(steps[5].keys, (std::vector<Key>{0x3920, 0x3920}));
    EXPECT_EQ(steps[5].line, 8);
}

// The hour needs two digits as well as a value below 24. A directive without arguments is unknown
// once a word follows it, and errors from key lines get the same line prefix.
TEST(HeadlessScript, BadDirectivesNameTheirLine) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"a\n!time 24:00:00\n", "line 2: !time needs HH:MM:SS, not \"24:00:00\""},
        {"!time 9:00:00\n", "line 1: !time needs HH:MM:SS, not \"9:00:00\""},
        {"\n\n!wait soon\n", "line 3: !wait needs a number of seconds, not \"soon\""},
        {"!wait -1\n", "line 1: !wait needs a number of seconds, not \"-1\""},
        {"!sleep 3\n", "line 1: unknown directive \"!sleep 3\""},
        {"!screen now\n", "line 1: unknown directive \"!screen now\""},
        {"# fine\n<Nope>\n", "line 2: unknown key <Nope>"},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.script);
        std::vector<ScriptStep> steps;
        std::string error;
        EXPECT_FALSE(parse_script(in, steps, error)) << c.script;
        EXPECT_EQ(error, c.error);
    }
}

}  // namespace
}  // namespace morvel
