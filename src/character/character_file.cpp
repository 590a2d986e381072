// Character files: the listing and loading of saved characters, the safe save at a game's end,
// and the lock that keeps a character out of a second game while it is in play.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "character/character.h"
#include "console/console.h"
#include "files/files.h"

namespace morvel {

namespace {

constexpr const char* CHARACTER_PATTERN = "*.CHR";

// The lock of the character in play, held while the game runs.
FileLock character_lock;

// Reads a whole character file into a record; false with why it is refused, in a few words,
// unless it is a plain file of exactly the record's bytes whose fields lie inside their tables.
bool read_character(const char* file_name, Character& character, std::string& why) {
    // Never through a link: what is read is the file a save replaces. A FIFO or a device named
    // like a character file does not hang the game.
    FileResult opened = FILE_DONE;
    std::FILE* file = open_plain_file(file_name, REFUSE_LINKS, opened);
    if (file == nullptr) {
        why = opened == FILE_DENIED      ? "it may not be read"
              : opened == FILE_MISSING   ? "it cannot be found"
              : opened == FILE_LINK      ? "it is a link"
              : opened == FILE_NOT_PLAIN ? "it is not a plain file"
                                         : "it cannot be opened";
        return false;
    }
    uint8_t buffer[CHARACTER_SIZE + 1];
    size_t count = 0;
    bool failed = false;
    while (count < sizeof buffer && !failed) {
        const size_t got = std::fread(buffer + count, 1, sizeof buffer - count, file);
        count += got;
        if (got > 0) continue;
        if (std::ferror(file) != 0 && errno == EINTR) {
            std::clearerr(file);
            continue;
        }
        failed = std::ferror(file) != 0;
        if (!failed) break;
    }
    std::fclose(file);
    if (failed) {
        why = "it cannot be read";
        return false;
    }
    if (count != CHARACTER_SIZE) {
        const std::string size = std::to_string(CHARACTER_SIZE);
        why = count > CHARACTER_SIZE ? "it holds more than " + size + " bytes"
                                     : "it holds " + std::to_string(count) + " bytes, not " + size;
        return false;
    }
    Character read;
    character_from_bytes(buffer, read);
    if (!character_in_range(read)) {
        why = "its race, order, rank or map is unknown";
        return false;
    }
    character = read;
    return true;
}

// Why the lock at path cannot be had, to follow "The character cannot be locked: ".
std::string lock_failure(const std::string& path, FileResult result) {
    switch (result) {
        case FILE_LINK: return path + " is a link";
        case FILE_NOT_PLAIN: return path + " is not a plain file";
        case FILE_DENIED: return path + " may not be opened";
        case FILE_NO_LOCKS: return "this file system keeps no locks";
        case FILE_FULL: return "the disk is full";
        case FILE_MISSING: return "the directory cannot be found";
        default: return "the file system refuses it";
    }
}

bool same_file_name(const char* a, const char* b) {
    char first[FILE_NAME_SIZE];
    char second[FILE_NAME_SIZE];
    character_file_name(a, first);
    character_file_name(b, second);
    return std::strcmp(first, second) == 0;
}

void put_refusal(const std::string& why) {
    std::string line = "Not a character this game can load: " + why + ".\n";
    put_text(line.c_str(), LIGHT_RED);
}

}  // namespace

const char* const IN_PLAY_TEXT = "A character of that file name is in play in another game.\n";

std::string character_file_on_disk(const char* name) {
    char file_name[FILE_NAME_SIZE];
    character_file_name(name, file_name);
    std::string found;
    std::vector<DirectoryEntry> entries;
    list_directory(".", entries);
    for (const DirectoryEntry& entry : entries) {
        if (entry.name == file_name) return entry.name;
        if (same_text_any_case(entry.name, file_name) && (found.empty() || entry.name < found)) found = entry.name;
    }
    return found;
}

int lock_character(const char* name, std::string& refusal) {
    unlock_character();
    char file_name[FILE_NAME_SIZE];
    character_file_name(name, file_name);
    const std::string path = std::string(".") + file_name + ".lock";
    const FileResult taken = take_lock(path, character_lock);
    if (taken == FILE_DONE) return 0;
    refusal = taken == FILE_HELD ? std::string(IN_PLAY_TEXT)
                                 : "The character cannot be locked: " + lock_failure(path, taken) + ".\n";
    return -1;
}

void unlock_character() { release_lock(character_lock); }

void remove_save_leftovers() { remove_replace_leftovers(".", ".CHR"); }

int load_character(Character& character) {
    if (find_first_file(CHARACTER_PATTERN, ANY_ENTRY) != 0) {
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
    if (k < 1 || k >= n) return -1;

    if (find_first_file(CHARACTER_PATTERN, ANY_ENTRY) != 0) return -1;
    for (int i = 1; i < k; ++i) {
        if (find_next_file() != 0) return -1;
    }
    char line[FOUND_NAME_SIZE + 16];
    std::snprintf(line, sizeof line, "\nLOADiNG... %s\n", found_name);
    put_text(line, WHITE);

    Character first;
    std::string why;
    if (!read_character(found_name, first, why)) {
        put_refusal(why);
        return -1;
    }
    // The record played is the one read once the lock is held: the one read before may be an old
    // one that a game in play is about to replace.
    std::string refusal;
    if (lock_character(first.name, refusal) != 0) {
        put_text(refusal.c_str(), LIGHT_RED);
        return -1;
    }
    Character loaded;
    if (!read_character(found_name, loaded, why) || !same_file_name(first.name, loaded.name)) {
        unlock_character();
        put_refusal(why.empty() ? "it changed while it was loaded" : why);
        return -1;
    }
    character = loaded;
    beep();
    return 0;
}

int save_character(const Character& character) {
    char file_name[FILE_NAME_SIZE];
    character_file_name(character.name, file_name);
    // A file of the character's file name in another case is the one replaced, under its own name.
    std::string target = character_file_on_disk(character.name);
    if (target.empty()) target = file_name;
    uint8_t bytes[CHARACTER_SIZE];
    character_to_bytes(character, bytes);
    return replace_file(target, bytes, CHARACTER_SIZE) == FILE_DONE ? 0 : -1;
}

}  // namespace morvel
