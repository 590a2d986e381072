// The headless host: the script's key batches fed to the program whenever it waits, virtual
// time, tones as lines of output, a screen dump at every wait, and the end of the run.
#include <cstdlib>
#include <string>
#include <utility>

#include "host/headless/headless.h"

namespace morvel {

namespace {

constexpr uint64_t DAY_MS = 24ull * 3600ull * 1000ull;

// Plain text of the game (code page 437) as the terminal shows it: each character as its glyph
// in UTF-8, line breaks and tabs kept, so that no control character (an escape sequence in a
// file name) reaches the terminal that shows the run.
std::string as_glyphs(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto ch = static_cast<uint8_t>(*p);
        if (ch == '\n' || ch == '\t') {
            out += static_cast<char>(ch);
            continue;
        }
        char bytes[4];
        out.append(bytes, static_cast<size_t>(cp437_to_utf8(ch, bytes)));
    }
    return out;
}

}  // namespace

HeadlessHost::HeadlessHost(std::vector<ScriptStep> script, std::ostream& out, bool attrs, DumpMode mode)
    : script_(std::move(script)), out_(out), attrs_(attrs), mode_(mode) {}

void HeadlessHost::start() {
    while (next_step_ < script_.size() && script_[next_step_].kind != ScriptStep::Kind::keys)
        carry_out(script_[next_step_++]);
}

void HeadlessHost::emit(const std::string& text) {
    if (text.empty()) return;
    out_ << text;
    at_line_start_ = text.back() == '\n';
}

void HeadlessHost::dump(const char* reason) { dump(screen_ != nullptr ? *screen_ : screen, reason); }

void HeadlessHost::dump(const Screen& shown, const char* reason, bool whole) {
    if (!at_line_start_) emit("\n");
    if (mode_ == DumpMode::changed_rows && dumped_before_ && !whole) {
        emit(dump_changed_rows(shown, last_dumped_screen_, ++dumps_, reason, attrs_));
    } else {
        emit(dump_screen(shown, ++dumps_, reason, attrs_));
    }
    last_dumped_ = dump_screen(shown, 0, "", true);
    last_dumped_screen_ = shown;
    dumped_before_ = true;
}

// A directive of the script. True when it changed the virtual time.
bool HeadlessHost::carry_out(const ScriptStep& step) {
    switch (step.kind) {
        case ScriptStep::Kind::set_time: milliseconds_ = uint64_t{step.seconds} * 1000u; return true;
        case ScriptStep::Kind::wait:
            milliseconds_ = (milliseconds_ + uint64_t{step.seconds} * 1000u) % DAY_MS;
            return true;
        case ScriptStep::Kind::show_screen: dump(screen_ != nullptr ? *screen_ : screen, "script", true); return false;
        case ScriptStep::Kind::keys: queue_.insert(queue_.end(), step.keys.begin(), step.keys.end()); return false;
    }
    return false;
}

// The program waits and nothing is queued: show the screen once for this wait, then read the
// script on to the next key line. A timed wait returns early when the time has changed, so the
// program redraws its clock. At the end of the script the run ends.
void HeadlessHost::await(bool timed) {
    if (!dumped_this_wait_) {
        if (text_mode_) {
            dump("waiting for a key");
        } else {
            if (!at_line_start_) emit("\n");
            emit("--- waiting for a key ---\n");
        }
        dumped_this_wait_ = true;
    }
    while (next_step_ < script_.size()) {
        const ScriptStep& step = script_[next_step_++];
        if (step.kind == ScriptStep::Kind::keys) {
            carry_out(step);
            dumped_this_wait_ = false;
            return;
        }
        if (carry_out(step) && timed) return;
    }
    const Screen& shown = screen_ != nullptr ? *screen_ : screen;
    if (text_mode_ && dump_screen(shown, 0, "", true) != last_dumped_) dump("end of script");
    if (!at_line_start_) emit("\n");
    emit("--- end of script ---\n");
    end_program();
    std::abort();  // end_program never returns
}

void HeadlessHost::end_program() {
    out_.flush();
    std::exit(0);
}

void HeadlessHost::write_plain(const char* text) {
    if (text != nullptr) emit(as_glyphs(text));
}

void HeadlessHost::set_text_mode() { text_mode_ = true; }

void HeadlessHost::present(const Screen& shown) { screen_ = &shown; }

bool HeadlessHost::key_waiting() { return !queue_.empty(); }

uint16_t HeadlessHost::read_key() {
    while (queue_.empty()) await(false);
    Key key = queue_.front();
    queue_.pop_front();
    return key;
}

bool HeadlessHost::wait_for_key(int) {
    if (queue_.empty()) await(true);
    return !queue_.empty();
}

bool HeadlessHost::quit_requested() { return false; }

uint32_t HeadlessHost::ticks_since_midnight() { return static_cast<uint32_t>(milliseconds_ * 182u / 10000u); }

TimeOfDay HeadlessHost::time_of_day() {
    uint64_t seconds = milliseconds_ / 1000u;
    return TimeOfDay{static_cast<int>(seconds / 3600u), static_cast<int>(seconds / 60u % 60u),
                     static_cast<int>(seconds % 60u), static_cast<int>(milliseconds_ % 1000u)};
}

void HeadlessHost::wait_tick() {}

void HeadlessHost::tone(uint16_t hz, uint16_t ms) {
    if (!at_line_start_) emit("\n");
    emit("[tone " + std::to_string(hz) + " " + std::to_string(ms) + "]\n");
}

void HeadlessHost::leave(const char* message) {
    if (message == nullptr) message = "";
    if (text_mode_) {
        // The program's screen stays its own: the message goes onto the last picture of it.
        final_screen_ = screen_ != nullptr ? *screen_ : screen;
        teletype_write(final_screen_, message, LIGHT_BLUE);
        dump(final_screen_, "program ended");
    } else {
        emit(as_glyphs(message));
        if (!at_line_start_) emit("\n");
    }
    end_program();
    std::abort();  // end_program never returns
}

}  // namespace morvel
