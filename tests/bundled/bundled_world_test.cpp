// The bundled world of Velthara: it loads as the game loads it, and it gives a new player a
// whole game: starts, ways that lead somewhere, shops, services, arenas, help, and texts that fit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "character/character.h"
#include "console/console.h"
#include "explore/explore.h"
#include "support/fake_host.h"
#include "world/world.h"

namespace morvel {
namespace {

namespace fs = std::filesystem;

// A line that fills all 77 columns of the text window wraps by itself, and the line break
// written after it would leave an empty row: the world's lines stay within 76 columns.
constexpr size_t LINE_LIMIT = 76;
constexpr int MIN_DAMAGE = 5;  // the smallest blow of any character, the hit bonus's floor

struct Place {
    uint8_t map;
    uint8_t area;
    bool operator<(const Place& o) const { return map != o.map ? map < o.map : area < o.area; }
};

struct FileResult {
    std::string name;
    int code;
    WorldDiagnostic where;
};

bool described(Place p) { return area_at(p.map, p.area).name != nullptr; }

std::vector<Place> described_areas() {
    std::vector<Place> all;
    for (int m = 0; m < MAP_COUNT; ++m)
        for (int a = 0; a < AREAS_PER_MAP; ++a) {
            Place p{static_cast<uint8_t>(m), static_cast<uint8_t>(a)};
            if (described(p)) all.push_back(p);
        }
    return all;
}

std::string where(Place p) { return "map " + std::to_string(p.map) + " area " + std::to_string(p.area); }

bool is_ride(const Area& area, int slot) { return area.type == AREA_RIDES && slot == 0; }

// Where a player can go from an area: its open ways, and the ride of a rides place.
std::vector<Place> ways_on(const Area& area) {
    std::vector<Place> out;
    for (int slot = 0; slot < EXIT_SLOTS; ++slot) {
        const Exit& e = area.exits[slot];
        if (e.state == EXIT_OPEN || is_ride(area, slot)) out.push_back({e.map, e.area});
    }
    return out;
}

std::set<Place> reachable_from(Place start) {
    std::set<Place> seen;
    std::vector<Place> todo{start};
    while (!todo.empty()) {
        Place p = todo.back();
        todo.pop_back();
        if (!seen.insert(p).second) continue;
        for (Place next : ways_on(area_at(p.map, p.area))) todo.push_back(next);
    }
    return seen;
}

// True when `word` stands in `text` with no letter or digit right before or after it.
bool has_word(const std::string& text, const std::string& word) {
    auto edge = [&](size_t i) { return i >= text.size() || !std::isalnum(static_cast<unsigned char>(text[i])); };
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        if ((at == 0 || edge(at - 1)) && edge(at + word.size())) return true;
    return false;
}

// Lines of a text that do not fit: `first_indent` columns stand before its first line.
std::vector<std::string> misfits(Text text, size_t first_indent = 0) {
    std::vector<std::string> bad;
    std::string s = text_or_empty(text);
    for (unsigned char c : s)
        if (c != '\n' && (c < 0x20 || c > 0x7E)) bad.push_back("a character that is not printable ASCII");
    if (!s.empty() && s.back() == '\n') bad.push_back("a line break at the end, which leaves an empty row");
    size_t indent = first_indent;
    size_t start = 0;
    while (start <= s.size()) {
        size_t end = s.find('\n', start);
        if (end == std::string::npos) end = s.size();
        if (indent + end - start > LINE_LIMIT) bad.push_back("too wide: " + s.substr(start, end - start));
        indent = 0;
        start = end + 1;
    }
    return bad;
}

class BundledWorld : public ::testing::Test {
protected:
    static testing::FakeHost game_host;
    static std::vector<std::string> copied;  // the world files, in byte order of their names
    static std::string load_failure;         // the game's message if loading stopped
    static std::vector<FileResult> results;  // each file parsed alone, in the game's order

    // Loads the world once, as the game does, from a fresh copy of world/.
    static void SetUpTestSuite() {
        char dir_template[] = "/tmp/morvel-bundled-XXXXXX";
        ASSERT_NE(mkdtemp(dir_template), nullptr);
        fs::path dir = dir_template;
        for (const auto& entry : fs::directory_iterator(MORVEL_WORLD_DIR)) {
            std::string ext = entry.path().extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
            if (ext != ".MRV") continue;
            fs::copy_file(entry.path(), dir / entry.path().filename());
            copied.push_back(entry.path().filename().string());
        }
        std::sort(copied.begin(), copied.end());
        fs::path back = fs::current_path();
        fs::current_path(dir);

        install_host(&game_host);
        reset_world();
        game_host.type("\n");
        try {
            load_world();
        } catch (const testing::ProgramLeft& left) {
            load_failure = left.what();
        }
        // The game goes on after a bad value (-2) without a word; parse each file again,
        // in the same order, to see that none of them stopped early.
        for (int found = find_first_file("*.MRV", 0x3F); found == 0; found = find_next_file()) {
            FileResult r{found_name, 0, {}};
            r.code = parse_world_file(found_name, &r.where);
            results.push_back(r);
        }
        fs::current_path(back);
        fs::remove_all(dir);
    }
};

testing::FakeHost BundledWorld::game_host;
std::vector<std::string> BundledWorld::copied;
std::string BundledWorld::load_failure;
std::vector<FileResult> BundledWorld::results;

TEST_F(BundledWorld, LoadsEveryFileInTheGamesOrderWithoutError) {
    ASSERT_GE(copied.size(), 3u) << "the world is split over a few files by region";
    EXPECT_EQ(load_failure, "");
    std::string expected;
    for (const std::string& name : copied) {
        expected += "LoaDiNG: " + name + "\n";
        EXPECT_EQ(name.size(), name.find('.') + 4) << name;
        EXPECT_LE(name.find('.'), 8u) << name << " is not an 8.3 name";
        EXPECT_TRUE(std::none_of(name.begin(), name.end(), [](unsigned char c) { return std::islower(c); })) << name;
    }
    EXPECT_NE(game_host.plain.find(expected + "Press a key..."), std::string::npos) << game_host.plain;

    ASSERT_EQ(results.size(), copied.size());
    for (size_t i = 0; i < results.size(); ++i) {
        const FileResult& r = results[i];
        EXPECT_EQ(r.name, copied[i]);
        EXPECT_EQ(r.code, WORLD_OK) << r.where.file << ":" << r.where.line << ":" << r.where.column << ": "
                                    << text_or_empty(world_error_message(r.code)) << " " << r.where.explanation;
    }
}

TEST_F(BundledWorld, EveryOrderStartsInADescribedPlaceWithItsWeaponAndArmor) {
    EXPECT_TRUE(described({0, 1})) << "start of Fighters, Hunters and Thieves";
    EXPECT_TRUE(described({0, 51})) << "start of Healers, Frairs and Magicians";
    for (int weapon : {1, 2}) {
        EXPECT_EQ(item_types[weapon].kind, ITEM_WEAPON) << weapon;
        EXPECT_GT(item_types[weapon].damage, 0) << weapon;
        EXPECT_NE(item_types[weapon].name, nullptr) << weapon;
    }
    for (int armor : {30, 40}) {
        EXPECT_EQ(item_types[armor].kind, ITEM_ARMOR) << armor;
        EXPECT_NE(item_types[armor].name, nullptr) << armor;
    }
}

TEST_F(BundledWorld, EveryWayLeadsToADescribedAreaAndOpenWaysLeadBack) {
    static const int OPPOSITE[EXIT_SLOTS] = {5, 9, 8, 7, 6, 0, 4, 3, 2, 1};
    std::vector<Place> all = described_areas();
    EXPECT_GE(all.size(), 30u);
    int refusals = 0, passages = 0;
    for (Place p : all) {
        const Area& area = area_at(p.map, p.area);
        EXPECT_NE(area.description, nullptr) << where(p);
        for (int slot = 0; slot < EXIT_SLOTS; ++slot) {
            const Exit& e = area.exits[slot];
            if (e.state == EXIT_NONE && e.text == nullptr) continue;  // no way was written here
            Place to{e.map, e.area};
            EXPECT_TRUE(described(to)) << where(p) << " slot " << slot << " leads to " << where(to);
            if (e.state == EXIT_NONE) ++refusals;
            // Exits lists such a way, but it refuses with the game's bare "There's no exit in
            // that direction" and never shows its text: a closed way is state 0 with a text.
            EXPECT_FALSE(e.state > EXIT_OPEN && e.state < EXIT_LISTED_LIMIT)
                << where(p) << " slot " << slot << " is listed but refuses without a word";
            if (e.state != EXIT_OPEN || is_ride(area, slot)) continue;
            if (e.text != nullptr) ++passages;
            const Exit& back = area_at(to.map, to.area).exits[OPPOSITE[slot]];
            EXPECT_TRUE(back.state == EXIT_OPEN && back.map == p.map && back.area == p.area)
                << "no way back from " << where(to) << " to " << where(p);
        }
    }
    EXPECT_GE(refusals, 3) << "closed ways that say why";
    EXPECT_GE(passages, 3) << "open ways with a passage text";
}

TEST_F(BundledWorld, EveryAreaCanBeReachedFromEitherStart) {
    std::vector<Place> all = described_areas();
    for (Place start : {Place{0, 1}, Place{0, 51}}) {
        std::set<Place> seen = reachable_from(start);
        for (Place p : all) EXPECT_TRUE(seen.count(p)) << where(p) << " from " << where(start);
    }
}

TEST_F(BundledWorld, RidesCrossBetweenTheMapsBothWays) {
    bool outward = false, homeward = false;
    for (Place p : described_areas()) {
        const Area& area = area_at(p.map, p.area);
        if (area.type != AREA_RIDES) continue;
        const Exit& ride = area.exits[0];
        EXPECT_TRUE(described({ride.map, ride.area})) << where(p);
        EXPECT_EQ(misfits(ride.text), std::vector<std::string>{}) << where(p);
        EXPECT_NE(ride.text, nullptr) << where(p) << " has no journey text";
        // The ride's slot is no way to walk: "up" there would otherwise print the journey as
        // a refusal (state 0) or take the player across without the keeper (state 1).
        EXPECT_GE(ride.state, EXIT_LISTED_LIMIT) << where(p);
        outward = outward || (p.map == 0 && ride.map == 1);
        homeward = homeward || (p.map == 1 && ride.map == 0);
    }
    EXPECT_TRUE(outward);
    EXPECT_TRUE(homeward);
}

TEST_F(BundledWorld, EveryServiceIsThereAndKeptBySomeone) {
    std::set<int> kinds;
    int vaults = 0;
    bool some_talk = false;
    for (Place p : described_areas()) {
        const Area& area = area_at(p.map, p.area);
        kinds.insert(area.type);
        if (area.type == AREA_VAULT) ++vaults;
        bool served = area.type == AREA_SHOP || area.type == AREA_TRAINING || area.type == AREA_TEMPLE ||
                      area.type == AREA_TAVERN || area.type == AREA_RIDES;
        if (served) {
            EXPECT_NE(int(area.persons[0]), 0) << where(p) << " has no keeper";
        }
        for (uint8_t who : area.persons) {
            if (who == 0) break;
            const Person& person = persons[who];
            EXPECT_NE(person.name, nullptr) << "person " << int(who) << " in " << where(p);
            EXPECT_NE(person.description, nullptr) << "person " << int(who);
            // Without a talk text a person only ever says "Hello <name>.": keepers included,
            // everyone in Velthara has something to tell.
            EXPECT_NE(person.talk_text, nullptr) << "person " << int(who) << " only greets";
            some_talk = true;
        }
    }
    for (int kind : {AREA_SHOP, AREA_TRAINING, AREA_TEMPLE, AREA_TAVERN, AREA_VAULT, AREA_RIDES, AREA_ARENA})
        EXPECT_TRUE(kinds.count(kind)) << "no area of type " << kind;
    EXPECT_GE(vaults, 2) << "two places that open the one vault";
    EXPECT_TRUE(some_talk) << "persons who have something to say";
}

TEST_F(BundledWorld, ShopsSellWaresThatExistInGroups) {
    int shops = 0;
    bool arms_and_armor = false, provisions = false;
    std::set<int> sold;
    for (Place p : described_areas()) {
        const Area& area = area_at(p.map, p.area);
        if (area.type != AREA_SHOP) continue;
        ++shops;
        int n = list_count(area.index_list);
        ASSERT_GT(n, 0) << where(p) << " sells nothing";
        EXPECT_NE(list_entry(area.index_list, 0), 0) << where(p) << " begins with a separator";
        EXPECT_NE(list_entry(area.index_list, n - 1), 0) << where(p) << " ends with a separator";
        std::set<int> kinds;
        size_t longest = 0;
        int separators = 0;
        for (int i = 0; i < n; ++i) {
            int entry = list_entry(area.index_list, i);
            if (entry == 0) {
                ++separators;
                EXPECT_NE(list_entry(area.index_list, i - 1), 0) << where(p) << " has two separators in a row";
                continue;
            }
            const ItemType& item = item_types[entry];
            ASSERT_NE(item.name, nullptr) << where(p) << " sells item " << entry << ", which is not defined";
            EXPECT_NE(item.description, nullptr) << "item " << entry;
            EXPECT_LE(item.price, 32767) << "item " << entry;
            longest = std::max(longest, std::strlen(item.name));
            kinds.insert(item.kind);
            sold.insert(entry);
        }
        // The framed table: borders, a blank, the widest name, a blank, the price column.
        EXPECT_LE(longest + 2 + 7 + 3, 77u) << where(p);
        if (kinds.count(ITEM_WEAPON) && kinds.count(ITEM_ARMOR) && separators > 0) arms_and_armor = true;
        if (kinds.count(ITEM_DRINK) && kinds.count(ITEM_FOOD) && separators > 0) provisions = true;
    }
    EXPECT_GE(shops, 2);
    EXPECT_TRUE(arms_and_armor) << "a shop of weapons and armour in groups";
    EXPECT_TRUE(provisions) << "a shop of drinks and food in groups";
    for (int start : {1, 2, 30, 40}) EXPECT_TRUE(sold.count(start)) << "a shop takes starting item " << start;
}

TEST_F(BundledWorld, ArenasBringFoesFromWeakToStrong) {
    int arenas = 0;
    size_t most_kinds = 0;
    for (Place p : described_areas()) {
        const Area& area = area_at(p.map, p.area);
        if (area.type != AREA_ARENA) continue;
        ++arenas;
        int n = list_count(area.index_list);
        ASSERT_GT(n, 0) << where(p) << " has no challengers";
        EXPECT_LE(n, 16) << where(p) << ": only the first 16 kinds can ever come";
        std::set<int> kinds;
        const Monster* previous = nullptr;
        for (int i = 0; i < n; ++i) {
            int kind = list_entry(area.index_list, i);
            const Monster& m = monster_kinds[kind];
            ASSERT_NE(m.name, nullptr) << where(p) << " lists monster " << kind << ", which is not defined";
            EXPECT_NE(m.description, nullptr) << "monster " << kind;
            EXPECT_GT(m.hit_points, 0) << "monster " << kind;
            EXPECT_GT(m.experience_rate, 0) << "monster " << kind;
            if (previous != nullptr) {
                EXPECT_GT(m.hit_points, previous->hit_points) << "monster " << kind << " in " << where(p);
                EXPECT_GE(m.armor, previous->armor) << "monster " << kind;
                EXPECT_GE(m.experience_rate, previous->experience_rate) << "monster " << kind;
            } else {
                EXPECT_LE(m.armor, MIN_DAMAGE) << "the weakest foe of " << where(p) << " must be hurt by anyone";
            }
            previous = &m;
            kinds.insert(kind);
        }
        most_kinds = std::max(most_kinds, kinds.size());
    }
    EXPECT_GE(arenas, 1);
    EXPECT_GE(most_kinds, 4u);

    bool third_text = false;
    for (Place p : described_areas()) {
        const Area& area = area_at(p.map, p.area);
        if (area.type > AREA_ARENA && area.index_list != nullptr) third_text = true;
    }
    EXPECT_TRUE(third_text) << "a combat area beyond the arena, with its third text";
}

TEST_F(BundledWorld, HelpCoversEveryCommandAndKey) {
    ASSERT_GE(help_topic_count, 8);
    for (int i = 0; i <= help_topic_count; ++i) {
        EXPECT_NE(help_topics[i].keyword, nullptr) << "topic " << i;
        EXPECT_NE(help_topics[i].text, nullptr) << "topic " << i;
    }
    for (int i = help_topic_count + 1; i < HELP_TOPIC_SLOTS; ++i)
        EXPECT_EQ(help_topics[i].keyword, nullptr) << "topic " << i << " is defined but never found";

    // What Help finds for each group: the first topic whose keyword the word begins. Magic and
    // armour are there to say that nothing spends the one and nothing strikes the other; the
    // game's own messages spell it "armor", so that word finds the same text.
    for (const char* group : {"moving", "looking", "items", "status", "shops", "services", "vault", "fighting", "magic",
                              "armour", "armor"}) {
        int found = find_help_topic(group);
        ASSERT_NE(found, 0) << "no help for " << group;
        EXPECT_STRCASEEQ(help_topics[found].keyword, group);
    }
    EXPECT_STREQ(text_or_empty(help_topics[find_help_topic("armor")].text),
                 text_or_empty(help_topics[find_help_topic("armour")].text));

    std::string general = text_or_empty(help_topics[0].text);
    for (const char* word :
         {"North",  "N",     "South",      "S",    "East",      "E",    "West",     "W",   "NE",        "NW",
          "SE",     "SW",    "Up",         "U",    "Down",      "D",    "Look",     "L",   "Exits",     "EX",
          "Short",  "Sh",    "Long",       "Lo",   "Items",     "I",    "Get",      "G",   "Drop",      "Drink",
          "Dr",     "Eat",   "Arm",        "Wear", "Unarm",     "Un",   "Disrobe",  "Dis", "Stats",     "ST",
          "Health", "HE",    "Experience", "EP",   "Equipment", "Eq",   "List",     "ls",  "Buy",       "B",
          "Sell",   "Talk",  "Balance",    "Ba",   "Deposit",   "De",   "Withdraw", "Wi",  "Challenge", "Ch",
          "Attack", "A",     "AutoAttack", "AA",   "X",         "Exit", "Help",     "?",   "Alt+1",     "Alt+2",
          "Alt+3",  "Alt+4", "Alt+5",      "Esc",  "keypad",    "*",    "-",        "/"})
        EXPECT_TRUE(has_word(general, word)) << "the general help does not name " << word;
}

// The help's table of experience is what training asks: "level N: X" is the experience a
// character of level N - 1 needs to advance.
TEST_F(BundledWorld, HelpTellsTheExperienceTrainingAsks) {
    int topic = find_help_topic("training");
    ASSERT_NE(topic, 0) << "no help for training";
    std::string text = text_or_empty(help_topics[topic].text);
    std::regex pair("level (\\d+): ([\\d,]+)");
    std::set<int> levels;
    for (std::sregex_iterator it(text.begin(), text.end(), pair), end; it != end; ++it) {
        int level = std::stoi((*it)[1].str());
        std::string digits = (*it)[2].str();
        digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
        EXPECT_EQ(std::stol(digits), experience_needed(static_cast<uint8_t>(level - 1))) << "level " << level;
        levels.insert(level);
    }
    for (int level = 2; level <= 10; ++level) EXPECT_TRUE(levels.count(level)) << "level " << level;
}

TEST_F(BundledWorld, TextsFitTheWindow) {
    using Lines = std::vector<std::string>;
    for (Place p : described_areas()) {
        const Area& area = area_at(p.map, p.area);
        EXPECT_EQ(misfits(area.name, std::strlen("You're ")), Lines{}) << where(p);
        EXPECT_EQ(std::strchr(area.name, '\n'), nullptr) << where(p);
        EXPECT_EQ(misfits(area.description), Lines{}) << where(p);
        if (area.type > AREA_ARENA) {
            EXPECT_EQ(misfits(area.index_list), Lines{}) << where(p);
        }
        for (const Exit& e : area.exits) EXPECT_EQ(misfits(e.text), Lines{}) << where(p);
    }
    for (int i = 1; i < PERSON_COUNT; ++i) {
        const Person& person = persons[i];
        if (person.name == nullptr) continue;
        EXPECT_EQ(misfits(person.name), Lines{}) << "person " << i;
        EXPECT_EQ(misfits(person.description), Lines{}) << "person " << i;
        // Spoken as "FRoM <name> : <text>".
        EXPECT_EQ(misfits(person.talk_text, std::strlen("FRoM  : ") + std::strlen(person.name)), Lines{})
            << "person " << i;
    }
    for (int i = 1; i < ITEM_TYPE_COUNT; ++i) {
        if (item_types[i].name == nullptr) continue;
        EXPECT_EQ(misfits(item_types[i].name), Lines{}) << "item " << i;
        EXPECT_EQ(misfits(item_types[i].description), Lines{}) << "item " << i;
    }
    for (int i = 1; i < MONSTER_COUNT; ++i) {
        if (monster_kinds[i].name == nullptr) continue;
        EXPECT_EQ(misfits(monster_kinds[i].name), Lines{}) << "monster " << i;
        EXPECT_EQ(misfits(monster_kinds[i].description), Lines{}) << "monster " << i;
    }
    for (int i = 0; i <= help_topic_count; ++i) {
        EXPECT_EQ(misfits(help_topics[i].keyword), Lines{}) << "topic " << i;
        EXPECT_EQ(misfits(help_topics[i].text), Lines{}) << "topic " << i;
    }
    // Help alone must fit on one screen: the keyword, the text, then "***" and the prompt.
    std::string general = text_or_empty(help_topics[0].text);
    EXPECT_LE(std::count(general.begin(), general.end(), '\n') + 1 + 1 + 2, 23);
}

}  // namespace
}  // namespace morvel
