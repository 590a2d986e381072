// Character files: the listing and loading of saved characters, and the safe save at a game's end.
#include <cstdio>
#include <unistd.h>

#include "console/console.h"
#include "shell/shell.h"

namespace morvel {

namespace {

// Both searches in load_character use this pattern and mask, so the number typed counts through
// the same selection that was listed.
constexpr const char* CHARACTER_PATTERN = "*.CHR";
constexpr uint8_t ALL_ENTRIES = 0x3F;

// Reads a whole character file; false unless it holds exactly the record's bytes.
bool read_record(const char* file_name, uint8_t bytes[CHARACTER_SIZE]) {
    std::FILE* file = std::fopen(file_name, "rb");
    if (file == nullptr) return false;
    // One byte more than a record, so a longer file gives a count of CHARACTER_SIZE + 1 and is
    // refused, not cut to fit.
    uint8_t buffer[CHARACTER_SIZE + 1];
    size_t count = std::fread(buffer, 1, sizeof buffer, file);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || count != CHARACTER_SIZE) return false;
    for (int i = 0; i < CHARACTER_SIZE; ++i) bytes[i] = buffer[i];
    return true;
}

}  // namespace

// Returns 0 with the character replaced, or -1 with it untouched, since the record is decoded and
// range-checked in a local copy first.
int load_character(Character& character) {
    if (find_first_file(CHARACTER_PATTERN, ALL_ENTRIES) != 0) {
        put_text("\nNo Existing Characters Found.\n\n", LIGHT_RED);
        return -1;
    }
    put_text("\nEXISTING CHARACTERS:", LIGHT_RED);
    int n = 1;
    do {
        char line[FOUND_NAME_SIZE + 16];
        std::snprintf(line, sizeof line, "\n%2d: %s", n, found_name);
        put_text(line, LIGHT_GREEN);
        ++n;
    } while (find_next_file() == 0);

    put_text("\n\nEnter Number: ", YELLOW);
    int k = read_number();
    // n is one past the last number shown: with three files it is 4, so 1 to 3 pass.
    if (k < 1 || k >= n) return -1;

    if (find_first_file(CHARACTER_PATTERN, ALL_ENTRIES) != 0) return -1;
    // The first search already stands on file 1, so k = 3 takes two steps and leaves the third
    // name in found_name.
    for (int i = 1; i < k; ++i) {
        if (find_next_file() != 0) return -1;
    }
    char line[FOUND_NAME_SIZE + 16];
    std::snprintf(line, sizeof line, "\nLOADiNG... %s\n", found_name);
    put_text(line, WHITE);

    uint8_t bytes[CHARACTER_SIZE];
    if (!read_record(found_name, bytes)) return -1;
    Character loaded;
    character_from_bytes(bytes, loaded);
    if (!character_in_range(loaded)) return -1;
    character = loaded;
    beep();
    return 0;
}

// Writes the record under a temporary name and renames it over the real one, so a failed write
// leaves an earlier save as it was. Returns 0, or -1 on failure.
int save_character(const Character& character) {
    char file_name[13];
    character_file_name(character.name, file_name);
    char temporary[24];
    std::snprintf(temporary, sizeof temporary, "%s.tmp", file_name);

    uint8_t bytes[CHARACTER_SIZE];
    character_to_bytes(character, bytes);
    std::FILE* file = std::fopen(temporary, "wb");
    if (file == nullptr) return -1;
    bool written = std::fwrite(bytes, 1, CHARACTER_SIZE, file) == CHARACTER_SIZE;
    // The data must reach the disk before the rename, or a crash could leave the real name on an
    // incomplete file.
    written = written && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // fclose stands first in the condition so that the file is closed even when an earlier step
    // failed.
    written = std::fclose(file) == 0 && written;
    if (!written || std::rename(temporary, file_name) != 0) {
        std::remove(temporary);
        return -1;
    }
    return 0;
}

}  // namespace morvel
