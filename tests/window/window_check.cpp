// window-check: what the end-to-end test of morvel-window compares its window and speaker with.
//   window-check picture DUMP OUT.ppm         the last screen of a morvel-script --attrs dump
//                                             through the raster, as a PPM image
//   window-check compare DUMP SHOT.ppm DIFF.ppm [whole|filling] [clock]
//                                             the screenshot of a window of any size against
//                                             that picture scaled as the window places it (the
//                                             largest whole multiple, or filling the screen for
//                                             full screen) with black bars, leaving out the
//                                             cursor's cell (it blinks) and the clock (real time
//                                             in the window); with `clock`, the clock's cells
//                                             must show a clock (black on cyan); exit 1 when
//                                             they differ
//   window-check clock-ran SHOT1.ppm SHOT2.ppm [whole|filling]
//                                             the clock's cells differ between two screenshots
//   window-check tones RAW                    the notes of a recording (16-bit, one channel,
//                                             44100 Hz), one "HZ MS" line each
//   window-check close WINDOW                 asks the X window to close, as a window manager's
//                                             close button does (WM_DELETE_WINDOW)
//   window-check wm                           waits up to five seconds for a window manager on
//                                             the display (_NET_SUPPORTING_WM_CHECK on the root)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/raster/raster.h"

namespace {

using morvel::CELL_HEIGHT;
using morvel::CELL_WIDTH;
using morvel::RASTER_HEIGHT;
using morvel::RASTER_WIDTH;

// Returns false only when the file cannot be opened; an empty file gives an empty string and true,
// and the callers find the lack of content themselves.
bool read_file(const char* path, std::string& out) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// Takes capital letters only; a lower-case digit gives -1, which parse_last_screen reports as a
// bad attribute.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The last screen of a dump with attributes: 25 rows of text, 25 of hex pairs, the cursor line.
bool parse_last_screen(const std::string& dump, morvel::Screen& s, std::string& error) {
    // Searching from the end picks the last screen, however many the dump holds.
    size_t start = dump.rfind("--- screen ");
    if (start == std::string::npos) {
        error = "no screen in the dump";
        return false;
    }
    std::istringstream in(dump.substr(start));
    std::string line;
    // Steps over the marker's own line, so that the next line read is row 0.
    std::getline(in, line);
    for (int row = 0; row < morvel::SCREEN_ROWS; ++row) {
        // A dump that ends early is not reported here: the stream stays failed, so the first read
        // of the attribute rows fails too and gives the error.
        if (!std::getline(in, line)) break;
        size_t at = 0;
        // A text row may be shorter than the screen; the cells past its end keep the character
        // they had in s.
        for (int column = 0; column < morvel::SCREEN_COLUMNS && at < line.size(); ++column) {
            uint32_t code_point = 0;
            int ch = morvel::decode_utf8(line, at, code_point) ? morvel::unicode_to_cp437(code_point) : -1;
            if (ch < 0) ++at;
            s.cells[row][column].ch = ch < 0 ? uint8_t{'?'} : static_cast<uint8_t>(ch);
        }
    }
    for (int row = 0; row < morvel::SCREEN_ROWS; ++row) {
        // Each cell takes two hex digits, so this length check is what keeps the indexing below
        // inside the line.
        if (!std::getline(in, line) || line.size() < 2 * morvel::SCREEN_COLUMNS) {
            error = "the dump has no attributes (morvel-script --attrs)";
            return false;
        }
        for (int column = 0; column < morvel::SCREEN_COLUMNS; ++column) {
            int high = hex_digit(line[2 * column]), low = hex_digit(line[2 * column + 1]);
            if (high < 0 || low < 0) {
                error = "a bad attribute in the dump";
                return false;
            }
            // The first digit is the background and the second the foreground: "30" gives 0x30,
            // black on cyan.
            s.cells[row][column].attr = static_cast<uint8_t>(high << 4 | low);
        }
    }
    int x = 0, y = 0;
    // Both numbers must be read, since compare uses them to find the cell to leave out.
    if (!std::getline(in, line) || std::sscanf(line.c_str(), "--- cursor at column %d, row %d", &x, &y) != 2) {
        error = "no cursor line in the dump";
        return false;
    }
    s.cursor_x = static_cast<int16_t>(x);
    s.cursor_y = static_cast<int16_t>(y);
    return true;
}

// Fills both the raster and the screen; compare still needs the screen afterwards for its cursor
// position.
bool load_picture(const char* dump_path, morvel::Raster& raster, morvel::Screen& s) {
    std::string dump, error;
    if (!read_file(dump_path, dump)) {
        std::fprintf(stderr, "window-check: cannot read %s\n", dump_path);
        return false;
    }
    if (!parse_last_screen(dump, s, error)) {
        std::fprintf(stderr, "window-check: %s: %s\n", dump_path, error.c_str());
        return false;
    }
    morvel::raster_redraw(raster, s, 0);  // time 0: the cursor shown
    return true;
}

bool write_ppm(const char* path, const std::vector<uint32_t>& pixels, int width, int height) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (uint32_t p : pixels) {
        // Each word is 0x00RRGGBB, so the casts keep one channel each and the top byte is dropped:
        // 0xFF0000 is written as FF 00 00.
        char rgb[3] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
        out.write(rgb, 3);
    }
    // A file that could not be opened also ends here as false, because the failed stream ignores
    // the writes.
    return static_cast<bool>(out);
}

// A binary PPM (P6, maxval 255) as 0x00RRGGBB words.
bool read_ppm(const char* path, std::vector<uint32_t>& pixels, int& width, int& height) {
    std::string data;
    if (!read_file(path, data) || data.compare(0, 2, "P6") != 0) return false;
    size_t at = 2;
    int fields[3] = {};
    // Reads width, height and maximum value in that order, passing over blanks and # comments
    // before each. A field without digits stays 0 and is refused by the check below.
    for (int& field : fields) {
        // The cast matters because std::isspace is undefined for the negative values a plain char
        // can have.
        while (at < data.size() && (std::isspace(static_cast<unsigned char>(data[at])) || data[at] == '#')) {
            if (data[at] == '#') {
                while (at < data.size() && data[at] != '\n') ++at;
            } else {
                ++at;
            }
        }
        while (at < data.size() && std::isdigit(static_cast<unsigned char>(data[at])))
            field = field * 10 + (data[at++] - '0');
    }
    // Exactly one byte is skipped, since the first pixel byte may itself have the value of a
    // blank.
    ++at;  // the one blank after the maximum value
    width = fields[0];
    height = fields[1];
    // The product is taken in size_t so that a large picture does not overflow int. Bytes after
    // the last pixel are allowed.
    if (fields[2] != 255 || width <= 0 || height <= 0 || data.size() < at + static_cast<size_t>(width) * height * 3)
        return false;
    pixels.resize(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Going through unsigned char keeps a byte of 0x80 or more from being sign-extended, which
        // would set the bits of the other channels.
        auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(data[at + 3 * i + k])); };
        pixels[i] = byte(0) << 16 | byte(1) << 8 | byte(2);
    }
    return true;
}

// Exit code 2 means here, as in the other commands, that the work could not be done; 1 is kept for
// a check that ran and failed.
int picture(const char* dump_path, const char* out_path) {
    morvel::Raster raster;
    morvel::Screen s;
    if (!load_picture(dump_path, raster, s)) return 2;
    return write_ppm(out_path, raster.pixels, RASTER_WIDTH, RASTER_HEIGHT) ? 0 : 2;
}

// The picture's place in a screenshot of a window of that size.
bool place(const char* how, int width, int height, morvel::Placement& placement) {
    if (std::strcmp(how, "whole") == 0) {
        placement = morvel::place_whole(width, height);
    } else if (std::strcmp(how, "filling") == 0) {
        placement = morvel::place_filling(width, height);
    } else {
        std::fprintf(stderr, "window-check: the picture is placed whole or filling, not %s\n", how);
        return false;
    }
    return true;
}

// The right and bottom edges are outside: with x 10 and width 8, columns 10 to 17 are inside.
bool inside(const morvel::PixelRect& r, int x, int y) {
    return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
}

// The last column is counted in, as the cursor's one-cell call in compare shows, so the clock
// takes nine cells.
morvel::PixelRect clock_cells(const morvel::Placement& placement) {
    return morvel::cells_in_window(placement, morvel::STATUS_ROW, morvel::CLOCK_COLUMN, morvel::CLOCK_COLUMN + 8);
}

bool read_shot(const char* path, std::vector<uint32_t>& shot, int& width, int& height) {
    if (read_ppm(path, shot, width, height)) return true;
    std::fprintf(stderr, "window-check: %s is not a PPM image of 8-bit channels\n", path);
    return false;
}

// Builds the expected window in memory, then walks the screenshot once, sorting each pixel into
// clock, cursor, equal or different, and painting the difference picture as it goes. Pixels that
// differ are judged before the clock, so a wrong picture is reported first.
int compare(const char* dump_path, const char* shot_path, const char* diff_path, const char* how, bool clock_wanted) {
    morvel::Raster raster;
    morvel::Screen s;
    if (!load_picture(dump_path, raster, s)) return 2;
    std::vector<uint32_t> shot;
    int width = 0, height = 0;
    if (!read_shot(shot_path, shot, width, height)) return 2;
    morvel::Placement placement;
    if (!place(how, width, height, placement)) return 2;
    std::printf("the picture is %dx%d at (%d, %d) in the window of %dx%d\n", placement.width, placement.height,
                placement.x, placement.y, width, height);
    // The window as it should be: black, and the picture scaled into its place.
    std::vector<uint32_t> expected(shot.size(), 0);
    // Writing starts at the picture's top left corner, and the last argument is the window's
    // width, so that each picture row lands one window row below the one before. What is not
    // written stays black as the bars.
    morvel::scale_into(raster, morvel::make_scaler(placement), placement,
                       expected.data() + static_cast<size_t>(placement.y) * width + placement.x, width);
    morvel::PixelRect cursor = morvel::cells_in_window(placement, s.cursor_y, s.cursor_x, s.cursor_x);
    morvel::PixelRect clock = clock_cells(placement);
    std::vector<uint32_t> diff(shot.size(), 0);
    int differing = 0, first_x = -1, first_y = -1;
    long clock_ink = 0, clock_paper = 0, clock_other = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t i = static_cast<size_t>(y) * width + x;
            // The clock is tested before the cursor, so a cursor standing in the clock's cells
            // does not take pixels from the clock's counts. Both areas are dark blue in the
            // difference picture.
            if (inside(clock, x, y)) {
                diff[i] = 0x000040;
                uint32_t p = shot[i];
                (p == morvel::PC_PALETTE[0] ? clock_ink : p == morvel::PC_PALETTE[3] ? clock_paper : clock_other)++;
                continue;
            }
            if (inside(cursor, x, y)) {
                diff[i] = 0x000040;
                continue;
            }
            if (shot[i] == expected[i]) {
                // Equal pixels are shown at a quarter of their brightness so that the red ones
                // stand out. The mask removes the bits shifted in from the next channel: 0xAAAAAA
                // becomes 0x2AAAAA and then 0x2A2A2A.
                diff[i] = (expected[i] >> 2) & 0x3F3F3F;
                continue;
            }
            diff[i] = 0xFF0000;
            // The walk goes row by row, so the first pixel kept is the leftmost one of the topmost
            // row that differs.
            if (differing++ == 0) {
                first_x = x;
                first_y = y;
            }
        }
    }
    // Written before the verdict, so the difference picture is there on success as well.
    write_ppm(diff_path, diff, width, height);
    if (differing != 0) {
        size_t first = static_cast<size_t>(first_y) * width + first_x;
        bool in_picture = inside(placement, first_x, first_y);
        // Takes the window pixel back to a raster pixel and then to a cell. In a picture at twice
        // the raster's size, an offset of 100 is raster pixel 50, which is divided by CELL_WIDTH.
        // A pixel in the black bars gives -1.
        int column = in_picture ? (first_x - placement.x) * RASTER_WIDTH / placement.width / CELL_WIDTH : -1;
        int row = in_picture ? (first_y - placement.y) * RASTER_HEIGHT / placement.height / CELL_HEIGHT : -1;
        std::printf("%d pixels differ, the first at (%d, %d) in cell (%d, %d): window %06X, expected %06X; see %s\n",
                    differing, first_x, first_y, column, row, shot[first], expected[first], diff_path);
        return 1;
    }
    // Both colours must be present and no other: cells all in cyan have no digits and fail.
    // Without `clock`, the counts are not looked at.
    if (clock_wanted && (clock_ink == 0 || clock_paper == 0 || clock_other != 0)) {
        std::printf("no clock in its cells: %ld black, %ld cyan and %ld other pixels\n", clock_ink, clock_paper,
                    clock_other);
        return 1;
    }
    std::puts(clock_wanted ? "the window shows the headless screen, pixel for pixel, and the clock"
                           : "the window shows the headless screen, pixel for pixel");
    return 0;
}

int clock_ran(const char* first_path, const char* second_path, const char* how) {
    std::vector<uint32_t> first, second;
    int width = 0, height = 0, width2 = 0, height2 = 0;
    if (!read_shot(first_path, first, width, height) || !read_shot(second_path, second, width2, height2)) return 2;
    morvel::Placement placement;
    if (!place(how, width, height, placement)) return 2;
    // The loop below uses one index for both pictures, so unequal sizes have to stop here.
    if (width != width2 || height != height2) {
        std::printf("the screenshots are %dx%d and %dx%d\n", width, height, width2, height2);
        return 1;
    }
    morvel::PixelRect clock = clock_cells(placement);
    // One changed pixel is enough; what the cells show is not checked here, only by compare with
    // `clock`.
    for (int y = clock.y; y < clock.y + clock.height; ++y)
        for (int x = clock.x; x < clock.x + clock.width; ++x)
            if (first[static_cast<size_t>(y) * width + x] != second[static_cast<size_t>(y) * width + x]) {
                std::puts("the clock ran");
                return 0;
            }
    std::puts("the clock stood still between the two screenshots");
    return 1;
}

// The notes: runs of sound between silences, each with the frequency of its sign changes.
int tones(const char* raw_path) {
    constexpr int RATE = 44100;
    // 44100 / 500 is 88 samples in whole numbers. A shorter run of zeros counts as part of the
    // note.
    constexpr size_t SILENCE = RATE / 500;  // 2 ms of zeros end a note
    std::string data;
    if (!read_file(raw_path, data)) {
        std::fprintf(stderr, "window-check: cannot read %s\n", raw_path);
        return 2;
    }
    // An odd last byte is left out. The samples are then copied as they lie, so they must be in
    // the byte order of this machine.
    std::vector<int16_t> samples(data.size() / 2);
    std::memcpy(samples.data(), data.data(), samples.size() * 2);
    size_t i = 0;
    while (i < samples.size()) {
        if (samples[i] == 0) {
            ++i;
            continue;
        }
        // end stays one past the last sample that is not zero, so the silence that closes a note
        // is not added to its length.
        size_t start = i, end = i, zeros = 0;
        size_t changes = 0, first_change = 0, last_change = 0;
        for (; i < samples.size() && zeros < SILENCE; ++i) {
            if (samples[i] == 0) {
                ++zeros;
                continue;
            }
            zeros = 0;
            end = i + 1;
            // i > start keeps samples[i - 1] within the note, and so within the array for a note
            // at index 0. Only a direct step from one sign to the other counts, not one with a
            // zero sample between.
            if (i > start && (samples[i] > 0) != (samples[i - 1] > 0) && samples[i - 1] != 0) {
                if (changes++ == 0) first_change = i;
                last_change = i;
            }
        }
        // Two sign changes make one cycle, and n changes enclose n - 1 half cycles: 11 changes
        // over 500 samples give 10 / 2 * 44100 / 500 = 441 Hz. Measuring from the first change to
        // the last keeps cut-off half waves at the ends out of the result. With fewer than two
        // changes there is no span to divide by, and the note is printed as 0 Hz.
        double hz = changes >= 2 ? static_cast<double>(changes - 1) / 2.0 * RATE /
                                       static_cast<double>(last_change - first_change)
                                 : 0.0;
        // A note of 4410 samples is printed as 100 ms.
        std::printf("%ld %ld\n", std::lround(hz), std::lround(static_cast<double>(end - start) * 1000.0 / RATE));
    }
    return 0;
}

int close_window(const char* id_text) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("window-check: no X display\n", stderr);
        return 2;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    // Base 0 lets the window number be given in decimal or, with 0x, in hexadecimal.
    event.xclient.window = static_cast<Window>(std::strtoul(id_text, nullptr, 0));
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes the data count as longs, which is why l[0] and l[1] are filled below.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the X server sends the event to the client that created the window.
    Status sent = XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    // Waits until the server has handled the request before the connection is closed.
    XSync(display, False);
    XCloseDisplay(display);
    // 0 means the message was sent, not that the window has closed; the program decides that
    // itself.
    return sent != 0 ? 0 : 1;
}

int wait_for_window_manager() {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("window-check: no X display\n", stderr);
        return 2;
    }
    Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    bool found = false;
    // 50 tries with 100000 microseconds between them make the five seconds.
    for (int tries = 0; tries < 50 && !found; ++tries) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, left = 0;
        unsigned char* data = nullptr;
        // A property that is not there also gives Success, with a count of 0, so the count has to
        // be tested too.
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type, &format,
                               &count, &left, &data) == Success &&
            count == 1)
            found = true;
        // Done on each try, found or not, since Xlib may allocate data even when the property is
        // empty.
        if (data != nullptr) XFree(data);
        if (!found) usleep(100000);
    }
    XCloseDisplay(display);
    if (!found) std::puts("no window manager came on the display");
    return found ? 0 : 1;
}

}  // namespace

// Each command is tried only with its own number of arguments, which makes the argv entries it
// uses sure to exist. Anything else falls through to the usage text and exit code 2.
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "picture") == 0) return picture(argv[2], argv[3]);
    if (argc >= 5 && argc <= 7 && std::strcmp(argv[1], "compare") == 0) {
        const char* how = "whole";
        bool clock = false;
        // The two options may come in either order. A word other than `clock` is taken as the
        // placement, so a misspelt one is refused later by place().
        for (int i = 5; i < argc; ++i) {
            if (std::strcmp(argv[i], "clock") == 0)
                clock = true;
            else
                how = argv[i];
        }
        return compare(argv[2], argv[3], argv[4], how, clock);
    }
    if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "clock-ran") == 0)
        return clock_ran(argv[2], argv[3], argc == 5 ? argv[4] : "whole");
    if (argc == 3 && std::strcmp(argv[1], "tones") == 0) return tones(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "close") == 0) return close_window(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "wm") == 0) return wait_for_window_manager();
    std::fputs(
        "usage: window-check picture DUMP OUT.ppm | compare DUMP SHOT.ppm DIFF.ppm [whole|filling] [clock] |\n"
        "       clock-ran SHOT1.ppm SHOT2.ppm [whole|filling] | tones RAW | close WINDOW | wm\n",
        stderr);
    return 2;
}
