// Code page 437 to Unicode and back, and the one UTF-8 reader that typed and written text share.
#include <gtest/gtest.h>

#include <string_view>

#include "console/console.h"

using namespace morvel;

TEST(CodePage, EveryHighCodeComesBackFromItsUnicode) {
    for (int ch = 0x80; ch <= 0xFF; ++ch)
        EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<uint8_t>(ch))), ch) << ch;
    EXPECT_EQ(unicode_to_cp437(0x00A0), 0xFF) << "the non-breaking space is the last code";
    EXPECT_EQ(unicode_to_cp437(0x20AC), -1) << "the euro sign has no code";
    EXPECT_EQ(unicode_to_cp437('a'), 'a') << "ASCII is itself";
}

TEST(CodePage, Utf8ReaderTakesWellFormedCharactersOnly) {
    struct Case {
        std::string_view bytes;
        bool ok;
        uint32_t code;
        size_t length;
    };
    const Case cases[] = {
        {"a", true, 'a', 1},
        {"\xC3\x9F", true, 0xDF, 2},             // ß
        {"\xE2\x96\x91x", true, 0x2591, 3},      // ░ then more text
        {"\xF0\x9F\x98\x80", true, 0x1F600, 4},  // beyond the BMP
        {"\xC3", false, 0, 0},                   // cut short
        {"\xC0\xAF", false, 0, 0},               // overlong '/'
        {"\xE0\x80\xAF", false, 0, 0},           // overlong '/' in three bytes
        {"\xED\xA0\x80", false, 0, 0},           // a surrogate
        {"\x9F", false, 0, 0},                   // a continuation byte alone
        {"\xC3\x28", false, 0, 0},               // a lead byte without its continuation
        {"\xF8\x88\x80\x80\x80", false, 0, 0},   // five bytes
    };
    for (const Case& c : cases) {
        size_t at = 0;
        uint32_t code = 0;
        EXPECT_EQ(decode_utf8(c.bytes, at, code), c.ok) << c.bytes;
        EXPECT_EQ(at, c.length) << c.bytes;
        if (c.ok) {
            EXPECT_EQ(code, c.code) << c.bytes;
        }
    }
}
