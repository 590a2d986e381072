// The console's input records as PC Keys (inside the console host, and for its tests).
#pragma once

#include <windows.h>

#include <vector>

#include "console/console.h"

namespace morvel {

// The Keys of one console input record: a key going down, as often as the console counted it;
// nothing for releases and other events.
void keys_of_record(const INPUT_RECORD& record, std::vector<Key>& out);

}  // namespace morvel
