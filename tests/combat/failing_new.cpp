// The allocation that the combat code uses, made to fail on request so that tests can see it.
#include <cstdlib>
#include <new>

namespace morvel::testing {
bool fail_next_allocation = false;
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (morvel::testing::fail_next_allocation) {
        morvel::testing::fail_next_allocation = false;
        return nullptr;
    }
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}
