// The block parser of the world files: the top level, the blocks with their record numbers,
// the commands inside them, and the game's messages of the error codes.
#include <new>
#include <string>

#include "world/parser.h"
#include "world/world.h"

namespace morvel {

namespace {

// One row of the code-to-message table that world_error_message searches. The message decides what
// load_world does: with text it ends the program, with nullptr it goes on to the next file.
struct ErrorSpec {
    int code;
    const char* message;  // nullptr: the game says nothing
};

// The row macro keeps the code and the message and drops the name, so the table follows
// MORVEL_WORLD_ERRORS by itself.
#define MORVEL_WORLD_ERROR_ROW(name, code, message) {name, message},
const ErrorSpec ERRORS[] = {MORVEL_WORLD_ERRORS(MORVEL_WORLD_ERROR_ROW)};
#undef MORVEL_WORLD_ERROR_ROW

// read_block's result when the file ends inside a block that may end there: the file is done.
constexpr int BLOCK_ENDS_FILE = 1;

// A block: its letter, how many records its table has, the error past the last one, and the
// selection field its number sets.
struct BlockSpec {
    // Kept in upper case: the parser folds the letter it read before it compares.
    char letter;
    // Valid numbers run from 0 to records - 1.
    int records;
    int error_past_end;
    // Used inside explanations. read_command puts "an" before words that begin with 'a' or 'i' and
    // "a" before the others, so a word with another leading vowel needs a change there too.
    const char* what;
    // A pointer to member, so that read_block and select_record can set the right field without a
    // switch on the letter.
    int BlockSelection::*index;
};

// "@M", "@!" and "@{" open no numbered block and are handled in parse_world_stream. A letter added
// here must also go into the list of letters in that function's error text.
const BlockSpec BLOCKS[] = {
    {'A', AREAS_PER_MAP, WORLD_AREA_TOO_HIGH, "area", &BlockSelection::area},
    {'V', PERSON_COUNT, WORLD_CANNOT_OPEN, "person", &BlockSelection::person},
    {'I', ITEM_TYPE_COUNT, WORLD_CANNOT_OPEN, "item", &BlockSelection::item_type},
    {'C', MONSTER_COUNT, WORLD_CANNOT_OPEN, "monster", &BlockSelection::monster},
    {'S', SHOP_BLOCKS, WORLD_CANNOT_OPEN, "shop", &BlockSelection::shop},
    {'H', HELP_TOPIC_SLOTS, WORLD_CANNOT_OPEN, "help topic", &BlockSelection::help_topic},
};

// Expects a letter already folded to upper case; nullptr means that no block has it, which
// parse_world_stream turns into an error.
const BlockSpec* find_block(int letter) {
    for (const BlockSpec& block : BLOCKS) {
        if (block.letter == letter) return &block;
    }
    return nullptr;
}

// "#X" for a printable command letter, else the byte described.
std::string command_shown(int c) {
    if (c > 0x20 && c < 0x7F) return std::string("#") + static_cast<char>(c);
    return "'#' followed by " + describe_byte(c);
}

// After '#' in a block: the command's letters, its body, and what it stores.
int read_command(WorldFile& file, const BlockSpec& block, const BlockSelection& selection, int block_index) {
    const int64_t hash_at = world_byte_offset(file);
    // The tools' trace takes the place now, while the buffer still holds the bytes before it.
    const WorldPlace hash = file.trace != nullptr ? world_place(file, hash_at) : WorldPlace{};
    // Folded before the lookup, so "#n" and "#N" find the same command.
    const int first = fold_letter(read_world_byte(file));
    if (first < 0) return world_fail(file, WORLD_UNEXPECTED_EOF, "the file ends right after '#'");
    // The comment's own '}' is consumed by skip_comment, so it does not close the block around it.
    if (first == '{') return skip_comment(file, hash_at);
    char name[3] = {static_cast<char>(first), 0, 0};
    // Only area blocks have two-letter commands. The second byte is consumed in either case, but
    // joins the name only when it is E or W: "#NE" looks up "NE", while "#N" and a space looks up
    // "N".
    if (block.letter == 'A' && (first == 'N' || first == 'S')) {
        const int second = fold_letter(read_world_byte(file));
        if (second < 0)
            return world_fail(file, WORLD_UNEXPECTED_EOF, std::string("the file ends right after #") + name[0]);
        if (second == 'E' || second == 'W') name[1] = static_cast<char>(second);
    }
    // The block letter is part of the key, so one command letter can stand for different things in
    // different blocks.
    const CommandSpec* command = find_command(block.letter, name);
    if (command == nullptr) {
        // Placed at the command letter by its offset, because a second byte may have been read
        // since.
        return world_fail_at(file, WORLD_UNKNOWN_COMMAND, hash_at + 1,
                             command_shown(first) + " is no command of " +
                                 (block.what[0] == 'a' || block.what[0] == 'i' ? "an " : "a ") + block.what + " block");
    }
    const int result = read_command_body(selection, file, command->code);
    // Only a command whose body was read without error enters the trace, under the index of its
    // block there. Comments returned earlier and leave no entry.
    if (result == 0 && file.trace != nullptr)
        file.trace->commands.push_back({block_index, command->code, hash.line, hash.column});
    return result;
}

// After the block letter: the record number, the '{', and the body up to its '}'.
int read_block(WorldFile& file, const BlockSpec& block, BlockSelection& selection) {
    const int64_t at = world_byte_offset(file) - 1;  // the '@' before the block letter
    const WorldPlace at_place = file.trace != nullptr ? world_place(file, at) : WorldPlace{};
    const int16_t n = read_world_number(file);
    // The number is a wrapped 16-bit value, so both ends need the check: 40000 arrives as -25536
    // and would otherwise index before the table.
    if (n < 0 || n >= block.records) {
        std::string why = std::string(block.what) + " number " + std::to_string(n);
        if (n < 0) why += " (numbers from 32768 on read as negative)";
        why += "; the " + std::string(block.what) + " numbers go from 0 to " + std::to_string(block.records - 1);
        // file.mark is the first digit of the number, so the error points there and not at its
        // last digit.
        return world_fail_at(file, block.error_past_end, file.mark, why);
    }
    // Sets just this block's field. The selection belongs to the whole file, so the map chosen by
    // an earlier "@M" is still in it.
    selection.*block.index = n;
    int c = read_past_white_space(file);
    if (c < 0) return world_fail(file, WORLD_UNEXPECTED_EOF, "the file ends before the '{' of the block");
    if (c != '{') {
        return world_fail(file, WORLD_SYNTAX,
                          "expected white space and '{' after the " + std::string(block.what) + " number, " +
                              found_instead_of_brace(c));
    }
    // Stays 0 without a trace, where read_command does not use it.
    int block_index = 0;
    if (file.trace != nullptr) {
        // Taken before the push_back, so it is the index the new entry is about to get.
        block_index = static_cast<int>(file.trace->blocks.size());
        file.trace->blocks.push_back(
            {block.letter, block.letter == 'A' ? selection.map : 0, n, at_place.line, at_place.column});
    }
    for (;;) {
        c = read_world_byte(file);
        // Braces are not counted: the first '}' that this loop itself reads ends the block.
        if (c == '}') return 0;
        if (c < 0) {
            // Only an area block must be closed. For the other letters the end of the file also
            // ends the block, and parse_world_stream then returns WORLD_OK.
            if (block.letter != 'A') return BLOCK_ENDS_FILE;
            return world_fail(file, WORLD_UNEXPECTED_EOF,
                              "the file ends inside the block of area " + std::to_string(n) + " opened at " +
                                  place_text(file, at) + " (no closing '}')");
        }
        // Bytes between commands have no meaning and are passed over, so free text may stand
        // there.
        if (c != '#') continue;
        const int result = read_command(file, block, selection, block_index);
        if (result != 0) return result;
    }
}

}  // namespace

// Takes the upper case letter. A letter of no block still yields a string, never nullptr.
const char* block_what(char letter) {
    const BlockSpec* block = find_block(letter);
    return block != nullptr ? block->what : "";
}

// Builds the selection that reading a block header would give, without a file. The index goes in
// as given, since the range check is in read_block; the map counts for areas alone.
BlockSelection select_record(char letter, int map, int index) {
    BlockSelection selection;
    if (const BlockSpec* block = find_block(letter)) selection.*block->index = index;
    if (letter == 'A') selection.map = map;
    return selection;
}

// nullptr has two sources, a row without a message and a code without a row; callers cannot tell
// them apart.
const char* world_error_message(int code) {
    for (const ErrorSpec& error : ERRORS) {
        if (error.code == code) return error.message;
    }
    return nullptr;
}

// Returns the code so that a caller can record the error and leave in one statement. A later call
// replaces the place and the explanation of an earlier one.
int world_fail_at(WorldFile& file, int code, int64_t offset, const std::string& explanation) {
    const WorldPlace at = world_place(file, offset);
    file.error_line = at.line;
    file.error_column = at.column;
    file.explanation = explanation;
    return code;
}

int world_fail(WorldFile& file, int code, const std::string& explanation) {
    return world_fail_at(file, code, world_byte_offset(file), explanation);
}

std::string place_text(WorldFile& file, int64_t offset) {
    const WorldPlace at = world_place(file, offset);
    return "line " + std::to_string(at.line) + ", column " + std::to_string(at.column);
}

int parse_world_stream(WorldFile& file) {
    try {
        // Lives as long as the file is parsed: after "@M 1" each following area block belongs to
        // map 1 until the next "@M".
        BlockSelection selection;
        for (;;) {
            int c = read_world_byte(file);
            // Whatever stands between blocks is skipped up to the next '@'.
            while (c != '@') {
                if (c < 0) return world_fail(file, WORLD_UNEXPECTED_EOF, "the file ends without '@!'");
                c = read_world_byte(file);
            }
            const int64_t at = world_byte_offset(file);
            const int letter = fold_letter(read_world_byte(file));
            // A file that stops right after '@' is accepted like one that ends in "@!". Bytes
            // after "@!" are not parsed.
            if (letter == '!' || letter < 0) return WORLD_OK;
            int result = 0;
            if (letter == 'M') {
                const int16_t m = read_world_number(file);
                if (m < 0 || m >= MAP_COUNT) {
                    return world_fail_at(file, WORLD_MAP_TOO_HIGH, file.mark,
                                         "@M selects map " + std::to_string(m) + "; only maps 0 and 1 exist");
                }
                // "@M" has no braces; the search for the next '@' goes on right behind its digits.
                selection.map = m;
            } else if (letter == '{') {
                result = skip_comment(file, at);
            } else if (const BlockSpec* block = find_block(letter)) {
                result = read_block(file, *block, selection);
                // Must come before the general test below, which would return this positive value
                // as if it were an error code.
                if (result == BLOCK_ENDS_FILE) return WORLD_OK;
            } else {
                return world_fail(file, WORLD_UNKNOWN_COMMAND,
                                  "'@' followed by " + describe_byte(letter) +
                                      " names no block (A V I C S H M, '!' for the end, '{' for a comment)");
            }
            if (result != 0) return result;
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory while strings or buffers grow becomes an ordinary error code here,
        // so it reaches the caller like the other errors.
        return world_fail(file, WORLD_NO_MEMORY, "no memory is left for the file's texts");
    }
}

namespace {

// What a reading ended with, for the tools.
void report(const char* name, WorldFile& file, int code, WorldDiagnostic* where) {
    if (where == nullptr) return;
    where->file = name;
    where->code = code;
    where->line = code != 0 ? file.error_line : 0;
    where->column = code != 0 ? file.error_column : 0;
    where->explanation = code != 0 ? file.explanation : "";
}

}  // namespace

int parse_world_file(const char* name, WorldDiagnostic* where, WorldTrace* trace) {
    WorldFile file;
    // Set before the file is opened, because opening resets every other field of the reader.
    file.trace = trace;
    int code = WORLD_CANNOT_OPEN;
    if (!open_world_file(file, name)) {
        file.explanation = "the file cannot be opened for reading";
    } else {
        code = parse_world_stream(file);
        // To the parser a failed read looks like the end of the file, which may even have given
        // WORLD_OK. The flag therefore overrides its result.
        if (file.read_failed) {
            code = world_fail(file, WORLD_CANNOT_OPEN, "the file could not be read to its end");
        }
        // Closed only after the last world_fail, since counting lines may read earlier parts of
        // the stream again.
        close_world_file(file);
    }
    report(name, file, code, where);
    return code;
}

// The bytes are copied into the reader's buffer and there is no stream, so nothing has to be
// closed and no read can fail.
int parse_world_text(const char* name, std::string_view bytes, WorldDiagnostic* where, WorldTrace* trace) {
    WorldFile file;
    file.trace = trace;
    open_world_bytes(file, bytes);
    const int code = parse_world_stream(file);
    report(name, file, code, where);
    return code;
}

}  // namespace morvel
