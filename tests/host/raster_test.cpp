// The raster: known cells to the pixels a VGA card showed for them (font, ninth column,
// palette, blinking, cursor), the redraw of only the cells that changed, and the picture scaled
// into a window of any size.
#include "host/raster/raster.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/host.h"

namespace morvel {
namespace {

// The millisecond times of the blink phases: frame 0 shows both, frame 8 hides the cursor,
// frame 16 hides the blinking text and shows the cursor again.
constexpr uint32_t BOTH_SHOWN_MS = 0;
// A frame is ms * 70 / 1000 rounded down: 114 gives 7.98, still frame 7, and 115 gives 8.05, so
// this is the first millisecond of frame 8.
constexpr uint32_t CURSOR_HIDDEN_MS = 115;  // frame 8 at 70 Hz
// 229 * 70 / 1000 is 16.03, the first millisecond of frame 16; 228 would still be frame 15.
constexpr uint32_t TEXT_HIDDEN_MS = 229;    // frame 16

// The pixels lie row after row with no padding, so the dot below is RASTER_WIDTH entries further
// on. Nothing checks x and y: the caller must keep them inside the raster.
uint32_t pixel(const Raster& r, int x, int y) { return r.pixels[static_cast<size_t>(y) * RASTER_WIDTH + x]; }

// The cell at (column, row) as 16 lines of 9 dots: '#' where the pixel is `ink`, '.' where
// it is `paper`, '?' for anything else.
std::vector<std::string> cell_art(const Raster& r, int column, int row, uint32_t ink, uint32_t paper) {
    std::vector<std::string> lines;
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        std::string text;
        for (int dot = 0; dot < CELL_WIDTH; ++dot) {
            uint32_t p = pixel(r, column * CELL_WIDTH + dot, row * CELL_HEIGHT + line);
            // Ink is tested first, so with equal ink and paper the whole cell reads as '#'. A '?'
            // matches none of the expected pictures, so a wrong colour fails as surely as a wrong
            // shape.
            text += p == ink ? '#' : p == paper ? '.' : '?';
        }
        lines.push_back(text);
    }
    return lines;
}

Screen blank_screen() {
    Screen s;
    for (auto& row : s.cells)
        for (Cell& cell : row) cell = {0x20, 0x07};
    // The cursor is parked in the top right cell, where its underline shows in the phases that
    // show it. Tests that count redrawn rows or read that cell have to reckon with it.
    s.cursor_x = 79;
    s.cursor_y = 0;
    return s;
}

TEST(Raster, LettersAreTheVgaFontInEightDotsAndABlankNinth) {
    Screen s = blank_screen();
    s.cells[2][3] = {'A', 0x0F};
    s.cells[2][4] = {0xB2, 0x0F};  // a shade block: outside the line-drawing range
    Raster r;
    raster_update(r, s, BOTH_SHOWN_MS);
    const uint32_t white = PC_PALETTE[15], black = PC_PALETTE[0];
    std::vector<std::string> a = {
        ".........", ".........", "...#.....", "..###....", ".##.##...", "##...##..", "##...##..", "#######..",
        "##...##..", "##...##..", "##...##..", "##...##..", ".........", ".........", ".........", ".........",
    };
    // The grid is indexed [row][column], but cell_art takes column first: cells[2][3] is read as
    // (3, 2).
    EXPECT_EQ(cell_art(r, 3, 2, white, black), a);
    std::vector<std::string> shade = cell_art(r, 4, 2, white, black);
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        // The shade has ink in its eighth dot on even and odd lines alike, so a ninth column
        // copied by mistake would show on every line.
        EXPECT_EQ(shade[line][8], '.') << "line " << line;
        EXPECT_EQ(shade[line].substr(0, 8), line % 2 == 0 ? "##.###.#" : ".###.###") << "line " << line;
    }
}

TEST(Raster, NinthColumnRepeatsTheEighthOnlyForLineDrawingCodes) {
    struct Case {
        uint8_t ch;
        bool repeats;
    };
    // 0xBF and 0xC0, then 0xDF and 0xE0, pin both ends of the repeating range. 0xB3 is a code
    // below it that must keep its ninth dot blank.
    const Case cases[] = {
        {0xBF, false}, {0xC0, true}, {0xC4, true},  {0xC5, true},  {0xCD, true},
        {0xDB, true},  {0xDF, true}, {0xE0, false}, {0xB3, false}, {0xDA, true},
    };
    for (const Case& c : cases) {
        Screen s = blank_screen();
        s.cells[5][10] = {c.ch, 0x1E};  // yellow on blue
        Raster r;
        raster_update(r, s, BOTH_SHOWN_MS);
        std::vector<std::string> art = cell_art(r, 10, 5, PC_PALETTE[14], PC_PALETTE[1]);
        for (int line = 0; line < CELL_HEIGHT; ++line) {
            // A repeating code must match its own eighth dot, whether that is ink or paper; the
            // others must show paper there whatever the eighth dot holds.
            char expected = c.repeats ? art[line][7] : '.';
            EXPECT_EQ(art[line][8], expected) << "code " << int{c.ch} << " line " << line;
        }
    }
    // A horizontal double line runs unbroken across neighbouring cells; the full block fills
    // all nine dots.
    Screen s = blank_screen();
    for (int column = 0; column < 4; ++column) s.cells[1][column] = {0xCD, 0x07};
    s.cells[1][5] = {0xDB, 0x07};
    Raster r;
    raster_update(r, s, BOTH_SHOWN_MS);
    // Lines without ink are skipped below, so the count is what proves that the two strokes of the
    // double line were there to be checked at all.
    int ink_lines = 0;
    for (int line = 0; line < CELL_HEIGHT; ++line) {
        std::string across;
        // The cells are in row 1, so their dots start at y = CELL_HEIGHT. Four cells make 36 dots,
        // and a blank ninth column would leave gaps at x = 8, 17, 26 and 35.
        for (int x = 0; x < 4 * CELL_WIDTH; ++x) across += pixel(r, x, CELL_HEIGHT + line) == PC_PALETTE[7] ? '#' : '.';
        if (across.find('#') == std::string::npos) continue;
        ++ink_lines;
        EXPECT_EQ(across, std::string(4 * CELL_WIDTH, '#')) << "line " << line;
    }
    EXPECT_EQ(ink_lines, 2);
    EXPECT_EQ(cell_art(r, 5, 1, PC_PALETTE[7], 0), std::vector<std::string>(16, "#########"));
}

TEST(Raster, SixteenForegroundsEightBackgroundsAndBrown) {
    const uint32_t expected[16] = {
        0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
        0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
    };
    Screen s = blank_screen();
    for (int i = 0; i < 16; ++i) s.cells[10][i] = {0xDB, static_cast<uint8_t>(i)};             // full block: foreground
    // The background sits in bits 4 to 6. Stopping at 7 gives at most 0x7F, which leaves bit 7,
    // the blink bit, clear.
    for (int i = 0; i < 8; ++i) s.cells[11][i] = {0x20, static_cast<uint8_t>(i << 4 | 0x0F)};  // blank: background
    Raster r;
    raster_update(r, s, BOTH_SHOWN_MS);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(pixel(r, i * CELL_WIDTH + 4, 10 * CELL_HEIGHT + 8), expected[i]) << "foreground " << i;
        // The other tests take PC_PALETTE as their reference for colours, so its values are
        // checked here against plain numbers and not only through the drawn pixels.
        EXPECT_EQ(PC_PALETTE[i], expected[i]) << "palette " << i;
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(pixel(r, i * CELL_WIDTH + 8, 11 * CELL_HEIGHT + 15), expected[i]) << "background " << i;
    // Colour 6 has its green halved: a regular mix of red and green would be 0xAAAA00, a dark
    // yellow.
    EXPECT_EQ(pixel(r, 6 * CELL_WIDTH + 4, 10 * CELL_HEIGHT + 8), 0xAA5500u);
}

TEST(Raster, BitSevenBlinksTheCharacterOverAnEightColourBackground) {
    Screen s = blank_screen();
    s.cells[3][0] = {0xDB, 0xCE};  // blinking yellow on red (bits 4-6: 4)
    // 0xC7 has 4 in bits 4 to 6 and bit 7 set. Were bit 7 read as part of the background, the
    // colour would be 12 instead of 4.
    s.cells[3][1] = {0x20, 0xC7};
    Raster r;
    raster_update(r, s, BOTH_SHOWN_MS);
    EXPECT_EQ(pixel(r, 4, 3 * CELL_HEIGHT + 8), PC_PALETTE[14]);
    EXPECT_EQ(pixel(r, CELL_WIDTH + 4, 3 * CELL_HEIGHT + 8), PC_PALETTE[4]) << "red, not light red";
    // The screen is unchanged and no row is marked, so only the new phase can cause this redraw.
    // Row 4 has no blinking cell and stays out of it.
    raster_update(r, s, TEXT_HIDDEN_MS);
    EXPECT_TRUE(r.drawn_rows[3]) << "the blink redraws its row unasked";
    EXPECT_FALSE(r.drawn_rows[4]);
    EXPECT_EQ(pixel(r, 4, 3 * CELL_HEIGHT + 8), PC_PALETTE[4]);
    // 459 ms is frame 32, where the text's second hidden-to-shown change has happened: the text
    // phase turns every 16 frames.
    raster_update(r, s, TEXT_HIDDEN_MS + 230);
    EXPECT_EQ(pixel(r, 4, 3 * CELL_HEIGHT + 8), PC_PALETTE[14]);
}

TEST(Raster, CursorIsABlinkingUnderlineInTheCellsForeground) {
    Screen s = blank_screen();
    s.cells[4][6] = {'x', 0x0A};
    s.cursor_x = 6;
    s.cursor_y = 4;
    Raster r;
    raster_update(r, s, BOTH_SHOWN_MS);
    std::vector<std::string> art = cell_art(r, 6, 4, PC_PALETTE[10], PC_PALETTE[0]);
    EXPECT_EQ(art[12].find('#'), std::string::npos) << art[12];
    EXPECT_EQ(art[13], "#########");
    EXPECT_EQ(art[14], "#########");
    EXPECT_EQ(art[15], ".........");
    EXPECT_NE(art[8].find('#'), std::string::npos) << "the letter stays";

    raster_update(r, s, CURSOR_HIDDEN_MS);
    EXPECT_TRUE(r.drawn_rows[4]);
    art = cell_art(r, 6, 4, PC_PALETTE[10], PC_PALETTE[0]);
    // The letter has no ink on these lines, so once the cursor is hidden they are plain background
    // again.
    EXPECT_EQ(art[13], ".........");
    EXPECT_EQ(art[14], ".........");

    // Moved (rows not marked dirty): the old place is drawn without it, the new one with it.
    raster_update(r, s, TEXT_HIDDEN_MS);
    s.cursor_x = 2;
    s.cursor_y = 9;
    // One millisecond later is still frame 16, so both rows are redrawn because of the move and
    // not because of a blink.
    raster_update(r, s, TEXT_HIDDEN_MS + 1);
    EXPECT_TRUE(r.drawn_rows[4]);
    EXPECT_TRUE(r.drawn_rows[9]);
    EXPECT_EQ(cell_art(r, 6, 4, PC_PALETTE[10], PC_PALETTE[0])[13], ".........");
    // The new cell is a blank with attribute 0x07, so the underline is now light grey: the colour
    // comes from the cell under the cursor.
    EXPECT_EQ(cell_art(r, 2, 9, PC_PALETTE[7], PC_PALETTE[0])[14], "#########");

    // Outside the grid it is not drawn and nothing is written outside the pixels.
    s.cursor_x = 80;
    s.cursor_y = 25;
    raster_update(r, s, TEXT_HIDDEN_MS + 2);
    EXPECT_EQ(cell_art(r, 2, 9, PC_PALETTE[7], PC_PALETTE[0])[14], ".........");
}

TEST(Raster, BlinkPhasesFollowTheCardsFrameCount) {
    EXPECT_TRUE(cursor_phase_shown(0));
    EXPECT_TRUE(cursor_phase_shown(114));
    EXPECT_FALSE(cursor_phase_shown(115));
    EXPECT_FALSE(cursor_phase_shown(228));
    EXPECT_TRUE(cursor_phase_shown(229));
    // The text turns at 229 and 458 ms, frames 16 and 32, half as often as the cursor. Its changes
    // therefore fall on changes of the cursor, and one waiting time serves both.
    EXPECT_TRUE(text_phase_shown(228));
    EXPECT_FALSE(text_phase_shown(229));
    EXPECT_FALSE(text_phase_shown(457));
    EXPECT_TRUE(text_phase_shown(458));
    EXPECT_EQ(ms_until_blink_change(0), 115u);
    EXPECT_EQ(ms_until_blink_change(100), 15u);
    // Eight frames last about 114.3 ms, so in whole milliseconds a phase is 115 or 114 long: 0 to
    // 115, then 115 to 229.
    EXPECT_EQ(ms_until_blink_change(115), 114u);
    for (uint32_t ms = 0; ms < 2000; ms += 7) {
        // The wait must be exact: one millisecond before its end the phase is still the old one,
        // at its end the new one. A shorter wait would wake the caller for nothing, a longer one
        // would show the blink late.
        uint32_t next = ms + ms_until_blink_change(ms);
        EXPECT_EQ(cursor_phase_shown(next - 1), cursor_phase_shown(ms)) << ms;
        EXPECT_NE(cursor_phase_shown(next), cursor_phase_shown(ms)) << ms;
    }
}

TEST(Raster, OnlyDirtyRowsAreDrawnAgain) {
    Screen s = blank_screen();
    Raster r;
    raster_update(r, s, BOTH_SHOWN_MS);
    // A new raster holds no picture yet, so the marks do not matter for its first update.
    for (int row = 0; row < SCREEN_ROWS; ++row) EXPECT_TRUE(r.drawn_rows[row]) << "first update draws all";

    // Cells changed without a mark stay as drawn: the raster trusts the marks.
    s.cells[7][0] = {0xDB, 0x0C};
    s.cells[12][0] = {0xDB, 0x0C};
    s.dirty[12] = true;
    raster_update(r, s, BOTH_SHOWN_MS + 1);
    for (int row = 0; row < SCREEN_ROWS; ++row) EXPECT_EQ(r.drawn_rows[row], row == 12) << "row " << row;
    EXPECT_EQ(pixel(r, 4, 7 * CELL_HEIGHT + 8), PC_PALETTE[0]);
    EXPECT_EQ(pixel(r, 4, 12 * CELL_HEIGHT + 8), PC_PALETTE[12]);
    EXPECT_TRUE(s.dirty[12]) << "the marks are the console's to clear";

    s.dirty[12] = false;
    raster_update(r, s, BOTH_SHOWN_MS + 2);
    for (int row = 0; row < SCREEN_ROWS; ++row) EXPECT_FALSE(r.drawn_rows[row]) << "row " << row;

    // A full redraw ignores the marks, and so it brings in the change in row 7 that the updates
    // passed over.
    raster_redraw(r, s, BOTH_SHOWN_MS + 3);
    EXPECT_EQ(pixel(r, 4, 7 * CELL_HEIGHT + 8), PC_PALETTE[12]);
    for (int row = 0; row < SCREEN_ROWS; ++row) EXPECT_TRUE(r.drawn_rows[row]) << "row " << row;
}

// The columns each row's last update drew, as "row:first-last" for the rows drawn.
std::vector<std::string> drawn(const Raster& r) {
    std::vector<std::string> out;
    for (int row = 0; row < SCREEN_ROWS; ++row) {
        const ColumnSpan& span = r.drawn_columns[row];
        // An empty span has first > last, and drawn_rows must agree with it. The check sits in
        // this helper so that each use of it tests the rule again.
        EXPECT_EQ(r.drawn_rows[row], span.first <= span.last) << "row " << row;
        if (span.first <= span.last)
            out.push_back(std::to_string(row) + ":" + std::to_string(span.first) + "-" + std::to_string(span.last));
    }
    return out;
}

TEST(Raster, OnlyTheCellsThatChangeAreDrawn) {
    Screen s = blank_screen();
    s.cells[3][5] = {0xDB, 0x8C};  // blinking
    s.cells[3][70] = {0xDB, 0x8C};
    s.cursor_x = 10;
    s.cursor_y = 6;
    Raster r;
    raster_update(r, s, BOTH_SHOWN_MS);
    EXPECT_EQ(drawn(r).size(), 25u) << "the first update draws every row";
    // The raster leaves the marks alone, so the test clears them as the console would. Otherwise a
    // later update could look at rows for an old reason.
    for (bool& d : s.dirty) d = false;

    // The clock's second: one digit of the status row changes, the rest of the row is marked too.
    s.cells[24][76] = {'7', 0x30};
    s.dirty[24] = true;
    // The mark only says where to look. The cells of the row are compared with those last drawn,
    // and the span shrinks to the one that differs: 24:76-76.
    raster_update(r, s, BOTH_SHOWN_MS + 1);
    EXPECT_EQ(drawn(r), std::vector<std::string>{"24:76-76"});
    EXPECT_EQ(pixel(r, 76 * CELL_WIDTH + 4, 24 * CELL_HEIGHT + 15), PC_PALETTE[3]);

    // A row marked whose cells are all as drawn draws nothing.
    raster_update(r, s, BOTH_SHOWN_MS + 2);
    EXPECT_TRUE(drawn(r).empty());
    s.dirty[24] = false;

    // The cursor's blink draws its cell alone, and so does its move: the cell left and the one
    // entered.
    raster_update(r, s, CURSOR_HIDDEN_MS);
    EXPECT_EQ(drawn(r), std::vector<std::string>{"6:10-10"});
    s.cursor_x = 12;
    raster_update(r, s, CURSOR_HIDDEN_MS + 1);
    EXPECT_TRUE(drawn(r).empty()) << "hidden: moving it changes no dot";
    raster_update(r, s, TEXT_HIDDEN_MS);
    // A row has a single span, from its first changed cell to its last. Columns 5 and 70 blink, so
    // the unchanged cells between them are drawn along, and must come out as they were.
    EXPECT_EQ(drawn(r), (std::vector<std::string>{"3:5-70", "6:12-12"}))
        << "the blinking cells' phase and the cursor shown again";
    EXPECT_EQ(pixel(r, 5 * CELL_WIDTH + 4, 3 * CELL_HEIGHT + 8), PC_PALETTE[0]);
    EXPECT_EQ(pixel(r, 30 * CELL_WIDTH + 4, 3 * CELL_HEIGHT + 8), PC_PALETTE[0]);
    EXPECT_EQ(pixel(r, 12 * CELL_WIDTH + 4, 6 * CELL_HEIGHT + 13), PC_PALETTE[7]);
}

TEST(Raster, PlacesThePictureWholeOrFillingWithBars) {
    struct Case {
        int width, height;
        Placement whole, filling;
    };
    // For 1500 x 850 the largest whole factor is 2: 1440 x 800, with bars of (1500 - 1440) / 2 =
    // 30 and (850 - 800) / 2 = 25. Filling takes the full width and 1500 * 400 / 720 = 833 lines,
    // rounded down, and the odd line left over goes below: (850 - 833) / 2 = 8. Where not even
    // factor 1 fits, as in 700 x 500, both give the same shrunken picture. An empty window gives
    // an empty placement.
    const Case cases[] = {
        {720, 400, {0, 0, 720, 400}, {0, 0, 720, 400}},
        {1440, 800, {0, 0, 1440, 800}, {0, 0, 1440, 800}},
        {1500, 850, {30, 25, 1440, 800}, {0, 8, 1500, 833}},
        {4000, 3000, {200, 500, 3600, 2000}, {0, 389, 4000, 2222}},
        {1600, 1000, {80, 100, 1440, 800}, {0, 56, 1600, 888}},
        {1920, 1080, {240, 140, 1440, 800}, {0, 7, 1920, 1066}},
        {800, 1800, {40, 700, 720, 400}, {0, 678, 800, 444}},  // tall: bars above and below
        {2000, 400, {640, 0, 720, 400}, {640, 0, 720, 400}},   // wide: bars at the sides
        {360, 200, {0, 0, 360, 200}, {0, 0, 360, 200}},        // smaller than the picture: its shape
        {700, 500, {0, 56, 700, 388}, {0, 56, 700, 388}},
        {0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        for (bool whole : {true, false}) {
            Placement p = whole ? place_whole(c.width, c.height) : place_filling(c.width, c.height);
            const Placement& want = whole ? c.whole : c.filling;
            EXPECT_EQ((std::vector<int>{p.x, p.y, p.width, p.height}),
                      (std::vector<int>{want.x, want.y, want.width, want.height}))
                << c.width << "x" << c.height << (whole ? " whole" : " filling");
        }
    }
}

// Every window pixel of the placement has the colour of its nearest dot, and the cells' window
// rectangles hold exactly the pixels whose dots are theirs.
TEST(Raster, ScalesEveryPixelFromItsNearestDot) {
    Screen s = blank_screen();
    for (int row = 0; row < SCREEN_ROWS; ++row)
        for (int column = 0; column < SCREEN_COLUMNS; ++column)
            s.cells[row][column] = {static_cast<uint8_t>('A' + (row + column) % 26),
                                    static_cast<uint8_t>(1 + column % 15)};
    Raster r;
    raster_redraw(r, s, CURSOR_HIDDEN_MS);
    // The sizes cover an exact doubling, uneven enlarging, and a window of 500 x 300, in which the
    // picture has to lose dots.
    for (Placement p :
         {place_whole(1500, 850), place_filling(1024, 768), place_filling(1000, 555), place_whole(500, 300)}) {
        SCOPED_TRACE(std::to_string(p.width) + "x" + std::to_string(p.height));
        // The window reaches 3 pixels past the picture on the right and 2 below. It is filled with
        // a value that is not in the palette, so a write outside the placement is counted as
        // wrong.
        int width = p.x + p.width + 3, height = p.y + p.height + 2;
        std::vector<uint32_t> window(static_cast<size_t>(width) * height, 0x123456);
        // The target is the picture's top left pixel, not the window's, while the step from line
        // to line is the full window width.
        scale_into(r, make_scaler(p), p, window.data() + static_cast<size_t>(p.y) * width + p.x, width);
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                bool in = x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height;
                uint32_t want = 0x123456;
                if (in) {
                    // The division rounds down. At width 1440, offsets 0 and 1 both show dot 0 and
                    // offset 2 shows dot 1. At width 500, offsets 2 and 3 give 2.88 and 4.32, so
                    // dots 2 and 4 are shown and dot 3 is left out.
                    int dot = (x - p.x) * RASTER_WIDTH / p.width, line = (y - p.y) * RASTER_HEIGHT / p.height;
                    want = pixel(r, dot, line);
                }
                // Wrong pixels are counted, not reported one by one: a slip in the scaling would
                // otherwise print a failure for a great part of the window.
                wrong += window[static_cast<size_t>(y) * width + x] != want;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels not of their nearest dot (or written outside the picture)";
        for (int row : {0, 11, 24}) {
            for (int column : {0, 1, 40, 79}) {
                PixelRect cell = cells_in_window(p, row, column, column);
                // These go back from a window pixel to its cell by the same rounding as the
                // scaling, so they judge the rectangles independently of how cells_in_window works
                // them out.
                auto dot_column = [&](int x) { return (x - p.x) * RASTER_WIDTH / p.width / CELL_WIDTH; };
                auto dot_row = [&](int y) { return (y - p.y) * RASTER_HEIGHT / p.height / CELL_HEIGHT; };
                EXPECT_EQ(dot_column(cell.x), column);
                EXPECT_EQ(dot_column(cell.x + cell.width - 1), column);
                // The pixel just outside must belong to the neighbour. A rectangle too small would
                // leave old pixels at the cell's edge, one too large would reach into the next
                // cell. The outermost cells have no neighbour on that side.
                if (column > 0) {
                    EXPECT_EQ(dot_column(cell.x - 1), column - 1);
                }
                if (column < 79) {
                    EXPECT_EQ(dot_column(cell.x + cell.width), column + 1);
                }
                EXPECT_EQ(dot_row(cell.y), row);
                EXPECT_EQ(dot_row(cell.y + cell.height - 1), row);
                if (row < 24) {
                    EXPECT_EQ(dot_row(cell.y + cell.height), row + 1);
                }
            }
        }
    }
}

TEST(Raster, DrawnAreasAreTheChangedCellsJoinedDownwards) {
    Screen s = blank_screen();
    s.cursor_x = -1;  // no cursor
    Raster r;
    raster_update(r, s, BOTH_SHOWN_MS);
    for (bool& d : s.dirty) d = false;
    // At twice the size a cell is 18 x 32 window pixels, and the picture starts at (30, 25).
    Placement twice{30, 25, 1440, 800};
    std::vector<PixelRect> all = drawn_areas(r, twice);
    ASSERT_EQ(all.size(), 1u) << "every row alike: one rectangle";
    EXPECT_EQ((std::vector<int>{all[0].x, all[0].y, all[0].width, all[0].height}),
              (std::vector<int>{30, 25, 1440, 800}));

    // Column 11 is left alone: each row's span still runs from 10 to 12, and the three equal spans
    // lie under one another, so they can join. Row 9 is apart from them and keeps its own
    // rectangle.
    for (int row : {2, 3, 4}) s.cells[row][10] = s.cells[row][12] = {'x', 0x07};
    s.cells[9][0] = {'y', 0x07};
    for (int row : {2, 3, 4, 9}) s.dirty[row] = true;
    raster_update(r, s, BOTH_SHOWN_MS + 1);
    std::vector<PixelRect> areas = drawn_areas(r, twice);
    ASSERT_EQ(areas.size(), 2u);
    // In numbers: x = 210, y = 89, 54 wide and 96 high.
    EXPECT_EQ((std::vector<int>{areas[0].x, areas[0].y, areas[0].width, areas[0].height}),
              (std::vector<int>{30 + 10 * 18, 25 + 2 * 32, 3 * 18, 3 * 32}))
        << "columns 10 to 12 of rows 2 to 4";
    EXPECT_EQ((std::vector<int>{areas[1].x, areas[1].y, areas[1].width, areas[1].height}),
              (std::vector<int>{30, 25 + 9 * 32, 18, 32}));
}

TEST(Raster, EveryCodeOfTheCodePageHasItsGlyph) {
    // Each printable code shows some ink (the blank, NUL and 0xFF show none); no two of the
    // visibly different codes 0x01..0xFE share one picture.
    std::vector<std::vector<std::string>> pictures;
    for (int code = 0; code < 256; ++code) {
        Screen s = blank_screen();
        // The cell is far from the cursor's corner, so the underline cannot pass for ink of the
        // glyph.
        s.cells[0][0] = {static_cast<uint8_t>(code), 0x0F};
        Raster r;
        raster_update(r, s, BOTH_SHOWN_MS);
        std::vector<std::string> art = cell_art(r, 0, 0, PC_PALETTE[15], PC_PALETTE[0]);
        bool ink = false;
        for (const std::string& line : art) ink = ink || line.find('#') != std::string::npos;
        bool blank = code == 0 || code == 0x20 || code == 0xFF;
        EXPECT_EQ(ink, !blank) << "code " << code;
        // The blank codes share one empty picture and are kept out of the list. Each other code is
        // compared with those before it, which covers every pair once.
        if (!blank) {
            for (size_t other = 0; other < pictures.size(); ++other)
                EXPECT_NE(pictures[other], art) << "code " << code << " looks like another";
            pictures.push_back(art);
        }
    }
}

}  // namespace
}  // namespace morvel

namespace morvel {
namespace {

TEST(Teletype, WritesAtTheCursorWrapsAndScrollsTheWholeScreen) {
    Screen s = blank_screen();
    s.cursor_x = 0;
    s.cursor_y = 0;
    // With the marks cleared, the check of rows 0 to 2 below shows that writing marks the rows it
    // touches and leaves the next one unmarked.
    for (bool& d : s.dirty) d = false;
    // The newline goes to column 0 of the next row, so 'c' lands at [1][0] and 'd' at [1][1]. The
    // return goes to column 0 of the same row, where 'E' replaces 'c' and leaves the cursor at (1,
    // 1).
    teletype_write(s, "ab\ncd\rE", 0x07);
    EXPECT_EQ(s.cells[0][0].ch, 'a');
    EXPECT_EQ(s.cells[0][1].ch, 'b');
    EXPECT_EQ(s.cells[1][0].ch, 'E') << "return goes back to the row's start";
    EXPECT_EQ(s.cells[1][1].ch, 'd');
    EXPECT_EQ(s.cursor_x, 1);
    EXPECT_EQ(s.cursor_y, 1);
    EXPECT_TRUE(s.dirty[0] && s.dirty[1] && !s.dirty[2]);

    s.cursor_x = 79;
    s.cursor_y = 24;
    s.cells[24][0] = {'z', 0x07};
    // 'X' fills the last cell of the last row. There is no row below to wrap to, so all rows move
    // up by one: 'X' and 'z' end in row 23, the old row 0 is lost, and 'Y' starts the fresh row
    // 24.
    teletype_write(s, "XY", 0x09);
    EXPECT_EQ(s.cells[23][79].ch, 'X') << "the screen scrolled up after the row's last cell";
    // A scrolled cell takes its attribute along with its character.
    EXPECT_EQ(s.cells[23][79].attr, 0x09);
    EXPECT_EQ(s.cells[23][0].ch, 'z');
    EXPECT_EQ(s.cells[24][0].ch, 'Y');
    EXPECT_EQ(s.cells[0][0].ch, 'E') << "row 1 moved up to row 0";
    EXPECT_EQ(s.cursor_x, 1);
    EXPECT_EQ(s.cursor_y, 24);
}

}  // namespace
}  // namespace morvel
