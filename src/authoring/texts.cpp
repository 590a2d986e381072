// mrv-check's warnings about the world's texts: texts typed in UTF-8, and line breaks that leave
// a line far shorter than the window.
#include <algorithm>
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

std::vector<NamedText> world_texts(const Lint& lint) {
    std::vector<NamedText> texts;
    const WorldIndex& ix = lint.index;
    auto add = [&](Text text, char letter, int map, int n, int code, const std::string& label, size_t prefix,
                   bool talk) {
        if (text != nullptr) texts.push_back({text, field_place(ix, letter, map, n, code), label, prefix, talk});
    };
    for_each_described_area(ix, [&](int map, int a, const Area& area) {
        const std::string of = " of " + area_label(map, a);
        add(area.name, 'A', map, a, CODE_AREA_NAME, "the name" + of, 7, false);
        add(area.description, 'A', map, a, CODE_AREA_DESCRIPTION, "the description" + of, 0, true);
        if (area.type > AREA_ARENA) add(area.index_list, 'A', map, a, CODE_AREA_LIST, "the third text" + of, 0, true);
        for (int slot = 0; slot < EXIT_SLOTS; ++slot) {
            add(area.exits[slot].text, 'A', map, a, exit_code(slot),
                "the text of the way " + std::string(DIRECTIONS[slot].name) + of, 0, false);
        }
    });
    for (int p = 0; p < PERSON_COUNT; ++p) {
        if (!is_described(ix, 'V', 0, p)) continue;
        const std::string of = " of person " + std::to_string(p);
        add(persons[p].name, 'V', 0, p, CODE_PERSON_NAME, "the name" + of, 0, false);
        add(persons[p].description, 'V', 0, p, CODE_PERSON_DESCRIPTION, "the description" + of, 0, true);
        const size_t heading = std::string("FRoM  : ").size() + std::string(text_or_empty(persons[p].name)).size();
        add(persons[p].talk_text, 'V', 0, p, CODE_PERSON_TALK, "the talk text" + of, heading, true);
    }
    for (int i = 0; i < ITEM_TYPE_COUNT; ++i) {
        if (!is_described(ix, 'I', 0, i)) continue;
        add(item_types[i].name, 'I', 0, i, CODE_ITEM_NAME, "the name of item " + std::to_string(i), 0, false);
        add(item_types[i].description, 'I', 0, i, CODE_ITEM_DESCRIPTION, "the description of item " + std::to_string(i),
            0, true);
    }
    for (int m = 0; m < MONSTER_COUNT; ++m) {
        if (!is_described(ix, 'C', 0, m)) continue;
        const Monster& kind = monster_kinds[m];
        const std::string of = " of monster " + std::to_string(m);
        add(kind.name, 'C', 0, m, CODE_MONSTER_NAME, "the name" + of, 0, false);
        add(kind.description, 'C', 0, m, CODE_MONSTER_DESCRIPTION, "the description" + of, 0, true);
        add(kind.o_text, 'C', 0, m, CODE_MONSTER_O_TEXT, "the o-text" + of, 0, false);
        for (int k = 0; kind.attacks != nullptr && k < kind.attack_count; ++k) {
            add(kind.attacks[k].text, 'C', 0, m, CODE_MONSTER_ATTACKS, "an attack text" + of, 0, false);
        }
    }
    for (int t = 0; t < HELP_TOPIC_SLOTS; ++t) {
        if (!is_described(ix, 'H', 0, t)) continue;
        add(help_topics[t].keyword, 'H', 0, t, CODE_HELP_KEYWORD, "the keyword of help topic " + std::to_string(t), 0,
            false);
        add(help_topics[t].text, 'H', 0, t, CODE_HELP_TEXT, "the text of help topic " + std::to_string(t), 0, false);
    }
    for (int s = 0; s < SHOP_BLOCKS; ++s) {
        if (is_described(ix, 'S', 0, s))
            add(shops[s].name, 'S', 0, s, CODE_SHOP_NAME, "the name of shop " + std::to_string(s), 0, false);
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
