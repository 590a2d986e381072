// mrv-check's warnings about the world's texts: texts typed in UTF-8, and line breaks that leave
// a line far shorter than the window.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/lint.h"
#include "console/console.h"

namespace morvel {

namespace {

// A line far shorter than the window: less than about half of it.
constexpr size_t SHORT_LINE = WINDOW_COLUMNS / 2;

// One text of the world with its place and how a warning names it.
struct NamedText {
    Text text;
    Place place;
    std::string label;
    size_t prefix;  // columns before its first line
    bool talk_or_description;
};

// Columns that stand before a text's first line where the game shows it: "You're " before an
// area's name, the speaker's heading before a talk text.
size_t prefix_of(int code, const BlockSelection& record) {
    if (code == CODE_AREA_NAME) return std::strlen("You're ");
    if (code == CODE_PERSON_TALK)
        return std::strlen("FRoM  : ") + std::strlen(text_or_empty(persons[record.person].name));
    return 0;
}

// Every text of the described records, as the rows of their blocks read them back.
std::vector<NamedText> world_texts(const Lint& lint) {
    std::vector<NamedText> texts;
    for (const auto& [key, block] : lint.index.blocks) {
        const TracedBlock& b = lint.world.files[static_cast<size_t>(block.file)].trace.blocks[block.block];
        const BlockSelection record = select_record(b.letter, b.map, b.index);
        const std::string of = " of " + record_label(b);
        for (const CommandSpec* row = world_commands_begin(); row != world_commands_end(); ++row) {
            if (row->block != b.letter || row->text == nullptr) continue;
            const Text text = row->text(record, row->code);
            const FormSpec* form = find_form(*row, 'S');
            if (text == nullptr || form == nullptr) continue;
            texts.push_back({text, field_place(lint.index, b.letter, b.map, b.index, row->code),
                             form_label(*row, *form) + of, prefix_of(row->code, record), form->kind == VALUE_PROSE});
        }
        if (b.letter != 'C') continue;
        const Monster& kind = monster_kinds[b.index];  // the texts of its attack pairs
        for (int k = 0; kind.attacks != nullptr && k < kind.attack_count; ++k) {
            if (kind.attacks[k].text == nullptr) continue;
            texts.push_back({kind.attacks[k].text, field_place(lint.index, 'C', 0, b.index, CODE_MONSTER_ATTACKS),
                             "an attack text" + of, 0, false});
        }
    }
    return texts;
}

// The part of a text around its first byte above ASCII: at most 60 bytes of that line, cut
// between characters.
std::string_view line_with_high_byte(std::string_view text) {
    size_t at = 0;
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
    const size_t line_start = text.rfind('\n', at) == std::string_view::npos ? 0 : text.rfind('\n', at) + 1;
    const size_t start = at - line_start > 30 ? at - 30 : line_start;  // all ASCII before `at`
    size_t end = std::min({text.find('\n', at), text.size(), start + 60});
    while (end < text.size() && end > at && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(start, end - start);
}

// Valid UTF-8 with at least one character beyond ASCII.
bool is_utf8_beyond_ascii(std::string_view text) {
    bool beyond = false;
    size_t at = 0;
    while (at < text.size()) {
        if (static_cast<unsigned char>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        uint32_t code_point = 0;
        if (!decode_utf8(text, at, code_point)) return false;
        beyond = true;
    }
    return beyond;
}

void check_utf8(Lint& lint, const NamedText& t) {
    const std::string_view text = t.text;
    if (!is_utf8_beyond_ascii(text)) return;
    const std::string line(line_with_high_byte(text));
    lint.warn(t.place, t.label + " is UTF-8 (\"" + line + "\"), but the game shows code page 437: the player reads " +
                           quoted(line.c_str()) + " (mrv-check --to-cp437 FILE converts the file)");
}

void check_short_lines(Lint& lint, const NamedText& t) {
    if (!t.talk_or_description) return;
    const std::string_view text = t.text;
    size_t start = 0;
    size_t prefix = t.prefix;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) return;  // the last line may be short
        const size_t width = prefix + end - start;
        const bool next_is_text = end + 1 < text.size() && text[end + 1] != '\n';
        if (end > start && next_is_text && width < SHORT_LINE) {
            const std::string line(text.substr(start, end - start));
            lint.warn(t.place, t.label + " breaks a line after " + std::to_string(width) +
                                   " columns, far short of the 77 of the window: the player sees " +
                                   quoted(line.c_str()) + " alone on its row");
            return;
        }
        start = end + 1;
        prefix = 0;
    }
}

}  // namespace

void check_texts(Lint& lint) {
    std::set<Text> seen;  // a text shared with *M is one text
    for (const NamedText& t : world_texts(lint)) {
        if (!seen.insert(t.text).second) continue;
        check_utf8(lint, t);
        check_short_lines(lint, t);
    }
}

}  // namespace morvel
