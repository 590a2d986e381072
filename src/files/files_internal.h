// What the two sides of the file seam give its shared part.
#pragma once

#include <string>

namespace morvel::files_detail {

// The system's name of this machine as it stands ("" when it cannot be read).
std::string system_host_name();

}  // namespace morvel::files_detail
