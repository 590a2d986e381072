// The key decoder on byte strings: the three layers (kitty protocol, xterm keypad and cursor
// sequences, plain bytes), the terminal's replies, and the cases where they overlap.
#include "host/terminal/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace morvel::keys {
namespace {

// Decodes a whole byte string as if nothing more would follow, one event per entry:
// "4800" for a key, or "ignored", "interrupt", "suspend", "kitty 1", "device", "name X".
std::vector<std::string> decode_all(std::string_view bytes, bool kitty, bool utf8 = true) {
    std::vector<std::string> out;
    Mode mode{kitty, utf8};
    while (!bytes.empty()) {
        // The last argument says that no more bytes will come, so a lone ESC settles as the Esc
        // key here instead of coming back as Incomplete.
        Decoded d = decode(bytes, mode, true);
        char hex[8];
        switch (d.kind) {
            case Kind::Key:
                std::snprintf(hex, sizeof hex, "%04X", d.key);
                out.emplace_back(hex);
                break;
            case Kind::Ignored: out.emplace_back("ignored"); break;
            case Kind::Interrupt: out.emplace_back("interrupt"); break;
            case Kind::Suspend: out.emplace_back("suspend"); break;
            case Kind::KittyReply: out.push_back("kitty " + std::to_string(d.flags)); break;
            case Kind::DeviceReply: out.emplace_back("device"); break;
            case Kind::NameReply: out.push_back("name " + std::string(d.name)); break;
            // With the last argument true this kind is not expected, so it ends the run and its
            // entry makes the comparison fail.
            case Kind::Incomplete: out.emplace_back("incomplete"); return out;
        }
        // A zero length would leave the same bytes in front of the decoder and loop forever; the
        // entry turns a hang into a failed row.
        if (d.length == 0) {
            out.emplace_back("no progress");
            return out;
        }
        // The length decides where the next event starts, so a decoder that takes too few or too
        // many bytes shows up as extra or missing events.
        bytes.remove_prefix(d.length);
    }
    return out;
}

using Events = std::vector<std::string>;

// The bytes are a std::string rather than a char pointer because the NUL row holds a zero byte,
// which would end a C string at once.
struct Case {
    const char* what;
    std::string bytes;
    Events expected;
};

// UTF-8 stays at its default, on, for every table; the cases without it call decode_all directly.
void check(const std::vector<Case>& cases, bool kitty) {
    for (const Case& c : cases) EXPECT_EQ(decode_all(c.bytes, kitty), c.expected) << c.what;
}

// A character on the US keyboard gets its key's scan code, others get scan code 0: C3 A9 is
// U+00E9, 0x82 in code page 437, hence 0082. Ctrl-A keeps the scan code of A and carries control
// code 1. When a letter cuts a UTF-8 sequence short, only the broken part is dropped and the
// letter still counts. Some literals are split in two because a hex escape takes in every hex
// digit after it, so a letter 'a' written straight after \xff would become part of the number.
TEST(KeyDecoder, PlainBytes) {
    check(
        {
            {"letter", "a", {"1E61"}},
            {"capital", "A", {"1E41"}},
            {"digit row", "1", {"0231"}},
            {"blank", " ", {"3920"}},
            {"main keyboard star is Shift+8", "*", {"092A"}},
            {"main keyboard minus", "-", {"0C2D"}},
            {"main keyboard slash", "/", {"352F"}},
            {"Enter as CR", "\r", {"1C0D"}},
            {"Enter as LF", "\n", {"1C0D"}},
            {"Backspace as DEL", "\x7f", {"0E08"}},
            {"Backspace as BS", "\x08", {"0E08"}},
            {"Tab", "\t", {"0F09"}},
            {"Ctrl-A", "\x01", {"1E01"}},
            {"Ctrl-C without signals", "\x03", {"interrupt"}},
            {"Ctrl-Z without signals", "\x1a", {"suspend"}},
            {"Ctrl-\\ without signals", "\x1c", {"interrupt"}},
            {"NUL", std::string(1, '\0'), {"ignored"}},
            {"UTF-8 with a code page 437 glyph", "\xc3\xa9", {"0082"}},
            {"a non-breaking space, code page 437's last glyph", "\xc2\xa0", {"00FF"}},
            {"UTF-8 without one", "\xe2\x82\xac", {"ignored"}},
            {"a byte that starts no UTF-8",
             "\xff"
             "a",
             {"ignored", "1E61"}},
            {"UTF-8 cut short by a letter",
             "\xc3"
             "a",
             {"ignored", "1E61"}},
            {"UTF-8 cut short at the end", "\xe2\x82", {"ignored"}},
            // The 8-bit meta of tmux, screen and mlterm: Alt+1..5 with the character it makes.
            {"meta Alt+1: plus-minus", "\xc2\xb1", {"78F1"}},
            {"meta Alt+2: superscript two", "\xc2\xb2", {"79FD"}},
            {"meta Alt+3: no character", "\xc2\xb3", {"7A00"}},
            {"meta Alt+4: no character", "\xc2\xb4", {"7B00"}},
            {"meta Alt+5: micro", "\xc2\xb5", {"7CE6"}},
            {"not a meta digit: pilcrow", "\xc2\xb6", {"ignored"}},
            {"not a meta digit: degree", "\xc2\xb0", {"00F8"}},
        },
        false);
    // With UTF-8 off the two bytes stand alone and make two events, where the table above gets one
    // key from them.
    EXPECT_EQ(decode_all("\xc3\xa9", false, false), (Events{"ignored", "ignored"})) << "no UTF-8: high bytes dropped";
    // The meta bit adds 0x80 to the digit's code: '1' is 0x31 and arrives as 0xB1, which gives
    // Alt+1, 7800. In UTF-8 the same value comes as C2 B1, and the table above expects 78F1, the
    // plus-minus sign in the low byte. 0xB6 would be a 6, outside the range 1 to 5, so it is
    // ignored.
    EXPECT_EQ(decode_all("\xb1\xb3\xb5\xb6", false, false), (Events{"7800", "7A00", "7C00", "ignored"}))
        << "no UTF-8: the meta's Alt kept, its character unknown";
}

// ESC is both a key and the start of longer input. Of two in a row the first is taken alone, one
// byte long, so that the second can still open a sequence: 1B 1B 5B 41 is Esc and then Up. Alt
// keys have a zero low byte. An Alt combination without a PC key is swallowed together with its
// ESC; otherwise a stray Esc or letter would reach the program.
TEST(KeyDecoder, EscapeAndAlt) {
    check(
        {
            {"lone ESC", "\x1b", {"011B"}},
            {"ESC ESC: Esc, then a lone ESC", "\x1b\x1b", {"011B", "011B"}},
            {"ESC before a sequence", "\x1b\x1b[A", {"011B", "4800"}},
            {"Alt+1",
             "\x1b"
             "1",
             {"7800"}},
            {"Alt+2",
             "\x1b"
             "2",
             {"7900"}},
            {"Alt+3",
             "\x1b"
             "3",
             {"7A00"}},
            {"Alt+4",
             "\x1b"
             "4",
             {"7B00"}},
            {"Alt+5",
             "\x1b"
             "5",
             {"7C00"}},
            {"Alt+0",
             "\x1b"
             "0",
             {"8100"}},
            {"Alt+x", "\x1bx", {"2D00"}},
            {"Alt+Backspace", "\x1b\x7f", {"0E00"}},
            {"Alt with a UTF-8 letter", "\x1b\xc3\xa9", {"ignored"}},
        },
        false);
}

// The final letters p to y follow the digits 0 to 9, but the scan codes follow the rows of the
// keypad: 7 8 9 are 47 48 49, 4 5 6 are 4B 4C 4D, 1 2 3 are 4F 50 51, and 0 is 52. No single
// offset turns one into the other. Digits come with a zero low byte, as keys that move, while the
// operators carry their character. The slash and Enter have E0 in place of a scan code.
TEST(KeyDecoder, KeypadInApplicationMode) {
    check(
        {
            {"KP0", "\x1bOp", {"5200"}},          {"KP1", "\x1bOq", {"4F00"}},
            {"KP2", "\x1bOr", {"5000"}},          {"KP3", "\x1bOs", {"5100"}},
            {"KP4", "\x1bOt", {"4B00"}},          {"KP5", "\x1bOu", {"4C00"}},
            {"KP6", "\x1bOv", {"4D00"}},          {"KP7", "\x1bOw", {"4700"}},
            {"KP8", "\x1bOx", {"4800"}},          {"KP9", "\x1bOy", {"4900"}},
            {"KP point", "\x1bOn", {"5300"}},     {"KP star", "\x1bOj", {"372A"}},
            {"KP minus", "\x1bOm", {"4A2D"}},     {"KP slash", "\x1bOo", {"E02F"}},
            {"KP plus", "\x1bOk", {"4E2B"}},      {"KP plus on a VT220 keypad", "\x1bOl", {"4E2B"}},
            {"KP Enter", "\x1bOM", {"E00D"}},     {"KP5 as SS3 E", "\x1bOE", {"4C00"}},
            {"KP5 as CSI E", "\x1b[E", {"4C00"}}, {"KP5 as CSI G (Linux console, PuTTY)", "\x1b[G", {"4C00"}},
        },
        false);
}

// Without the kitty protocol the terminal sends one sequence for a keypad key (Num Lock off)
// and its cursor-block twin: it counts as the keypad key, so the arrows walk.
TEST(KeyDecoder, CursorBlockCountsAsKeypadWithoutKitty) {
    // The modifier field is 1 plus a bit mask, with 1 for Shift, 2 for Alt and 4 for Ctrl. A field
    // of 1 therefore means no modifier and still gives 4800, while 5 is Ctrl and 2 is Shift, and
    // both are ignored rather than taken for the plain key. Home and End each have two numbers in
    // the tilde form, 1 and 7, 4 and 8.
    check(
        {
            {"Up", "\x1b[A", {"4800"}},
            {"Up, cursor keys in application mode", "\x1bOA", {"4800"}},
            {"Down", "\x1b[B", {"5000"}},
            {"Right", "\x1b[C", {"4D00"}},
            {"Left", "\x1b[D", {"4B00"}},
            {"Home", "\x1b[H", {"4700"}},
            {"Home as SS3", "\x1bOH", {"4700"}},
            {"Home as 1~", "\x1b[1~", {"4700"}},
            {"Home as 7~ (rxvt)", "\x1b[7~", {"4700"}},
            {"End", "\x1b[F", {"4F00"}},
            {"End as 4~", "\x1b[4~", {"4F00"}},
            {"End as 8~ (rxvt)", "\x1b[8~", {"4F00"}},
            {"PgUp", "\x1b[5~", {"4900"}},
            {"PgDn", "\x1b[6~", {"5100"}},
            {"Ins", "\x1b[2~", {"5200"}},
            {"Del", "\x1b[3~", {"5300"}},
            {"explicit plain modifier", "\x1b[1;1A", {"4800"}},
            {"Ctrl+Up is no keypad key", "\x1b[1;5A", {"ignored"}},
            {"Shift+PgUp", "\x1b[5;2~", {"ignored"}},
        },
        false);
}

// The letter after a sequence is a probe: if the decoder stopped too early, the rest of the
// sequence would be typed as keys before it. The Linux console's F1 needs care because its second
// '[' is itself a valid final byte, and ending there would type an A. A control byte or ESC inside
// a CSI breaks it off but is not swallowed, so it counts as the next event. The overlong CSI ends
// in A and must still not pass for Up.
TEST(KeyDecoder, UnknownSequencesAreSwallowedWhole) {
    check(
        {
            {"F1",
             "\x1bOP"
             "a",
             {"ignored", "1E61"}},
            {"F5",
             "\x1b[15~"
             "a",
             {"ignored", "1E61"}},
            {"Linux console F1",
             "\x1b[[A"
             "a",
             {"ignored", "1E61"}},
            {"paste marks", "\x1b[200~x\x1b[201~", {"ignored", "2D78", "ignored"}},
            {"many parameters",
             "\x1b[99;99;99;99;99z"
             "a",
             {"ignored", "1E61"}},
            {"intermediate byte",
             "\x1b[1 q"
             "a",
             {"ignored", "1E61"}},
            {"cursor position report", "\x1b[12;40R", {"ignored"}},
            {"focus in", "\x1b[I", {"ignored"}},
            {"colour report",
             "\x1b]11;rgb:0000/0000/0000\x07"
             "a",
             {"ignored", "1E61"}},
            {"OSC ended by ST",
             "\x1b]0;title\x1b\\"
             "a",
             {"ignored", "1E61"}},
            {"CSI broken off by a control byte", "\x1b[12\x01", {"ignored", "1E01"}},
            {"CSI broken off by ESC", "\x1b[1\x1b[A", {"ignored", "4800"}},
            {"secondary device attributes", "\x1b[>41;388;0c", {"ignored"}},
            {"SS3 with an old modifier", "\x1bO5A", {"ignored"}},
            {"unfinished CSI at the end", "\x1b[1;5", {"ignored"}},
            {"unfinished SS3 at the end", "\x1bO", {"ignored"}},
            {"unfinished DCS at the end", "\x1bP>|XTe", {"ignored"}},
            {"overlong CSI",
             "\x1b[" + std::string(100, '1') +
                 "A"
                 "a",
             {"ignored", "1E61"}},
        },
        false);
}

// The question mark separates replies from keys: with it a final u reports the kitty flags,
// without it the same letter ends a key. The flags come through as the number sent, 25 for 25.
// Only a DCS that begins with >| carries a name, and the name stops before the ESC of its
// terminator. The last row needs each length to be exact, since the three answers follow each
// other without a gap.
TEST(KeyDecoder, Replies) {
    check(
        {
            {"kitty flags", "\x1b[?0u", {"kitty 0"}},
            {"kitty flags set", "\x1b[?25u", {"kitty 25"}},
            {"device attributes", "\x1b[?62;22c", {"device"}},
            {"xterm's name", "\x1bP>|XTerm(388)\x1b\\", {"name XTerm(388)"}},
            {"tmux's name", "\x1bP>|tmux 3.3a\x1b\\", {"name tmux 3.3a"}},
            {"a DCS that is no name", "\x1bP1$r0m\x1b\\", {"ignored"}},
            {"the answers in one read",
             "\x1b[?1u\x1bP>|kitty(0.26)\x1b\\\x1b[?62c",
             {"kitty 1", "name kitty(0.26)", "device"}},
        },
        false);
}

// With the protocol on, keypad keys have numbers of their own, so the cursor sequences can mean
// the cursor block: 48E0 here, 4800 without it. The modifier field 129 is 1 + 128, Num Lock, which
// puts the digit in the low byte: 57407 is keypad 8 and becomes 4838. A field of 5 is Ctrl and is
// ignored. CSI E remains the keypad's 5 in both modes.
TEST(KeyDecoder, KittyKeypadAndCursorBlock) {
    check(
        {
            {"KP8, Num Lock off", "\x1b[57407u", {"4800"}},
            {"KP8, Num Lock on", "\x1b[57407;129u", {"4838"}},
            {"KP0", "\x1b[57399u", {"5200"}},
            {"KP5", "\x1b[57404u", {"4C00"}},
            {"KP point", "\x1b[57409u", {"5300"}},
            {"KP point, Num Lock on", "\x1b[57409;129u", {"532E"}},
            {"KP slash", "\x1b[57410u", {"E02F"}},
            {"KP star", "\x1b[57411u", {"372A"}},
            {"KP minus", "\x1b[57412u", {"4A2D"}},
            {"KP plus", "\x1b[57413u", {"4E2B"}},
            {"KP Enter", "\x1b[57414u", {"E00D"}},
            {"KP star with its text", "\x1b[57411;;42u", {"372A"}},
            {"KP_UP", "\x1b[57419u", {"4800"}},
            {"KP_LEFT", "\x1b[57417u", {"4B00"}},
            {"KP_HOME", "\x1b[57423u", {"4700"}},
            {"KP_INSERT", "\x1b[57425u", {"5200"}},
            {"KP_BEGIN", "\x1b[57427u", {"4C00"}},
            {"KP_BEGIN as CSI E", "\x1b[E", {"4C00"}},
            {"KP_BEGIN as CSI 1 E", "\x1b[1E", {"4C00"}},
            {"Ctrl+KP8", "\x1b[57407;5u", {"ignored"}},
            {"cursor Up is the cursor block", "\x1b[A", {"48E0"}},
            {"cursor Up with its modifier field", "\x1b[1;1A", {"48E0"}},
            {"cursor Up in application cursor mode", "\x1bOA", {"48E0"}},
            {"cursor Home in application cursor mode", "\x1bOH", {"47E0"}},
            {"cursor Home", "\x1b[H", {"47E0"}},
            {"cursor End", "\x1b[F", {"4FE0"}},
            {"Insert", "\x1b[2~", {"52E0"}},
            {"PgDn", "\x1b[6~", {"51E0"}},
            {"left shift alone", "\x1b[57441u", {"ignored"}},
            {"Num Lock alone", "\x1b[57360u", {"ignored"}},
        },
        true);
}

// The modifier field less 1 is a bit mask: Shift 1, Alt 2, Ctrl 4, Super 8, Caps Lock 64, Num Lock
// 128. So 133 is Ctrl with Num Lock, and 66 is Shift with Caps Lock, which cancel out to a small
// a. A third field is the text the key typed: for 50;2;34 the scan code 03 comes from the 2 key
// and the character 22 from the text. The ':3' after the modifier marks a release, which must not
// type the key again.
TEST(KeyDecoder, KittyMainKeyboard) {
    check(
        {
            {"Esc", "\x1b[27u", {"011B"}},
            {"Enter", "\x1b[13u", {"1C0D"}},
            {"Backspace", "\x1b[127u", {"0E08"}},
            {"Tab", "\x1b[9u", {"0F09"}},
            {"Alt+1", "\x1b[49;3u", {"7800"}},
            {"Alt+2", "\x1b[50;3u", {"7900"}},
            {"Alt+3", "\x1b[51;3u", {"7A00"}},
            {"Alt+4", "\x1b[52;3u", {"7B00"}},
            {"Alt+5", "\x1b[53;3u", {"7C00"}},
            {"a", "\x1b[97u", {"1E61"}},
            {"Shift+a", "\x1b[97;2u", {"1E41"}},
            {"a with Caps Lock", "\x1b[97;65u", {"1E41"}},
            {"Shift+a with Caps Lock", "\x1b[97;66u", {"1E61"}},
            {"Shift+a with its text", "\x1b[97;2;65u", {"1E41"}},
            {"Shift+8 is the main keyboard's star", "\x1b[56;2u", {"092A"}},
            {"Shift+8 with its text", "\x1b[56;2;42u", {"092A"}},
            {"main keyboard slash", "\x1b[47u", {"352F"}},
            {"main keyboard minus", "\x1b[45u", {"0C2D"}},
            {"layout text wins over the US shift", "\x1b[50;2;34u", {"0322"}},
            {"a letter of code page 437", "\x1b[233u", {"0082"}},
            {"a letter code page 437 lacks", "\x1b[8364u", {"ignored"}},
            {"Ctrl-C", "\x1b[99;5u", {"interrupt"}},
            {"Ctrl-Z", "\x1b[122;5u", {"suspend"}},
            {"Ctrl-A", "\x1b[97;5u", {"1E01"}},
            {"Ctrl-C with Num Lock on", "\x1b[99;133u", {"interrupt"}},
            {"Ctrl-\\ ends the program as Ctrl-C does", "\x1b[92;5u", {"interrupt"}},
            {"Ctrl-\\ with Num Lock on", "\x1b[92;133u", {"interrupt"}},
            {"a non-breaking space", "\x1b[160u", {"00FF"}},
            {"a key released", "\x1b[97;1:3u", {"ignored"}},
            {"a keypad key released", "\x1b[57407;1:3u", {"ignored"}},
            {"Super+a", "\x1b[97;9u", {"ignored"}},
            {"modifyOtherKeys Ctrl-C", "\x1b[27;5;99~", {"interrupt"}},
        },
        true);
}

TEST(KeyDecoder, UnfinishedSequencesWaitForMore) {
    // UTF-8 has to be on: without it 0xC3 is a dropped byte of its own, as PlainBytes shows, with
    // nothing to wait for.
    Mode legacy{false, true};
    // Each string is the start of something longer, so it is decoded twice: with more input
    // possible it must wait, and with none it must settle.
    for (std::string bytes :
         {"\x1b", "\x1b[", "\x1b[1;5", "\x1bO", "\xc3", "\x1bP>|XTerm(3", "\x1b]11;rgb", "\x1b\xc3"}) {
        Decoded d = decode(bytes, legacy, false);
        // The message leaves out the first byte, which is ESC in all rows but one, so that it does
        // not reach the terminal. A start of 1 is valid even for a one-byte string, which gives an
        // empty text.
        EXPECT_EQ(d.kind, Kind::Incomplete) << bytes.substr(1);
        Decoded settled = decode(bytes, legacy, true);
        EXPECT_NE(settled.kind, Kind::Incomplete) << bytes.substr(1);
        // One event has to cover the whole fragment; for ESC [ 1 ; 5 that is five bytes. A shorter
        // length would turn the rest into typed characters.
        EXPECT_EQ(settled.length, bytes.size()) << "settled whole: " << bytes.substr(1);
    }
    // Complete sequences never wait.
    for (std::string bytes : {"\x1b"
                              "1",
                              "\x1bOx", "\x1b[A", "\xc3\xa9", "a"})
        EXPECT_NE(decode(bytes, legacy, false).kind, Kind::Incomplete) << bytes;
}

}  // namespace
}  // namespace morvel::keys
