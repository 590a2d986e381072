// The one installed host.
#include "console/host.h"

#include <cstdio>
#include <cstdlib>

namespace morvel {

namespace {
// Null until install_host() runs; host() reads it on each call and aborts with a stderr line if
// still null.
Host* installed = nullptr;
}

void install_host(Host* h) { installed = h; }

Host& host() {
    if (installed == nullptr) {
        std::fputs("morvel: no host installed\n", stderr);
        std::abort();
    }
    return *installed;
}

}  // namespace morvel
