// mrv-check's warnings about numbers as they are written: those that an 8-bit field cuts down,
// found by the forms each command's row gives.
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

// Warns about one number of a form that an 8-bit field keeps only the low 8 bits of; `meaning`
// says what the kept value makes of the field.
void warn_low8(Lint& lint, int file, const TracedForm& form, size_t number, const std::string& field,
               std::string (*meaning)(unsigned) = nullptr) {
    if (number >= form.numbers.size()) return;
    const TracedNumber& n = form.numbers[number];
    if (as_written(n.value) <= 255) return;
    const std::string value = std::to_string(as_written(n.value));
    const std::string written = form.letter == 'I'   ? "the list entry " + value
                                : form.letter == 'M' ? "the area " + value + " of *M"
                                                     : std::string("*") + form.letter + " " + value;
    const unsigned used = as_written(n.value) & 0xFF;
    std::string text = written + " is more than 255: " + field + " keeps only its low 8 bits, " + std::to_string(used);
    if (meaning != nullptr) text += meaning(used);
    lint.warn(Place{file, n.line, n.column}, text);
}

// What an area type makes of a place: " (a shop)".
std::string place_meaning(unsigned type) {
    return std::string(" (") + area_type_spec(static_cast<uint8_t>(type)).label + ")";
}

// The last form of one letter in a command (the one that counts), nullptr when none.
const TracedForm* last_of(const CommandForms& command, char letter) {
    const TracedForm* last = nullptr;
    for (const TracedForm* form : command.forms) {
        if (form->letter == letter) last = form;
    }
    return last;
}

// The form that gives a command's text or list: the last of those that set it.
const TracedForm* value_form(const CommandSpec& row, const CommandForms& command) {
    const TracedForm* last = nullptr;
    for (const TracedForm* form : command.forms) {
        const FormSpec* spec = find_form(row, form->letter);
        if (spec != nullptr && (spec->kind == VALUE_TEXT || spec->kind == VALUE_PROSE || spec->kind == VALUE_LIST ||
                                spec->kind == VALUE_SHARED))
            last = form;
    }
    return last;
}

void check_list(Lint& lint, int file, const CommandSpec& row, const CommandForms& command, const std::string& field) {
    const TracedForm* value = value_form(row, command);
    if (value == nullptr || value->letter != 'I' || value->numbers.empty()) return;
    const TracedNumber& count = value->numbers[0];
    if (as_written(count.value) > 255) {
        lint.warn(Place{file, count.line, count.column},
                  "*I " + std::to_string(as_written(count.value)) + " is more than 255: " + field +
                      " keeps only the low 8 bits as its count, " + std::to_string(as_written(count.value) & 0xFF) +
                      ", but reads " + std::to_string(as_written(count.value)) + " numbers");
    }
    for (size_t i = 1; i < value->numbers.size(); ++i) warn_low8(lint, file, *value, i, field + " entry");
}

// The numbers of a command that its fields cut to 8 bits, as its row gives its forms.
void check_command_numbers(Lint& lint, int file, const CommandForms& command) {
    const CommandSpec* row = command_by_code(command.code);
    if (row == nullptr) return;
    for (const FormSpec& spec : row->forms) {
        if (spec.letter == 0) break;
        const std::string field = form_label(*row, spec);
        const TracedForm* last = last_of(command, spec.letter);
        switch (spec.kind) {
            case VALUE_NUMBER8:
                if (last != nullptr)
                    warn_low8(lint, file, *last, 0, field, command.code == CODE_AREA_TYPE ? place_meaning : nullptr);
                break;
            case VALUE_PERSON: {
                int slot = 0;
                for (const TracedForm* form : command.forms) {
                    if (form->letter != spec.letter || slot >= PERSON_SLOTS) continue;
                    warn_low8(lint, file, *form, 0, field + " " + std::to_string(++slot));
                }
                break;
            }
            case VALUE_LIST: check_list(lint, file, *row, command, field); break;
            case VALUE_PLACE:
                if (last != nullptr) warn_low8(lint, file, *last, 1, field);
                break;
            default: break;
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
