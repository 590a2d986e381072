// mrv-map: draws a world's areas and ways as a Graphviz graph.
#include <iostream>
#include <string>
#include <vector>

#include "authoring/authoring.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return morvel::run_mrv_map(args, std::cout, std::cerr);
}
