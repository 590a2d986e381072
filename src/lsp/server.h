// What the language server's files share: the documents the editor holds, how their text becomes
// the bytes the game reads and how places are counted on each side, and the world they load into.
// Inside the language server only.
#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "authoring/authoring.h"

namespace morvel {

using nlohmann::json;

// How the editor turns a file's bytes into its text: each byte one character of code page 437 (as
// the game shows it) or of Latin-1, or UTF-8. The editor says which; code page 437 by default.
enum TextEncoding { ENCODING_CP437, ENCODING_LATIN1, ENCODING_UTF8 };
TextEncoding encoding_named(const std::string& name);

// A world file as the server reads it: the bytes the game reads and, for a file the editor holds,
// the editor's text (UTF-8, as the protocol carries it) with its version.
struct FileText {
    std::string path;
    std::string uri;
    std::string bytes;
    std::optional<std::string> text;
    int version = 0;
};

// A character of an editor's text that the file's encoding has no byte for: it stands as '?'.
struct Unencodable {
    int line = 0;  // from 1, as findings count
    int column = 0;
    uint32_t code_point = 0;
};
std::string encode_text(const std::string& text, TextEncoding encoding, std::vector<Unencodable>& unencodable);

// Places: the game's line and byte column (from 1) and the editor's line and UTF-16 column (from 0).
struct EditorPosition {
    int line = 0;
    int character = 0;
};
EditorPosition editor_position(const FileText& file, TextEncoding encoding, int line, int column);
// The game's place of an editor position; false outside the file.
bool game_place(const FileText& file, TextEncoding encoding, EditorPosition at, int& line, int& column);
// The byte offset in an editor's text of one of its positions (clamped to the text).
size_t text_offset(const std::string& text, EditorPosition at);
// The bytes of a line of the file (from 1), without its line end; "" past the end.
std::string_view line_bytes(const FileText& file, int line);

// A file name as a file: URI, and back ("" for a URI of another scheme).
std::string path_to_uri(const std::string& path);
std::string uri_to_path(const std::string& uri);

// The server between two messages.
struct ServerState {
    bool initialized = false;
    bool shut_down = false;
    TextEncoding encoding = ENCODING_CP437;
    std::map<std::string, FileText> documents;    // by URI, the files the editor holds
    std::map<std::string, bool> has_diagnostics;  // by URI: the last diagnostics sent were not empty
};

// One world as the server loaded it: the directory (or a lone file), its files in the game's order
// and what reading them found. The world's tables hold it until another world is loaded.
struct ServedWorld {
    std::string directory;
    std::vector<FileText> files;
    LoadedWorld loaded;
    std::vector<Finding> findings;  // errors, then the warnings once nothing stops the game
};

// A name that the game reads as a world file: *.MRV in any case.
bool is_world_file_name(const std::string& path);
// Loads the world a document belongs to: every *.MRV of its directory, each as the editor holds it
// or else as it is on disk, and an open file of another name alone.
ServedWorld load_served_world(const ServerState& state, const FileText& document);
// The diagnostics of every file of the world, by URI.
std::map<std::string, json> world_diagnostics(const ServerState& state, const ServedWorld& world);

// The answers to requests about a place of a document of the loaded world; null when none.
json hover_at(const ServedWorld& world, const ServerState& state, const std::string& uri, EditorPosition at);
json definition_at(const ServedWorld& world, const ServerState& state, const std::string& uri, EditorPosition at);
json document_symbols(const ServedWorld& world, const ServerState& state, const std::string& uri);

// The file of the world behind a URI, nullptr when it is none of them.
const FileText* served_file(const ServedWorld& world, const std::string& uri);

// Messages: headers and a JSON body, as the protocol frames them.
bool read_message(std::istream& in, std::string& body);
void write_message(std::ostream& out, const json& message);

}  // namespace morvel
