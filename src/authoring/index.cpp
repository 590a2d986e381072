// The record index of a loaded world, built from the traces of its files.
#include "authoring/index.h"

namespace morvel {

// Packs the three parts into one number, distinct as long as map is 0 to 3 and index 0 to 1023.
// With 'A' as 65, area 51 of map 0 gives (65 * 4 + 0) * 1024 + 51 = 266291.
long record_key(char letter, int map, int index) { return (static_cast<long>(letter) * 4 + map) * 1024 + index; }

// Appends the code as two decimal digits, so codes must stay below 100. Commands that set the same
// thing are given one key first: the two area list codes become one, and the help topic count
// loses its topic number, so setting it in topics 5 and 9 meets in one field.
long field_key(char letter, int map, int index, int code) {
    if (code == CODE_AREA_INDEX_LIST) code = CODE_AREA_LIST;
    if (code == CODE_HELP_COUNT) index = 0;  // the one help topic count
    return record_key(letter, map, index) * 100 + code;
}

// Goes through files and traces in order. try_emplace leaves an entry that exists, so the first
// block stays; the assignment to `fields` overwrites, so the last command stays. Changing either
// call changes which place a warning points at.
WorldIndex index_world(const LoadedWorld& world) {
    WorldIndex index;
    for (size_t f = 0; f < world.files.size(); ++f) {
        const WorldTrace& trace = world.files[f].trace;
        for (size_t i = 0; i < trace.blocks.size(); ++i) {
            const TracedBlock& b = trace.blocks[i];
            index.blocks.try_emplace(record_key(b.letter, b.map, b.index),
                                     Place{static_cast<int>(f), b.line, b.column, -1, static_cast<int>(i)});
        }
        for (size_t i = 0; i < trace.commands.size(); ++i) {
            const TracedCommand& c = trace.commands[i];
            // A command carries no record of its own; c.block leads to its block in the same
            // file's trace.
            const TracedBlock& b = trace.blocks[c.block];
            index.fields[field_key(b.letter, b.map, b.index, c.code)] =
                Place{static_cast<int>(f), c.line, c.column, static_cast<int>(i)};
        }
    }
    return index;
}

bool is_described(const WorldIndex& index, char letter, int map, int index_number) {
    return index.blocks.count(record_key(letter, map, index_number)) != 0;
}

Place block_place(const WorldIndex& index, char letter, int map, int index_number) {
    const auto it = index.blocks.find(record_key(letter, map, index_number));
    return it != index.blocks.end() ? it->second : Place{};
}

// Falls back to the record's block when no command set the field, and to an empty Place when the
// record is missing too. In both cases `command` is -1, which forms_of relies on.
Place field_place(const WorldIndex& index, char letter, int map, int index_number, int code) {
    const auto it = index.fields.find(field_key(letter, map, index_number, code));
    return it != index.fields.end() ? it->second : block_place(index, letter, map, index_number);
}

}  // namespace morvel
