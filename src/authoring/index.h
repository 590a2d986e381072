// What the files of a loaded world described, looked up by record: the first block of each
// record and the last command that set each field. Inside the authoring tools only.
#pragma once

#include <map>
#include <string>

#include "authoring/authoring.h"

namespace morvel {

struct Place {
    int file = -1;  // index into LoadedWorld::files; -1: nowhere
    int line = 0;
    int column = 0;
    int command = -1;  // for a field: the index of its command in that file's trace
    int block = -1;    // for a record: the index of its first block in that file's trace
};

struct WorldIndex {
    std::map<long, Place> blocks;  // by record_key
    std::map<long, Place> fields;  // by field_key
};

long record_key(char letter, int map, int index);
// The field a command code sets: #3 and #I share the area's list.
long field_key(char letter, int map, int index, int code);

WorldIndex index_world(const LoadedWorld& world);
bool is_described(const WorldIndex& index, char letter, int map, int index_number);
Place block_place(const WorldIndex& index, char letter, int map, int index_number);
Place field_place(const WorldIndex& index, char letter, int map, int index_number, int code);

}  // namespace morvel
