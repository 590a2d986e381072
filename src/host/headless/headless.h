// The headless host: keys from a script, virtual time, recorded tones and screen dumps as text.
// morvel-script and the golden transcripts run the game on it.
#pragma once

#include <cstdint>
#include <deque>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/host.h"

namespace morvel {

// One step of a key script: a batch of keys (one script line), or a directive.
struct ScriptStep {
    enum class Kind { keys, set_time, wait, show_screen };
    Kind kind = Kind::keys;
    std::vector<Key> keys;
    uint32_t seconds = 0;  // set_time: seconds since midnight; wait: seconds to advance
    int line = 0;          // line number in the script, from 1
};

// The keys of one key line: plain characters and <Named> keys. False with a message when the
// line holds something that is not a key.
bool parse_key_line(const std::string& text, std::vector<Key>& keys, std::string& error);
// A whole script. Comments and empty lines give no step. False with "line N: message".
bool parse_script(std::istream& in, std::vector<ScriptStep>& steps, std::string& error);

// One screen dump: header, 25 rows of 80 cells as UTF-8, with attrs the 25 rows of attributes
// as hex pairs, then the cursor line.
std::string dump_screen(const Screen& shown, int number, const char* reason, bool attrs);
// A dump of only the rows that differ from `last` (in their cells, or with attrs in their
// attributes): each as "NN|" and its 80 cells, with attrs followed by "NN:" and its attributes;
// header and cursor line as in a whole dump.
std::string dump_changed_rows(const Screen& shown, const Screen& last, int number, const char* reason, bool attrs);

// How the screen is dumped at each wait: whole, or only the rows changed since the last dump
// (the first dump, and every one the script asks for with !screen, whole).
enum class DumpMode { whole_screen, changed_rows };

class HeadlessHost : public Host {
public:
    HeadlessHost(std::vector<ScriptStep> script, std::ostream& out, bool attrs, DumpMode mode = DumpMode::whole_screen);

    // Carries out the directives that come before the first key line.
    void start();

    void write_plain(const char* text) override;
    void set_text_mode() override;
    void present(const Screen& screen) override;
    bool key_waiting() override;
    uint16_t read_key() override;
    bool wait_for_key(int timeout_ms) override;
    bool quit_requested() override;
    uint32_t ticks_since_midnight() override;
    TimeOfDay time_of_day() override;
    void wait_tick() override;
    void tone(uint16_t hz, uint16_t ms) override;
    [[noreturn]] void leave(const char* message) override;

    // The last screen of a run in text mode, with the message of leave() on it.
    const Screen& final_screen() const { return final_screen_; }

protected:
    // The end of the run: flushes the output and exits with status 0.
    [[noreturn]] virtual void end_program();

private:
    void await(bool timed);
    bool carry_out(const ScriptStep& step);
    void dump(const char* reason);
    void dump(const Screen& shown, const char* reason, bool whole = false);
    void emit(const std::string& text);

    std::vector<ScriptStep> script_;
    size_t next_step_ = 0;
    std::deque<Key> queue_;
    std::ostream& out_;
    bool attrs_;
    bool text_mode_ = false;
    bool at_line_start_ = true;
    bool dumped_this_wait_ = false;
    int dumps_ = 0;
    DumpMode mode_;
    std::string last_dumped_;  // the cells and cursor of the last dump, to see a change
    Screen last_dumped_screen_;
    bool dumped_before_ = false;
    const Screen* screen_ = nullptr;
    Screen final_screen_;
    uint64_t milliseconds_ = 0;  // virtual time since midnight
};

}  // namespace morvel
