// The two kinds of file system the file tests run on: the disk the build lies on, and memory
// (tmpfs). Linux only: the test folders that include it are not built for Windows.
#pragma once

#include <linux/magic.h>
#include <sys/vfs.h>

#include <string>

#ifndef MORVEL_LOCAL_SCRATCH
#error "MORVEL_LOCAL_SCRATCH names a directory of the build on its disk"
#endif

namespace morvel::testing {

// Where a test of this kind of file system makes its scratch directories ("local" or "tmpfs"),
// or, with base left empty, why it cannot run here.
struct FileSystemPlace {
    std::string base;
    std::string missing;
};

inline FileSystemPlace file_system_place(const std::string& kind) {
    if (kind != "tmpfs") return {MORVEL_LOCAL_SCRATCH, ""};
    struct statfs info {};
    if (statfs("/dev/shm", &info) != 0 || info.f_type != TMPFS_MAGIC)
        return {"", "SKIPPED: /dev/shm is no tmpfs on this machine, so nothing can be tried on one"};
    return {"/dev/shm", ""};
}

inline const char* const FILE_SYSTEM_KINDS[] = {"local", "tmpfs"};

}  // namespace morvel::testing
