// mrv-check: reports the errors and warnings of a world's description files.
#include <iostream>
#include <string>
#include <vector>

#include "authoring/authoring.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return morvel::run_mrv_check(args, std::cout, std::cerr);
}
