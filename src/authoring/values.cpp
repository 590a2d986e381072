// mrv-check's warnings about numbers as they are written: those that an 8-bit field cuts down.
#include <string>
#include <utility>
#include <vector>

#include "authoring/lint.h"

namespace morvel {

namespace {

unsigned as_written(int16_t n) { return static_cast<uint16_t>(n); }

struct CommandForms {
    const TracedBlock* block = nullptr;
    int code = 0;
    std::vector<const TracedForm*> forms;
};

// What an area type makes of a place, for a warning: " (a shop)".
std::string type_meaning(unsigned type) {
    switch (type) {
        case AREA_SHOP: return " (a shop)";
        case AREA_TRAINING: return " (training grounds)";
        case AREA_TEMPLE: return " (a temple)";
        case AREA_TAVERN: return " (a tavern)";
        case AREA_VAULT: return " (a vault)";
        case AREA_RIDES: return " (rides)";
        case AREA_ARENA: return " (an arena)";
        default: return type > AREA_ARENA ? " (a combat place)" : " (a plain place)";
    }
}

// Warns about one number of a form that an 8-bit field keeps only the low 8 bits of.
void warn_low8(Lint& lint, int file, const TracedForm& form, size_t number, const std::string& field) {
    if (number >= form.numbers.size()) return;
    const TracedNumber& n = form.numbers[number];
    if (as_written(n.value) <= 255) return;
    const std::string value = std::to_string(as_written(n.value));
    const std::string written = form.letter == 'I'   ? "the list entry " + value
                                : form.letter == 'M' ? "the area " + value + " of *M"
                                                     : std::string("*") + form.letter + " " + value;
    const unsigned used = as_written(n.value) & 0xFF;
    std::string text = written + " is more than 255: " + field + " keeps only its low 8 bits, " + std::to_string(used);
    if (field == "the area's type") text += type_meaning(used);
    lint.warn(Place{file, n.line, n.column}, text);
}

// The last form of one letter in a command (the one that counts), nullptr when none.
const TracedForm* last_of(const CommandForms& command, char letter) {
    const TracedForm* last = nullptr;
    for (const TracedForm* form : command.forms) {
        if (form->letter == letter) last = form;
    }
    return last;
}

void check_command_numbers(Lint& lint, int file, const CommandForms& command) {
    const char block = command.block->letter;
    const int code = command.code;
    if (block == 'A' && code == CODE_AREA_TYPE) {
        if (const TracedForm* f = last_of(command, 'F')) warn_low8(lint, file, *f, 0, "the area's type");
    } else if (block == 'A' && code == CODE_AREA_PERSONS) {
        int slot = 0;
        for (const TracedForm* form : command.forms) {
            if (form->letter != 'V' || slot >= PERSON_SLOTS) continue;
            warn_low8(lint, file, *form, 0, "the person slot " + std::to_string(++slot));
        }
    } else if (block == 'A' && (code == CODE_AREA_LIST || code == CODE_AREA_INDEX_LIST)) {
        const TracedForm* value = nullptr;
        for (const TracedForm* form : command.forms) {
            if (form->letter == 'S' || form->letter == 'I' || form->letter == 'M') value = form;
        }
        if (value == nullptr || value->letter != 'I' || value->numbers.empty()) return;
        const TracedNumber& count = value->numbers[0];
        if (as_written(count.value) > 255) {
            lint.warn(Place{file, count.line, count.column},
                      "*I " + std::to_string(as_written(count.value)) +
                          " is more than 255: the list keeps only the low 8 bits as its count, " +
                          std::to_string(as_written(count.value) & 0xFF) + ", but reads " +
                          std::to_string(as_written(count.value)) + " numbers");
        }
        for (size_t i = 1; i < value->numbers.size(); ++i) warn_low8(lint, file, *value, i, "the list entry");
    } else if (block == 'A' && code >= exit_code(0) && code < exit_code(EXIT_SLOTS)) {
        if (const TracedForm* m = last_of(command, 'M')) warn_low8(lint, file, *m, 1, "the way's destination area");
    } else if (block == 'C' && code == CODE_MONSTER_NUMBERS) {
        const std::pair<char, const char*> fields[] = {{'D', "the monster's armour"},
                                                       {'L', "the monster's experience rate"},
                                                       {'C', "the monster's *C"},
                                                       {'F', "the monster's *F"}};
        for (const auto& [letter, field] : fields) {
            if (const TracedForm* f = last_of(command, letter)) warn_low8(lint, file, *f, 0, field);
        }
    }
}

}  // namespace

void check_values(Lint& lint) {
    for (size_t f = 0; f < lint.world.files.size(); ++f) {
        const WorldTrace& trace = lint.world.files[f].trace;
        std::vector<CommandForms> commands(trace.commands.size());
        for (size_t i = 0; i < trace.commands.size(); ++i) {
            commands[i].block = &trace.blocks[static_cast<size_t>(trace.commands[i].block)];
            commands[i].code = trace.commands[i].code;
        }
        for (const TracedForm& form : trace.forms) {
            if (form.command >= 0 && static_cast<size_t>(form.command) < commands.size()) {
                commands[static_cast<size_t>(form.command)].forms.push_back(&form);
            }
        }
        for (const CommandForms& command : commands) check_command_numbers(lint, static_cast<int>(f), command);
    }
}

}  // namespace morvel
