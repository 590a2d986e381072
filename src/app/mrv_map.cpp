// mrv-map: draws a world's areas and ways as a Graphviz graph.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "authoring/authoring.h"
#include "host/quiet_host.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The loader's progress lines stay quiet; the graph is the program's output.
    morvel::QuietHost quiet(2);
    morvel::install_host(&quiet);
    const int status = morvel::run_mrv_map(args, std::cout, std::cerr);
    // What is still buffered must reach standard output too, or the exit status says it did not.
    if (std::fclose(stdout) != 0 && status != 2) {
        std::fputs("mrv-map: cannot write to standard output\n", stderr);
        return 2;
    }
    return status;
}
