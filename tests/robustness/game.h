// The whole program on the test host in the current directory: a small world to play in, a
// character to save, and a run of the program with keys until they run out.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/shell.h"
#include "support/fake_host.h"
#include "support/sample_character.h"
#include "world/world.h"

#ifndef MORVEL_FIXTURES
#error "MORVEL_FIXTURES names tests/fixtures"
#endif

namespace morvel::robustness {

// The game shell's fixture world, copied into the current directory.
inline void copy_shell_world() {
    std::filesystem::copy_file(std::string(MORVEL_FIXTURES) + "/shell-world/SHELL.MRV", "SHELL.MRV",
                               std::filesystem::copy_options::overwrite_existing);
}

using testing::record_bytes;
using testing::sample_character;

// Runs the program with the keys (the loader's key first) until it ends; how it ended.
inline std::string play(testing::FakeHost& host, const std::string& keys) {
    install_host(&host);
    host.type(keys);
    std::string ended = "returned";
    try {
        run_program();
    } catch (const testing::ProgramLeft& left) {
        ended = left.what();
    }
    reset_world();
    return ended;
}

// The character files the title menu lists, in its order.
inline std::vector<std::string> listed_characters() {
    std::vector<std::string> names;
    for (int found = find_first_file("*.CHR", 0x3F); found == 0; found = find_next_file()) names.push_back(found_name);
    return names;
}

// Keys that load the first listed character, make it long-winded (so that its record changes)
// and end the game, which saves it.
inline const char* const LOAD_FIRST_AND_LEAVE = "\n21\nlong\nx\n";
// The same, and no second try when the save fails.
inline const char* const LOAD_FIRST_AND_LEAVE_NO_RETRY = "\n21\nlong\nx\nn";

// A game that plays a character in a process of its own until told to end; then it saves it.
class GameInPlay {
public:
    explicit GameInPlay(const Character& character) {
        int ready[2];
        if (pipe(ready) != 0 || pipe(end_) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(end_[1]);
            std::string refusal;
            char b = lock_character(character.name, refusal) == 0 ? 1 : 0;
            if (write(ready[1], &b, 1) != 1) _exit(2);
            if (read(end_[0], &b, 1) != 1) _exit(2);
            const int saved = save_character(character);
            unlock_character();
            _exit(saved == 0 ? 0 : 1);
        }
        close(ready[1]);
        close(end_[0]);
        char b = 0;
        holding_ = read(ready[0], &b, 1) == 1 && b == 1;
        close(ready[0]);
    }
    ~GameInPlay() {
        if (!ended_) end();
    }
    GameInPlay(const GameInPlay&) = delete;
    GameInPlay& operator=(const GameInPlay&) = delete;

    // Ends the game; true when it saved. A byte says so, not the pipe's end: other children
    // forked meanwhile hold the pipe open.
    bool end() {
        ended_ = true;
        const char b = 1;
        if (write(end_[1], &b, 1) != 1) return false;
        close(end_[1]);
        int status = 0;
        return waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    bool holding() const { return holding_; }

private:
    pid_t pid_ = -1;
    int end_[2] = {-1, -1};
    bool holding_ = false;
    bool ended_ = false;
};

}  // namespace morvel::robustness
