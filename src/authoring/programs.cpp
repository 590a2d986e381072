// The two programs for world authors: mrv-check reports errors and warnings, mrv-map draws the
// world; both read the world exactly as the game does.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "authoring/authoring.h"

namespace morvel {

namespace {

const char* const CHECK_USAGE =
    "usage: mrv-check [--strict] [DIR | FILE...]\n"
    "Reads the world files as the game does (every *.MRV of DIR, default the current directory,\n"
    "or the FILEs in the order given) and reports each problem with its place.\n"
    "Exit status: 0 clean, 1 warnings under --strict, 2 errors.\n";

const char* const MAP_USAGE =
    "usage: mrv-map [DIR] [-o FILE]\n"
    "Draws the world of DIR (default the current directory) as a Graphviz graph: DOT on standard\n"
    "output or in FILE; a FILE ending in .svg or .png is drawn by Graphviz's dot.\n";

bool ends_with(const std::string& text, const std::string& end) {
    if (text.size() < end.size()) return false;
    return std::equal(end.rbegin(), end.rend(), text.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The files to read: one directory's world files, or the files named.
std::vector<std::string> files_of(const std::vector<std::string>& operands, std::string& world_name) {
    if (operands.empty()) {
        world_name = ".";
        return world_files_in(".");
    }
    std::error_code error;
    if (operands.size() == 1 && std::filesystem::is_directory(operands[0], error)) {
        world_name = operands[0];
        return world_files_in(operands[0]);
    }
    world_name = operands[0];
    return operands;
}

// Sorts findings by place: those about the whole world first, then by file in reading order.
void sort_by_place(std::vector<Finding>& findings, const LoadedWorld& world) {
    std::map<std::string, size_t> order;
    for (size_t i = 0; i < world.files.size(); ++i) order.try_emplace(world.files[i].path, i + 1);
    std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
        const size_t fa = order.count(a.file) ? order[a.file] : 0;
        const size_t fb = order.count(b.file) ? order[b.file] : 0;
        if (fa != fb) return fa < fb;
        if (a.line != b.line) return a.line < b.line;
        return a.column < b.column;
    });
}

// Finds a program on PATH without a shell.
bool on_path(const char* program) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string candidate = dirs.substr(start, end - start) + "/" + program;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Runs dot with the graph on its standard input; the file name goes to it as one argument.
bool run_dot(const std::string& graph, const std::string& format, const std::string& file, std::string& problem) {
    int pipe_ends[2];
    if (::pipe(pipe_ends) != 0) {
        problem = std::strerror(errno);
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        problem = std::strerror(errno);
        return false;
    }
    if (child == 0) {
        ::dup2(pipe_ends[0], 0);
        ::close(pipe_ends[0]);
        ::close(pipe_ends[1]);
        const std::string type = "-T" + format;
        char* const argv[] = {const_cast<char*>("dot"), const_cast<char*>(type.c_str()), const_cast<char*>("-o"),
                              const_cast<char*>(file.c_str()), nullptr};
        ::execvp("dot", argv);
        ::_exit(127);
    }
    ::close(pipe_ends[0]);
    size_t written = 0;
    while (written < graph.size()) {
        const ssize_t n = ::write(pipe_ends[1], graph.data() + written, graph.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    ::close(pipe_ends[1]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        problem = "dot failed";
        return false;
    }
    return true;
}

}  // namespace

int run_mrv_check(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool strict = false;
    std::vector<std::string> operands;
    for (const std::string& arg : args) {
        if (arg == "--strict") {
            strict = true;
        } else if (arg == "--help" || arg == "-h") {
            out << CHECK_USAGE;
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            err << "mrv-check: unknown option " << arg << "\n" << CHECK_USAGE;
            return 2;
        } else {
            operands.push_back(arg);
        }
    }
    std::string world_name;
    const std::vector<std::string> files = files_of(operands, world_name);
    if (files.empty()) {
        out << world_name << ": error: Data files not found: no *.MRV file is there\n";
        return 2;
    }
    const LoadedWorld world = load_for_authoring(files);
    std::vector<Finding> errors = world_errors(world);
    std::vector<Finding> warnings;
    if (!world.stopped) warnings = world_warnings(world, world_name);
    sort_by_place(warnings, world);
    for (const Finding& f : errors) out << format_finding(f) << "\n";
    for (const Finding& f : warnings) out << format_finding(f) << "\n";
    out << world_name << ": " << world_counts(world) << "; " << errors.size() << (errors.size() == 1 ? " error, " : " errors, ")
        << warnings.size() << (warnings.size() == 1 ? " warning" : " warnings");
    if (world.stopped) out << " (the game stops at the first error; warnings wait until the errors are fixed)";
    out << "\n";
    reset_world();
    if (!errors.empty()) return 2;
    return strict && !warnings.empty() ? 1 : 0;
}

int run_mrv_map(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string output;
    std::vector<std::string> operands;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size()) {
            output = args[++i];
        } else if (args[i] == "--help" || args[i] == "-h") {
            out << MAP_USAGE;
            return 0;
        } else if (!args[i].empty() && args[i][0] == '-') {
            err << "mrv-map: unknown option " << args[i] << "\n" << MAP_USAGE;
            return 2;
        } else {
            operands.push_back(args[i]);
        }
    }
    std::string world_name;
    const std::vector<std::string> files = files_of(operands, world_name);
    if (files.empty()) {
        err << "mrv-map: " << world_name << ": Data files not found: no *.MRV file is there\n";
        return 2;
    }
    const LoadedWorld world = load_for_authoring(files);
    for (const Finding& f : world_errors(world)) err << format_finding(f) << "\n";
    const std::string graph = world_dot(world);
    reset_world();
    if (output.empty()) {
        out << graph;
        return 0;
    }
    const bool drawn = ends_with(output, ".svg") || ends_with(output, ".png");
    if (!drawn) {
        std::ofstream file(output, std::ios::binary);
        file << graph;
        if (!file) {
            err << "mrv-map: cannot write " << output << "\n";
            return 2;
        }
        return 0;
    }
    if (!on_path("dot")) {
        err << "mrv-map: " << output << " asks for a picture, but Graphviz's dot is not installed "
            << "(Debian: apt-get install graphviz); name a .dot file to get the graph itself\n";
        return 2;
    }
    std::string problem;
    if (!run_dot(graph, ends_with(output, ".svg") ? "svg" : "png", output, problem)) {
        err << "mrv-map: cannot draw " << output << ": " << problem << "\n";
        return 2;
    }
    return 0;
}

}  // namespace morvel
