// mrv-check's findings: the errors each file's reading ended with, the report's lines, and the
// summary counts.
#include <set>
#include <string>

#include "authoring/authoring.h"
#include "authoring/files.h"
#include "authoring/index.h"

namespace morvel {

// Takes at most one error from each file, the one its result carries, and keeps the order of
// world.files.
std::vector<Finding> world_errors(const LoadedWorld& world) {
    std::vector<Finding> errors;
    for (const CheckedFile& file : world.files) {
        const WorldDiagnostic& d = file.result;
        if (d.code == WORLD_OK) continue;
        // A code without a message gives null, which must not reach std::string, so a text of our
        // own stands in.
        const char* message = world_error_message(d.code);
        const std::string what =
            message != nullptr ? message : "bad value (the game stops reading this file here, without a message)";
        errors.push_back({file.path, d.line, d.column, true, what + ": " + d.explanation});
    }
    return errors;
}

std::string format_finding(const Finding& f) {
    std::string line = shown_name(f.file);
    if (f.line > 0) {
        line += ':';
        line += std::to_string(f.line);
        line += ':';
        line += std::to_string(f.column);
    }
    return line + (f.error ? ": error: " : ": warning: ") + f.text;
}

// Counts records, not blocks: the keys go into sets, so a person described in two files counts
// once.
std::string world_counts(const LoadedWorld& world) {
    std::set<long> areas, persons_seen, items, monsters, topics;
    for (const CheckedFile& file : world.files) {
        for (const TracedBlock& b : file.trace.blocks) {
            const long key = record_key(b.letter, b.map, b.index);
            switch (b.letter) {
                case 'A': areas.insert(key); break;
                case 'V': persons_seen.insert(key); break;
                case 'I': items.insert(key); break;
                case 'C': monsters.insert(key); break;
                case 'H': topics.insert(key); break;
                // Blocks of other letters have no place in the summary.
                default: break;
            }
        }
    }
    // Only 1 takes the singular, so an empty world reads "0 areas".
    auto count = [](size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    return count(areas.size(), "area", "areas") + ", " + count(persons_seen.size(), "person", "persons") + ", " +
           count(items.size(), "item", "items") + ", " + count(monsters.size(), "monster", "monsters") + ", " +
           count(topics.size(), "help topic", "help topics");
}

}  // namespace morvel
