// The two programs for world authors: mrv-check reports errors and warnings, mrv-map draws the
// world; both read the world exactly as the game does.
#include <algorithm>
#include <map>
#include <string>

#include "authoring/authoring.h"
#include "authoring/files.h"

namespace morvel {

namespace {

// mrv-check's usage; the lines of --lsp only where the program has the language server.
std::string check_usage(bool language_server) {
    std::string usage =
        "usage: mrv-check [--strict] [DIR | FILE...]\n"
        "       mrv-check --to-cp437 FILE...\n";
    // The same flag adds the option here and its explanation below, so the usage never names an
    // option that the program would refuse.
    if (language_server) usage += "       mrv-check --lsp\n";
    usage +=
        "Reads the world files as the game does (every *.MRV of DIR, default the current directory,\n"
        "or the FILEs in the order given) and reports each problem with its place (line and column\n"
        "from 1, the column in bytes).\n"
        "Exit status: 0 clean, 1 warnings under --strict, 2 errors.\n"
        "--to-cp437 rewrites each FILE typed in UTF-8 in the game's code page 437; a file with a\n"
        "character that code page 437 lacks is left as it was (exit status 2).\n";
    if (language_server)
        usage += "--lsp serves an editor over the Language Server Protocol on standard input and output.\n";
    return usage;
}

const char* const MAP_USAGE =
    "usage: mrv-map [DIR | FILE...] [-o FILE]\n"
    "Draws the world of DIR (default the current directory), or of the FILEs in the order given,\n"
    "as a Graphviz graph: DOT on standard output or in FILE; a FILE ending in .svg or .png is\n"
    "drawn by Graphviz's dot. Exit status: 0 drawn, 2 errors (nothing is written).\n";

// Sorts findings by place: those about the whole world first, then by file in reading order.
void sort_by_place(std::vector<Finding>& findings, const LoadedWorld& world) {
    // Ranks start at 1, which leaves 0 for findings whose file is not among the world's files.
    // try_emplace keeps the first rank of a path given twice: for A, B, A the findings in A rank 1
    // and those in B rank 2.
    std::map<std::string, size_t> order;
    for (size_t i = 0; i < world.files.size(); ++i) order.try_emplace(world.files[i].path, i + 1);
    // A stable sort keeps findings at the same file, line and column in the order they were made.
    // Looking with count first keeps order[] from adding unknown files to the map during the sort.
    std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
        const size_t fa = order.count(a.file) ? order[a.file] : 0;
        const size_t fb = order.count(b.file) ? order[b.file] : 0;
        if (fa != fb) return fa < fb;
        if (a.line != b.line) return a.line < b.line;
        return a.column < b.column;
    });
}

// The end of a program's output: everything written, or a message and exit status 2.
int finish(std::ostream& out, std::ostream& err, const char* program, int status) {
    // Buffered output may fail only when it is flushed, so the stream is tested after that. A full
    // disk thus turns even status 0 into 2.
    out.flush();
    if (!out) {
        err << program << ": cannot write to standard output; the "
            << (std::string(program) == "mrv-map" ? "graph" : "report") << " is incomplete\n";
        return 2;
    }
    return status;
}

// Nothing goes to standard output here, and the fixed status 2 lets callers return the result
// directly.
int usage_error(std::ostream& err, const char* program, const std::string& problem, const std::string& usage) {
    err << program << ": " << problem << "\n" << usage;
    return 2;
}

// Treats each file on its own: a failure is reported, sets the status to 2 and goes on to the next
// file, and no later success clears it. With three files of which the second cannot be read, the
// first and third are still converted and the result is 2.
int convert_files(const std::vector<std::string>& files, std::ostream& out, std::ostream& err,
                  const std::string& usage) {
    if (files.empty()) return usage_error(err, "mrv-check", "--to-cp437 needs the files to convert", usage);
    int status = 0;
    for (const std::string& path : files) {
        const std::string name = shown_name(path);
        std::string bytes, problem;
        if (!read_whole_file(path, bytes, problem)) {
            out << name << ": error: cannot read it: " << problem << "\n";
            status = 2;
            continue;
        }
        const Cp437Conversion conversion = convert_to_cp437(bytes);
        if (!conversion.ok) {
            out << name << ":" << conversion.line << ":" << conversion.column << ": error: " << conversion.problem
                << "; the file is left as it was\n";
            status = 2;
            continue;
        }
        // Equal bytes mean no rewrite at all, and this counts as success: the status keeps its
        // value.
        if (conversion.bytes == bytes) {
            out << name << ": nothing to convert\n";
            continue;
        }
        PendingFile pending;
        // The chain ends at the first step that fails, so the new bytes are committed only after
        // they were written in full, and `problem` is reported from the step that failed.
        if (!begin_replacing(path, pending, problem) || !write_pending(pending, conversion.bytes, problem) ||
            !commit_pending(pending, problem)) {
            abandon_pending(pending);
            out << name << ": error: cannot rewrite it: " << problem << "; the file is left as it was\n";
            status = 2;
            continue;
        }
        // The mark is looked for in the bytes as read, before conversion; a file of fewer than
        // three bytes simply does not match.
        out << name << ": " << conversion.converted << (conversion.converted == 1 ? " character" : " characters")
            << " converted to code page 437"
            << (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? ", the byte order mark dropped\n" : "\n");
    }
    return status;
}

}  // namespace

// A null language_server means a program without one: --lsp then falls through to the option loop
// and is refused as unknown. With a server, --lsp counts only as the first argument.
int run_mrv_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                  LanguageServer language_server) {
    bool strict = false;
    bool to_cp437 = false;
    std::vector<std::string> operands;
    const std::string usage = check_usage(language_server != nullptr);
    if (language_server != nullptr && !args.empty() && args[0] == "--lsp") {
        // Editors may add --stdio, the one transport the server speaks.
        if (args.size() == 1 || (args.size() == 2 && args[1] == "--stdio")) return language_server();
        return usage_error(err, "mrv-check", "--lsp takes no operands", usage);
    }
    // Arguments act from left to right, so --help ends the run at once, but an unknown option
    // before it wins. Anything else starting with "-", even "-" alone, is refused; a file with
    // such a name has to be given as ./-name.
    for (const std::string& arg : args) {
        if (arg == "--strict") {
            strict = true;
        } else if (arg == "--to-cp437") {
            to_cp437 = true;
        } else if (arg == "--help" || arg == "-h") {
            out << usage;
            return finish(out, err, "mrv-check", 0);
        } else if (!arg.empty() && arg[0] == '-') {
            return usage_error(err, "mrv-check", "unknown option " + shown_name(arg), usage);
        } else {
            operands.push_back(arg);
        }
    }
    // Conversion works on the operands as plain files and ends here, before a world is looked for
    // or loaded; --strict has no effect on it.
    if (to_cp437) return finish(out, err, "mrv-check", convert_files(operands, out, err, usage));
    std::string world_name, problem;
    std::vector<std::string> files;
    if (!world_operands(operands, files, world_name, problem)) return usage_error(err, "mrv-check", problem, usage);
    // A single operand heads the summary as it was typed; with none or several the name from
    // world_operands stands there.
    const std::string summary_name = operands.size() == 1 ? operands[0] : world_name;
    if (files.empty()) {
        out << shown_name(world_name) << ": error: Data files not found: no *.MRV file is there\n";
        return finish(out, err, "mrv-check", 2);
    }
    const LoadedWorld world = load_for_authoring(files);
    std::vector<Finding> errors = world_errors(world);
    std::vector<Finding> warnings;
    // After a stopped load the warnings stay empty, so the summary counts 0 of them and says why.
    if (!world.stopped) warnings = world_warnings(world, world_name);
    sort_by_place(warnings, world);
    for (const Finding& f : errors) out << format_finding(f) << "\n";
    for (const Finding& f : warnings) out << format_finding(f) << "\n";
    out << shown_name(summary_name) << ": " << world_counts(world) << "; " << errors.size()
        << (errors.size() == 1 ? " error, " : " errors, ") << warnings.size()
        << (warnings.size() == 1 ? " warning" : " warnings");
    if (world.stopped) out << " (the game stops at the first error; warnings wait until the errors are fixed)";
    out << "\n";
    // The counts, errors and warnings above had to be made before this, since the loaded records
    // live in shared state that it clears.
    reset_world();
    if (!errors.empty()) return finish(out, err, "mrv-check", 2);
    // Warnings alone matter only under --strict: three of them give 1 with it and 0 without, while
    // a single error has already given 2 above.
    return finish(out, err, "mrv-check", strict && !warnings.empty() ? 1 : 0);
}

int run_mrv_map(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string output;
    std::vector<std::string> operands;
    for (size_t i = 0; i < args.size(); ++i) {
        // -o takes the next argument whatever it looks like, and the last -o wins. As the final
        // argument it has no value, fails this test and is reported below as an unknown option.
        if (args[i] == "-o" && i + 1 < args.size()) {
            output = args[++i];
        } else if (args[i] == "--help" || args[i] == "-h") {
            out << MAP_USAGE;
            return finish(out, err, "mrv-map", 0);
        } else if (!args[i].empty() && args[i][0] == '-') {
            return usage_error(err, "mrv-map", "unknown option " + shown_name(args[i]), MAP_USAGE);
        } else {
            operands.push_back(args[i]);
        }
    }
    std::string world_name, problem;
    std::vector<std::string> files;
    if (!world_operands(operands, files, world_name, problem)) return usage_error(err, "mrv-map", problem, MAP_USAGE);
    if (files.empty()) {
        // Messages go to the error stream, unlike mrv-check's report, because standard output may
        // be carrying the graph.
        err << "mrv-map: " << shown_name(world_name) << ": Data files not found: no *.MRV file is there\n";
        return 2;
    }
    const LoadedWorld world = load_for_authoring(files);
    const std::vector<Finding> errors = world_errors(world);
    for (const Finding& f : errors) err << format_finding(f) << "\n";
    // Any error ends the run before the output is opened, so an earlier drawing survives a broken
    // world.
    if (!errors.empty()) {
        reset_world();
        err << "mrv-map: the world has errors (mrv-check explains them); nothing is drawn\n";
        return 2;
    }
    // The graph is a complete string of its own, so the world can be reset before anything is
    // written.
    const std::string graph = world_dot(world);
    reset_world();
    if (output.empty()) {
        out << graph;
        return finish(out, err, "mrv-map", 0);
    }
    // finish is not needed on this path: the graph goes to the named file, and write_map reports
    // its own failures through `problem`.
    if (!write_map(graph, output, problem)) {
        err << "mrv-map: cannot write " << shown_name(output) << ": " << problem
            << "; any old file is left as it was\n";
        return 2;
    }
    return 0;
}

}  // namespace morvel
