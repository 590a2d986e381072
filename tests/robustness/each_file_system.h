// A test run once on the build's disk and once on tmpfs, each time in a scratch directory there
// that holds the game shell's fixture world.
#pragma once

#include <gtest/gtest.h>

#include <optional>

#include "robustness/game.h"
#include "support/file_systems.h"
#include "support/scratch_directory.h"

namespace morvel::robustness {

class OnEachFileSystem : public ::testing::TestWithParam<const char*> {
protected:
    std::optional<testing::ScratchDirectory> directory;

    void SetUp() override {
        const testing::FileSystemPlace place = testing::file_system_place(GetParam());
        if (place.base.empty()) GTEST_SKIP() << place.missing;
        directory.emplace(place.base);
        copy_shell_world();
    }
    void TearDown() override { directory.reset(); }
};

}  // namespace morvel::robustness
