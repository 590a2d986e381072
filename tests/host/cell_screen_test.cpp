// The terminal host's drawing: grids fed to CellScreen and its bytes played on a model terminal
// whose capabilities are readable tokens. After every present the model must show the grid (its
// glyphs, its colours, the cursor) whatever the terminal lacks, and an update must cost what it
// changes: one cursor motion a run, attributes only when they change, a scroll as a scroll.
#include "host/terminal/cell_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "console/console.h"
#include "host/terminal/glyphs.h"
#include "host/terminal/palette.h"
#include "host/terminal/terminfo.h"

namespace morvel {
namespace {

// Each capability is a token between \x01 and \x02, its parameters filled in by terminfo.
terminfo::Capabilities token_capabilities() {
    terminfo::Capabilities c;
    c.cup =
        "\x01"
        "c%p1%d,%p2%d\x02";
    c.csr =
        "\x01"
        "r%p1%d,%p2%d\x02";
    c.ind = "\x01i\x02";
    c.indn = "\x01n%p1%d\x02";
    c.ich = "\x01@%p1%d\x02";
    c.sgr0 = "\x01z\x02";
    c.bold =
        "\x01"
        "b\x02";
    c.blink = "\x01k\x02";
    c.rev = "\x01v\x02";
    c.setaf =
        "\x01"
        "f%p1%d\x02";
    c.setab = "\x01g%p1%d\x02";
    c.smcup = "\x01S\x02";
    c.rmcup = "\x01R\x02";
    c.civis = "\x01h\x02";
    c.cnorm = "\x01s\x02";
    c.clear =
        "\x01"
        "C\x02";
    c.el =
        "\x01"
        "e\x02";
    c.colours = 256;
    c.back_colour_erase = true;
    c.auto_margins = true;
    c.late_wrap = true;
    return c;
}

struct ModelCell {
    char ch = ' ';
    palette::Look look;
};

bool same_look(const palette::Look& a, const palette::Look& b) {
    return a.foreground == b.foreground && a.background == b.background && a.bold == b.bold && a.blink == b.blink &&
           a.reverse == b.reverse;
}

// A terminal that understands the tokens, with the wrapping of `am` and `xenl`, blanking in the
// background in force with `bce` (else in its own colours), and counts what it was sent.
class ModelTerminal {
public:
    ModelTerminal(int rows, int columns, const terminfo::Capabilities& caps)
        : rows_(rows),
          columns_(columns),
          caps_(caps),
          cells_(rows, std::vector<ModelCell>(columns)),
          bottom_(rows - 1) {}

    void play(const std::string& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) {
            if (bytes[i] == '\x01') {
                const size_t end = bytes.find('\x02', i);
                ASSERT_NE(end, std::string::npos) << "an unfinished token";
                token(bytes.substr(i + 1, end - i - 1));
                i = end;
            } else {
                ASSERT_GE(bytes[i], 0x20) << "a control character written: " << int(bytes[i]);
                put(bytes[i]);
            }
        }
    }

    bool region_is_whole() const { return top_ == 0 && bottom_ == rows_ - 1; }
    // A new size keeps the cells that still fit and the attributes in force; the scroll region
    // becomes the whole terminal.
    void resize(int rows, int columns) {
        cells_.resize(static_cast<size_t>(rows));
        for (auto& row : cells_) row.resize(static_cast<size_t>(columns));
        rows_ = rows;
        columns_ = columns;
        top_ = 0;
        bottom_ = rows - 1;
        y = std::min(y, rows - 1);
        x = std::min(x, columns - 1);
    }
    const ModelCell& at(int row, int col) const { return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)]; }
    int y = 0, x = 0;
    int glyphs = 0, moves = 0, pens = 0, regions = 0, scrolls = 0, clears = 0, erases = 0;

private:
    void token(const std::string& t) {
        int a = 0, b = 0;
        std::sscanf(t.c_str() + 1, "%d,%d", &a, &b);
        switch (t[0]) {
            case 'c':
                y = a;
                x = b;
                wrap_due_ = false;
                ++moves;
                break;
            case 'r':
                top_ = a;
                bottom_ = b;
                y = x = 0;
                wrap_due_ = false;
                ++regions;
                break;
            case 'i':
                line_feed();
                ++scrolls;
                break;
            case 'n':
                for (int i = 0; i < a; ++i) scroll_up();
                ++scrolls;
                break;
            case '@': insert(a); break;
            case 'z':
                pen_ = palette::Look{};
                ++pens;
                break;
            case 'b':
                pen_.bold = true;
                ++pens;
                break;
            case 'k':
                pen_.blink = true;
                ++pens;
                break;
            case 'v':
                pen_.reverse = true;
                ++pens;
                break;
            case 'f':
                pen_.foreground = a;
                ++pens;
                break;
            case 'g':
                pen_.background = a;
                ++pens;
                break;
            case 'C':
                for (auto& row : cells_) row.assign(static_cast<size_t>(columns_), blank());
                y = x = 0;
                ++clears;
                break;
            case 'e':
                for (int col = x; col < columns_; ++col)
                    cells_[static_cast<size_t>(y)][static_cast<size_t>(col)] = blank();
                ++erases;
                break;
            default: break;  // the full screen, the cursor's visibility
        }
    }

    ModelCell blank() const {
        ModelCell cell;
        if (caps_.back_colour_erase) cell.look.background = pen_.background;
        return cell;
    }

    void scroll_up() {
        cells_.erase(cells_.begin() + top_);
        cells_.insert(cells_.begin() + bottom_, std::vector<ModelCell>(static_cast<size_t>(columns_), blank()));
    }

    void line_feed() {
        wrap_due_ = false;
        if (y == bottom_) {
            scroll_up();
        } else if (y < rows_ - 1) {
            ++y;
        }
    }

    void insert(int n) {
        auto& row = cells_[static_cast<size_t>(y)];
        for (int i = 0; i < n; ++i) {
            row.insert(row.begin() + x, blank());
            row.pop_back();
        }
    }

    void put(char ch) {
        if (wrap_due_) {
            x = 0;
            line_feed();
        }
        ModelCell& cell = cells_[static_cast<size_t>(y)][static_cast<size_t>(x)];
        cell.ch = ch;
        cell.look = pen_;
        ++glyphs;
        if (x < columns_ - 1) {
            ++x;
        } else if (caps_.auto_margins && caps_.late_wrap) {
            wrap_due_ = true;
        } else if (caps_.auto_margins) {
            x = 0;
            line_feed();  // at the bottom right: the whole screen scrolls
        }
    }

    int rows_, columns_;
    terminfo::Capabilities caps_;
    std::vector<std::vector<ModelCell>> cells_;
    int top_ = 0, bottom_;
    bool wrap_due_ = false;
    palette::Look pen_;
};

// The game's screen as the console keeps it: cleared, the status row, marks to clear after a
// present.
Screen game_screen() {
    Screen s{};
    for (auto& row : s.cells)
        for (Cell& cell : row) cell = Cell{' ', 0x07};
    for (Cell& cell : s.cells[STATUS_ROW]) cell = Cell{' ', 0x30};
    for (bool& d : s.dirty) d = true;
    s.cursor_x = 1;
    s.cursor_y = 1;
    return s;
}

void presented(Screen& s) {
    for (bool& d : s.dirty) d = false;
    s.scrolls = 0;
}

// The window (columns 1-77, rows 1-23) scrolled up as the console scrolls it.
void scroll_window(Screen& s, int count) {
    for (int n = 0; n < count; ++n) {
        for (int row = 1; row < 23; ++row)
            for (int col = 1; col < 78; ++col) s.cells[row][col] = s.cells[row + 1][col];
        for (int col = 1; col < 78; ++col) s.cells[23][col] = Cell{' ', 0x07};
        for (int row = 1; row <= 23; ++row) s.dirty[row] = true;
        ++s.scrolls;
        s.scroll_top = 1;
        s.scroll_bottom = 23;
    }
}

void write_text(Screen& s, int row, int col, const std::string& text, uint8_t attr) {
    for (char ch : text) {
        if (col >= SCREEN_COLUMNS) break;
        s.cells[row][col++] = Cell{static_cast<uint8_t>(ch), attr};
    }
    s.dirty[row] = true;
}

// Where the grid stands on a terminal of that size (as the game lays it out).
struct Placement {
    int x, y;
};
Placement placement(int rows, int columns) {
    if (rows == SCREEN_ROWS - 1) return {(columns - SCREEN_COLUMNS) / 2, -1};
    return {(columns - SCREEN_COLUMNS) / 2, (rows - SCREEN_ROWS) / 2};
}

// The model shows the grid, the terminal's own blank around it, and the cursor where the
// console put it. `skip_last` leaves out the terminal's last cell (one that cannot be written).
void expect_shows(const ModelTerminal& term, const Screen& s, int rows, int columns, int colours, bool skip_last,
                  const std::string& where) {
    const Placement at = placement(rows, columns);
    int wrong = 0;
    for (int y = 0; y < rows && wrong < 5; ++y) {
        for (int x = 0; x < columns && wrong < 5; ++x) {
            if (skip_last && y == rows - 1 && x == columns - 1) continue;
            const int row = y - at.y, col = x - at.x;
            const bool inside = row >= 0 && row < SCREEN_ROWS && col >= 0 && col < SCREEN_COLUMNS;
            const char want = inside ? glyphs::ascii(s.cells[row][col].ch) : ' ';
            const palette::Look look = inside ? palette::look_for(s.cells[row][col].attr, colours) : palette::Look{};
            const ModelCell& got = term.at(y, x);
            // A blank shows only its background (and reverse video).
            const bool alike = got.ch == ' ' && want == ' '
                                   ? got.look.background == look.background && got.look.reverse == look.reverse
                                   : got.ch == want && same_look(got.look, look);
            if (!alike) {
                ADD_FAILURE() << where << ": terminal cell " << y << "," << x << " shows '" << got.ch << "' fg "
                              << got.look.foreground << " bg " << got.look.background << ", wanted '" << want << "' fg "
                              << look.foreground << " bg " << look.background;
                ++wrong;
            }
        }
    }
    const int cursor_y = s.cursor_y + at.y < 0 ? 0 : s.cursor_y + at.y;
    EXPECT_EQ(term.y, cursor_y) << where << ": the cursor's row";
    EXPECT_EQ(term.x, s.cursor_x + at.x) << where << ": the cursor's column";
}

struct Terminal {
    const char* name;
    int rows, columns;
    bool csr, indn, am, xenl, ich, bce, el;
    int colours;
};

// Every kind of terminal the drawing must serve, and its sizes.
const Terminal TERMINALS[] = {
    {"xterm-like 80x25", 25, 80, true, true, true, true, false, true, true, 256},
    {"xterm-like 100x30, centred", 30, 100, true, true, true, true, false, true, true, 256},
    {"xterm-like 80x24, row 0 left out", 24, 80, true, true, true, true, false, true, true, 256},
    {"blanks in its own colours (no bce)", 25, 80, true, true, true, true, false, false, true, 256},
    {"one-line scrolls only (ind)", 25, 80, true, false, true, true, false, false, true, 8},
    {"no scroll region: rows rewritten", 25, 80, false, true, true, false, true, true, true, 8},
    {"wraps at once, with insertion", 25, 80, true, true, true, false, true, true, false, 16},
    {"wraps at once, no insertion", 25, 80, true, true, true, false, false, false, true, 0},
    {"no automatic margins", 25, 80, true, true, false, false, false, false, false, 0},
    {"no colours 80x24", 24, 80, false, false, true, true, false, false, true, 0},
};

terminfo::Capabilities capabilities_of(const Terminal& t) {
    terminfo::Capabilities c = token_capabilities();
    if (!t.csr) c.csr.clear();
    if (!t.indn) c.indn.clear();
    if (!t.ich) c.ich.clear();
    if (!t.el) c.el.clear();
    c.back_colour_erase = t.bce;
    c.auto_margins = t.am;
    c.late_wrap = t.xenl;
    c.colours = t.colours;
    if (t.colours == 0) c.setaf.clear(), c.setab.clear();
    return c;
}

// Random play: cells changed anywhere but row 0 (which a terminal of 24 rows leaves out), text
// that scrolls the window by one to three rows, the cursor moved; a suspend and a redraw now
// and then. After every present the terminal shows the grid.
TEST(CellScreen, EveryTerminalShowsTheGridAfterRandomPlay) {
    const uint8_t attributes[] = {0x07, 0x0F, 0x0E, 0x0A, 0x09, 0x30, 0x1F, 0x87, 0x4E, 0x70};
    for (const Terminal& t : TERMINALS) {
        const terminfo::Capabilities caps = capabilities_of(t);
        const bool skip_last = t.am && !t.xenl && !t.ich && t.columns == SCREEN_COLUMNS;
        std::mt19937 random(20);
        CellScreen cells;
        cells.start(caps, false, t.rows, t.columns);
        ModelTerminal term(t.rows, t.columns, caps);
        std::string out;
        cells.enter(out);
        Screen s = game_screen();
        for (int step = 0; step < 400; ++step) {
            const int what = static_cast<int>(random() % 10);
            if (what < 4) {
                const int changes = 1 + static_cast<int>(random() % 40);
                for (int i = 0; i < changes; ++i) {
                    const int row = 1 + static_cast<int>(random() % (SCREEN_ROWS - 1));
                    const int col = static_cast<int>(random() % SCREEN_COLUMNS);
                    s.cells[row][col] =
                        Cell{static_cast<uint8_t>(random() % 256), attributes[random() % std::size(attributes)]};
                    s.dirty[row] = true;
                }
            } else if (what < 8) {
                scroll_window(s, 1 + static_cast<int>(random() % 3));
                write_text(s, 23, 1, "A line of the window " + std::to_string(step), attributes[random() % 5]);
            } else if (what == 8 && step % 3 == 0) {
                cells.leave(out);
                cells.enter(out);
                cells.redraw(out);
            }
            s.cursor_x = static_cast<int16_t>(random() % SCREEN_COLUMNS);
            s.cursor_y = static_cast<int16_t>(1 + random() % (SCREEN_ROWS - 1));
            if (random() % 4 == 0) s.cursor_x = 0, s.cursor_y = 23;  // where the next scroll writes first
            cells.show(s, out);
            presented(s);
            term.play(out);
            out.clear();
            expect_shows(term, s, t.rows, t.columns, t.colours, skip_last,
                         std::string(t.name) + ", step " + std::to_string(step));
            if (HasFailure()) return;
        }
    }
}

// What an update costs, on a terminal of 80x25 drawn once in full: `last` counts what the
// update alone sent.
class CellScreenCost : public ::testing::Test {
protected:
    void SetUp() override {
        cells.start(token_capabilities(), false, SCREEN_ROWS, SCREEN_COLUMNS);
        cells.enter(out);
        cells.show(s, out);
        presented(s);
        out.clear();
    }
    void update() {
        cells.show(s, out);
        presented(s);
        last = ModelTerminal(SCREEN_ROWS, SCREEN_COLUMNS, token_capabilities());
        last.play(out);
        out.clear();
    }
    CellScreen cells;
    Screen s = game_screen();
    std::string out;
    ModelTerminal last{SCREEN_ROWS, SCREEN_COLUMNS, token_capabilities()};
};

TEST_F(CellScreenCost, TypedLettersFollowTheCursorWithoutMotions) {
    // The prompt, then three letters typed one present each: the first is placed, the others
    // follow where the cursor already is (only the cursor's own motion back is needed).
    write_text(s, 22, 1, ">", 0x0A);
    s.cursor_x = 2;
    s.cursor_y = 22;
    update();
    EXPECT_EQ(last.glyphs, 1);
    for (int i = 0; i < 3; ++i) {
        write_text(s, 22, 2 + i, "l", 0x0F);
        s.cursor_x = static_cast<int16_t>(3 + i);
        update();
        EXPECT_EQ(last.glyphs, 1) << "letter " << i;
        EXPECT_EQ(last.moves, 0) << "letter " << i << ": the cursor was already there";
        EXPECT_EQ(last.regions, 0);
    }
}

TEST_F(CellScreenCost, ChangedCellsInRunsWithAttributesOnlyWhenTheyChange) {
    struct Case {
        const char* what;
        std::vector<int> shown;    // cells of row 5 already showing '#' in yellow
        std::vector<int> columns;  // cells of row 5 changed to '*' in yellow
        int moves, glyphs;
    };
    const Case cases[] = {
        {"one cell", {}, {10}, 2, 1},  // placed, and the cursor back to its place
        {"a run of five", {}, {10, 11, 12, 13, 14}, 2, 5},
        {"a short gap in the same colour: one run", {11, 12}, {10, 13}, 2, 4},
        {"a short gap in another colour: two runs", {}, {10, 13}, 3, 2},
        {"two cells far apart: two runs", {}, {10, 40}, 3, 2},
    };
    for (const Case& c : cases) {
        for (int col : c.shown) s.cells[5][col] = Cell{'#', 0x0E};
        s.dirty[5] = true;
        update();
        for (int col : c.columns) s.cells[5][col] = Cell{'*', 0x0E};
        s.dirty[5] = true;
        update();
        EXPECT_EQ(last.moves, c.moves) << c.what;
        EXPECT_EQ(last.glyphs, c.glyphs) << c.what;
        EXPECT_LE(last.pens, 2) << c.what << ": the colours set once (foreground, background)";
        EXPECT_EQ(last.clears + last.regions, 0) << c.what;
        for (Cell& cell : s.cells[5]) cell = Cell{' ', 0x07};
        s.dirty[5] = true;
        update();
    }
    // A present that changes nothing writes nothing.
    s.dirty[5] = true;
    cells.show(s, out);
    EXPECT_EQ(out, "");
}

TEST_F(CellScreenCost, AWindowScrollIsAScrollAndTheNewRow) {
    struct Case {
        const char* what;
        bool indn, bce;
        int count;
        int scroll_tokens;
        int most_glyphs;  // the new text alone where the scroll blanks in the window's colours
    };
    const Case cases[] = {
        {"one line", true, true, 1, 1, 3},
        {"three lines with indn", true, true, 3, 1, 3},
        {"three lines with ind", false, true, 3, 3, 3},
        {"one line, blanked in the terminal's own colours", true, false, 1, 1, SCREEN_COLUMNS},
        {"three lines, blanked in the terminal's own colours", true, false, 3, 1, 3 * SCREEN_COLUMNS},
    };
    for (const Case& c : cases) {
        terminfo::Capabilities caps = token_capabilities();
        if (!c.indn) caps.indn.clear();
        caps.back_colour_erase = c.bce;
        CellScreen scrolling;
        scrolling.start(caps, false, SCREEN_ROWS, SCREEN_COLUMNS);
        Screen screen = game_screen();
        for (int row = 1; row <= 23; ++row) write_text(screen, row, 1, "Row " + std::to_string(row), 0x0F);
        screen.cursor_x = 0;   // where the new row is written first: the cursor is not there after
        screen.cursor_y = 23;  // the scroll
        std::string bytes;
        scrolling.show(screen, bytes);
        presented(screen);
        ModelTerminal term(SCREEN_ROWS, SCREEN_COLUMNS, caps);
        term.play(bytes);
        bytes.clear();
        scroll_window(screen, c.count);
        write_text(screen, 23, 1, "New", 0x0F);
        scrolling.show(screen, bytes);
        ModelTerminal update(SCREEN_ROWS, SCREEN_COLUMNS, caps);
        update.play(bytes);
        EXPECT_EQ(update.regions, 2) << c.what << ": the region set and reset";
        EXPECT_EQ(update.scrolls, c.scroll_tokens) << c.what;
        EXPECT_LE(update.glyphs, c.most_glyphs) << c.what << ": only the new rows";
        EXPECT_EQ(update.clears, 0) << c.what;
        term.play(bytes);
        expect_shows(term, screen, SCREEN_ROWS, SCREEN_COLUMNS, caps.colours, false, c.what);
    }
}

TEST(CellScreen, WithoutAScrollRegionTheWindowIsRewritten) {
    terminfo::Capabilities caps = token_capabilities();
    caps.csr.clear();
    CellScreen plain;
    plain.start(caps, false, SCREEN_ROWS, SCREEN_COLUMNS);
    ModelTerminal term(SCREEN_ROWS, SCREEN_COLUMNS, caps);
    Screen screen = game_screen();
    for (int row = 1; row <= 23; ++row) write_text(screen, row, 1, "Row " + std::to_string(row * 7), 0x0F);
    std::string bytes;
    plain.show(screen, bytes);
    presented(screen);
    term.play(bytes);
    bytes.clear();
    const int regions = term.regions, scrolls = term.scrolls;
    scroll_window(screen, 2);
    plain.show(screen, bytes);
    term.play(bytes);
    EXPECT_EQ(term.regions, regions);
    EXPECT_EQ(term.scrolls, scrolls);
    expect_shows(term, screen, SCREEN_ROWS, SCREEN_COLUMNS, caps.colours, false, "after a scroll without csr");
}

// The scroll region is the whole terminal again after every update, through resizes: the
// shell gets its terminal without one.
TEST(CellScreen, ScrollRegionIsGivenBackAfterEveryUpdate) {
    const terminfo::Capabilities caps = token_capabilities();
    CellScreen cells;
    cells.start(caps, false, SCREEN_ROWS, SCREEN_COLUMNS);
    Screen s = game_screen();
    std::string out;
    struct Size {
        int rows, columns;
    };
    ModelTerminal term(SCREEN_ROWS, SCREEN_COLUMNS, caps);
    for (const Size size : {Size{25, 80}, Size{30, 100}, Size{26, 80}, Size{25, 80}}) {
        term.resize(size.rows, size.columns);
        cells.resize(size.rows, size.columns, out);
        for (int line = 0; line < 3; ++line) {
            scroll_window(s, 1);
            write_text(s, 23, 1, "Line " + std::to_string(line), 0x0F);
            cells.show(s, out);
            presented(s);
            term.play(out);
            out.clear();
            EXPECT_TRUE(term.region_is_whole()) << size.columns << "x" << size.rows << ", line " << line;
            expect_shows(term, s, size.rows, size.columns, caps.colours, false,
                         "after a scroll at " + std::to_string(size.columns) + "x" + std::to_string(size.rows));
        }
    }
}

// A terminal too small: one line with its size in its middle; at the size again, the game.
TEST(CellScreen, TooSmallAsksAndComesBack) {
    const terminfo::Capabilities caps = token_capabilities();
    CellScreen cells;
    cells.start(caps, false, SCREEN_ROWS, SCREEN_COLUMNS);
    Screen s = game_screen();
    write_text(s, 3, 1, "Kept while small", 0x0E);
    std::string out;
    cells.show(s, out);
    presented(s);
    out.clear();
    cells.resize(20, 60, out);
    EXPECT_TRUE(cells.too_small());
    ModelTerminal small(20, 60, caps);
    small.play(out);
    std::string middle;
    for (int x = 0; x < 60; ++x) middle += small.at(10, x).ch;
    EXPECT_EQ(middle, " Please make the terminal at least 80x24 (it is 60x20 now)  ");
    out.clear();
    write_text(s, 4, 1, "Came meanwhile", 0x0E);
    cells.show(s, out);
    EXPECT_EQ(out, "") << "nothing of the game is drawn on a terminal too small";
    presented(s);
    cells.resize(SCREEN_ROWS, SCREEN_COLUMNS, out);
    EXPECT_FALSE(cells.too_small());
    ModelTerminal back(SCREEN_ROWS, SCREEN_COLUMNS, caps);
    back.play(out);
    expect_shows(back, s, SCREEN_ROWS, SCREEN_COLUMNS, caps.colours, false, "back at 80x25");
}

// At 80x24 row 0 is left out only while it is blank: text in it asks for the 25th row.
TEST(CellScreen, TwentyFourRowsAskOnceRowZeroIsUsed) {
    const terminfo::Capabilities caps = token_capabilities();
    CellScreen cells;
    cells.start(caps, false, SCREEN_ROWS - 1, SCREEN_COLUMNS);
    Screen s = game_screen();
    std::string out;
    cells.show(s, out);
    EXPECT_FALSE(cells.too_small());
    presented(s);
    out.clear();
    write_text(s, 0, 0, "Title", 0x0F);
    cells.show(s, out);
    EXPECT_TRUE(cells.too_small());
    EXPECT_NE(out.find("at least 80x25 (it is 80x24 now)"), std::string::npos);
}

}  // namespace
}  // namespace morvel
