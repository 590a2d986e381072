// Shared set-up of the town tests: a fake host on the game screen, a fresh world, a hero, and
// ways to read the window's lines with their colours and to choose what the random draws give.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>

#include "console/console.h"
#include "shell/shell.h"
#include "support/fake_host.h"
#include "town/town.h"
#include "world/world.h"

namespace morvel::testing {

// One piece of a written line: its text and its colour.
struct Piece {
    const char* text;
    uint8_t colour;
};

inline char colour_digit(uint8_t attr) { return attr < 16 ? "0123456789ABCDEF"[attr] : '?'; }

// Checks line `line` (0 = the window's first row) against its pieces, letters and colours, and
// that nothing follows them on the row.
inline void expect_line(int line, std::initializer_list<Piece> pieces) {
    std::string text, colours, got_text, got_colours;
    for (const Piece& piece : pieces) {
        for (const char* c = piece.text; *c != '\0'; ++c) {
            text += *c;
            colours += colour_digit(piece.colour);
        }
    }
    const int row = 1 + line;
    for (size_t i = 0; i < text.size(); ++i) {
        const Cell& cell = screen.cells[row][1 + i];
        got_text += static_cast<char>(cell.ch);
        got_colours += colour_digit(cell.attr);
    }
    EXPECT_EQ(got_text, text) << "line " << line;
    EXPECT_EQ(got_colours, colours) << "line " << line << ": " << text;
    EXPECT_EQ(screen.cells[row][1 + text.size()].ch, ' ') << "line " << line << " goes on";
}

// A random state from which the next two draws of training (random_below(16, 15), then
// random_below(10, 15)) give `health` and `stat`.
inline uint32_t state_for_training(uint16_t health, uint16_t stat) {
    for (uint32_t seed = 0;; ++seed) {
        random_state = seed;
        const uint16_t first = random_below(16, 15);
        const uint16_t second = random_below(10, 15);
        if (first == health && second == stat) return seed;
    }
}

class TownTest : public ::testing::Test {
protected:
    FakeHost host;
    Character hero;

    void SetUp() override {
        install_host(&host);
        reset_world();
        set_up_game_screen(host);
        random_state = 0;
        hero = Character{};
        std::strcpy(hero.name, "Arthur");
        hero.level = 1;
        hero.gold = 500;
        hero.attacks_left = 2;
        hero.attacks_per_cycle = 2;
    }

    void TearDown() override { reset_world(); }

    // A keeper and an area of the type with that keeper in its first slot.
    static Area place(uint8_t type) {
        persons[1].name = "Master Oren";
        Area area;
        area.type = type;
        area.persons[0] = 1;
        return area;
    }

    static void define_item(uint8_t index, const char* name, uint16_t price) {
        item_types[index].name = name;
        item_types[index].price = price;
    }

    void carry(std::initializer_list<uint8_t> items) {
        int slot = 0;
        for (uint8_t item : items) hero.carried[slot++] = item;
    }

    static int carried_count(const Character& character) {
        int count = 0;
        while (count < PACK_SLOTS && character.carried[count] != 0) ++count;
        return count;
    }
};

}  // namespace morvel::testing
