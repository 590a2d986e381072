// The game's loading of the world: the map blocks, then every *.MRV file of the current
// directory in the order of the directory search, then one key.
#include <string>

#include "console/console.h"
#include "world/world.h"

namespace morvel {

void load_world() {
    if (allocate_maps() != 0) exit_with_message(world_error_message(WORLD_NO_MEMORY));
    if (find_first_file("*.MRV", ANY_ENTRY) != 0) exit_with_message("Data files not found");
    do {
        // A quit while the world loads ends the program here, before the next file.
        act_on_quit();
        const std::string name = found_name;
        write_plain(("LoaDiNG: " + name + "\n").c_str());
        const char* message = world_error_message(parse_world_file(name.c_str()));
        if (message != nullptr) exit_with_message(message);
    } while (find_next_file() == 0);
    write_plain("Press a key...");
    wait_key();
}

}  // namespace morvel
