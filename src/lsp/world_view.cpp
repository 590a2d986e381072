// The world a document belongs to, read as the game reads it with the editor's unsaved texts in
// place of the files on disk, and mrv-check's findings on it as the editor's diagnostics.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "console/console.h"
#include "lsp/server.h"

namespace morvel {

bool is_world_file_name(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end) c = static_cast<char>(ascii_upper(c));
    return end == ".MRV";
}

namespace {

std::string directory_of(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

// A file of the world as it is on disk; `readable` false for what the loader is to refuse itself
// (a file that cannot be read, or is not a plain file).
FileText disk_file(const std::string& path, bool& readable) {
    FileText file;
    file.path = path;
    file.uri = path_to_uri(path);
    std::error_code error;
    readable = std::filesystem::is_regular_file(path, error);
    if (!readable) return file;
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    readable = static_cast<bool>(in) || in.eof();
    file.bytes = bytes.str();
    return file;
}

// The byte column just past the token that starts at a column of a line: a keyword with its
// letters, a number, a word, or one byte.
int token_end(std::string_view line, int column) {
    const auto at = static_cast<size_t>(column - 1);
    if (column < 1 || at >= line.size()) return column;
    auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    auto is_word = [&](char c) { return is_ascii_letter(c) || is_digit(c); };
    size_t end = at + 1;
    const char c = line[at];
    if (c == '@' || c == '#' || c == '*') {
        while (end < line.size() && end - at < 3 && is_word(line[end])) ++end;
    } else if (is_digit(c)) {
        while (end < line.size() && is_digit(line[end])) ++end;
    } else if (is_word(c)) {
        while (end < line.size() && is_word(line[end])) ++end;
    }
    return static_cast<int>(end) + 1;
}

json range_of(const FileText& file, TextEncoding encoding, int line, int column) {
    const EditorPosition start = editor_position(file, encoding, line, column);
    const EditorPosition end = editor_position(file, encoding, line, token_end(line_bytes(file, line), column));
    return {{"start", {{"line", start.line}, {"character", start.character}}},
            {"end", {{"line", end.line}, {"character", end.character}}}};
}

json diagnostic(const FileText& file, TextEncoding encoding, int line, int column, bool error,
                const std::string& message) {
    return {{"range", range_of(file, encoding, line, column)},
            {"severity", error ? 1 : 2},
            {"source", "mrv-check"},
            {"message", message}};
}

// What an editor's character that the file's encoding lacks becomes.
std::string unencodable_message(const Unencodable& u, TextEncoding encoding) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(u.code_point));
    return std::string(code) + " has no " + (encoding == ENCODING_LATIN1 ? "Latin-1" : "code page 437") +
           " form: the file keeps a \"?\" in its place, and the game shows that";
}

}  // namespace

ServedWorld load_served_world(const ServerState& state, const FileText& document) {
    ServedWorld world;
    std::vector<std::pair<FileText, bool>> files;  // each with whether the loader may read its bytes
    if (!document.path.empty() && is_world_file_name(document.path)) {
        world.directory = directory_of(document.path);
        std::vector<std::string> paths = world_files_in(world.directory.empty() ? "." : world.directory);
        for (const auto& [uri, open] : state.documents) {
            if (!open.path.empty() && is_world_file_name(open.path) && directory_of(open.path) == world.directory &&
                std::find(paths.begin(), paths.end(), open.path) == paths.end())
                paths.push_back(open.path);  // not on disk yet
        }
        // The game's order: the byte order of the names.
        std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
            return std::filesystem::path(a).filename().string() < std::filesystem::path(b).filename().string();
        });
        for (const std::string& path : paths) {
            const auto open = std::find_if(state.documents.begin(), state.documents.end(),
                                           [&](const auto& entry) { return entry.second.path == path; });
            bool readable = true;
            files.emplace_back(open != state.documents.end() ? open->second : disk_file(path, readable), readable);
        }
    } else {
        world.directory = document.path.empty() ? document.uri : document.path;
        files.emplace_back(document, true);
    }
    std::vector<WorldSource> sources;
    for (const auto& [file, readable] : files) world.files.push_back(file);
    for (size_t i = 0; i < files.size(); ++i) {
        const FileText& file = world.files[i];
        sources.push_back({file.path.empty() ? file.uri : file.path, files[i].second ? &file.bytes : nullptr});
    }
    world.loaded = load_for_authoring(sources);
    world.findings = world_errors(world.loaded);
    if (!world.loaded.stopped) {
        const std::vector<Finding> warnings = world_warnings(world.loaded, world.directory);
        world.findings.insert(world.findings.end(), warnings.begin(), warnings.end());
    }
    return world;
}

const FileText* served_file(const ServedWorld& world, const std::string& uri) {
    for (const FileText& file : world.files) {
        if (file.uri == uri) return &file;
    }
    return nullptr;
}

std::map<std::string, json> world_diagnostics(const ServerState& state, const ServedWorld& world) {
    std::map<std::string, json> out;
    for (const FileText& file : world.files) out[file.uri] = json::array();
    if (world.files.empty()) return out;
    for (const Finding& f : world.findings) {
        // What concerns the world as a whole (a missing start area) stands at the top of its first file.
        auto file = std::find_if(world.files.begin(), world.files.end(), [&](const FileText& candidate) {
            return f.file == (candidate.path.empty() ? candidate.uri : candidate.path);
        });
        const bool whole_world = file == world.files.end();
        if (whole_world) file = world.files.begin();
        const std::string message = whole_world ? "the world: " + f.text : f.text;
        out[file->uri].push_back(diagnostic(*file, state.encoding, f.line, f.column, f.error, message));
    }
    for (const FileText& file : world.files) {
        if (!file.text || state.encoding == ENCODING_UTF8) continue;
        std::vector<Unencodable> unencodable;
        encode_text(*file.text, state.encoding, unencodable);
        for (const Unencodable& u : unencodable)
            out[file.uri].push_back(
                diagnostic(file, state.encoding, u.line, u.column, false, unencodable_message(u, state.encoding)));
    }
    return out;
}

}  // namespace morvel
