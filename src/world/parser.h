// Pieces the world loader's files share: letters in either case, the place of an error, and the
// one scratch buffer for texts. Inside the world subsystem only.
#pragma once

#include <string>
#include <vector>

#include "console/console.h"
#include "world/world.h"

namespace morvel {

// Letters of blocks, commands and forms are read in either case.
inline int fold_letter(int c) { return ascii_upper(c); }

// Records where an error arose (the byte read last, or the byte at `offset`) and why; returns
// the code. The place is counted here, so loading without an error never counts lines.
int world_fail(WorldFile& file, int code, const std::string& explanation);
int world_fail_at(WorldFile& file, int code, int64_t offset, const std::string& explanation);

// "line L, column C" of an offset, for an explanation.
std::string place_text(WorldFile& file, int64_t offset);

// The memory error of a text whose character at file.mark found no room (read_quoted_text's
// TEXT_NO_MEMORY).
int no_memory_in_text(WorldFile& file);

// Skips a comment after its '{', opened at `opened`: 0 at the '}', -3 at the end of the file.
int skip_comment(WorldFile& file, int64_t opened);

// The one scratch buffer that receives each quoted text before it is stored.
std::vector<char>& text_scratch();

// Stores a quoted text just read into the scratch buffer (length with the NUL); `min_size`
// pads it with zeros. nullptr when memory is exhausted.
Text store_scratch_text(long length, size_t min_size);

// A byte for an explanation: 'x', "a tab", "byte 0x1F".
std::string describe_byte(int c);

// Reads past white space (space, CR and LF; a tab is none) and returns the byte after it, which
// should be a '{'; -1 at the end of the file.
int read_past_white_space(WorldFile& file);
// What stood where that '{' should, for an explanation, with a hint when it is a tab.
std::string found_instead_of_brace(int c);

}  // namespace morvel
