// The language server's loop: each message read, answered or acted on, and the diagnostics of
// the world a changed document belongs to sent again.
#include "lsp/server.h"

#include <string>

#include "lsp/lsp.h"
#include "morvel_version.h"

namespace morvel {

namespace {

// The protocol's error codes that the server answers with.
constexpr int PARSE_ERROR = -32700;
constexpr int INVALID_REQUEST = -32600;
constexpr int METHOD_NOT_FOUND = -32601;
constexpr int INVALID_PARAMS = -32602;
constexpr int SERVER_NOT_INITIALIZED = -32002;

constexpr int SYNC_FULL = 1;  // the editor sends a document's whole text with each change

json response(const json& id, const json& result) { return {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}}; }

json error_response(const json& id, int code, const std::string& message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", message}}}};
}

json notification(const std::string& method, const json& params) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

json capabilities() {
    return {{"positionEncoding", "utf-16"},
            {"textDocumentSync", {{"openClose", true}, {"change", SYNC_FULL}, {"save", {{"includeText", true}}}}},
            {"hoverProvider", true},
            {"definitionProvider", true},
            {"documentSymbolProvider", true}};
}

// A document as the editor holds it, its bytes as its encoding makes them.
FileText document_of(const ServerState& state, const std::string& uri, const std::string& text, int version) {
    FileText file;
    file.uri = uri;
    file.path = uri_to_path(uri);
    file.text = text;
    file.version = version;
    std::vector<Unencodable> unencodable;
    file.bytes = encode_text(text, state.encoding, unencodable);
    return file;
}

// Sends the diagnostics of every file of the world: always those of the document the editor
// changed (`changed`), of the others those that are there or have just gone.
void publish(ServerState& state, const ServedWorld& world, const std::string& changed, std::ostream& out) {
    for (const auto& [uri, diagnostics] : world_diagnostics(state, world)) {
        const bool any = !diagnostics.empty();
        if (!any && !state.has_diagnostics[uri] && uri != changed) continue;
        state.has_diagnostics[uri] = any;
        json params = {{"uri", uri}, {"diagnostics", diagnostics}};
        const auto open = state.documents.find(uri);
        if (open != state.documents.end()) params["version"] = open->second.version;
        write_message(out, notification("textDocument/publishDiagnostics", params));
    }
}

// The world of a document, loaded anew from what the editor holds and the disk.
ServedWorld world_of(const ServerState& state, const std::string& uri) {
    const auto open = state.documents.find(uri);
    FileText document;
    if (open != state.documents.end()) {
        document = open->second;
    } else {
        document.uri = uri;
        document.path = uri_to_path(uri);
    }
    return load_served_world(state, document);
}

EditorPosition position_of(const json& position) {
    return {position.at("line").get<int>(), position.at("character").get<int>()};
}

// A change of a document: its whole text, or a range of it replaced.
void apply_change(std::string& text, const json& change) {
    const std::string& replacement = change.at("text").get_ref<const std::string&>();
    if (!change.contains("range")) {
        text = replacement;
        return;
    }
    const size_t start = text_offset(text, position_of(change.at("range").at("start")));
    const size_t end = text_offset(text, position_of(change.at("range").at("end")));
    text.replace(start, end > start ? end - start : 0, replacement);
}

// Acts on a notification; false when the editor asked the server to exit.
bool on_notification(ServerState& state, const std::string& method, const json& params, std::ostream& out) {
    if (method == "exit") return false;
    if (!state.initialized || state.shut_down) return true;
    if (method == "textDocument/didOpen") {
        const json& doc = params.at("textDocument");
        const std::string uri = doc.at("uri").get<std::string>();
        state.documents[uri] = document_of(state, uri, doc.at("text").get<std::string>(), doc.value("version", 0));
        publish(state, world_of(state, uri), uri, out);
    } else if (method == "textDocument/didChange") {
        const std::string uri = params.at("textDocument").at("uri").get<std::string>();
        const auto open = state.documents.find(uri);
        if (open == state.documents.end()) return true;
        std::string text = *open->second.text;
        for (const json& change : params.at("contentChanges")) apply_change(text, change);
        open->second = document_of(state, uri, text, params.at("textDocument").value("version", 0));
        publish(state, world_of(state, uri), uri, out);
    } else if (method == "textDocument/didSave") {
        const std::string uri = params.at("textDocument").at("uri").get<std::string>();
        const auto open = state.documents.find(uri);
        if (open != state.documents.end() && params.contains("text"))
            open->second = document_of(state, uri, params.at("text").get<std::string>(), open->second.version);
        publish(state, world_of(state, uri), uri, out);
    } else if (method == "textDocument/didClose") {
        const std::string uri = params.at("textDocument").at("uri").get<std::string>();
        state.documents.erase(uri);
        // The file on disk counts again for its world; a file that is no world file is forgotten.
        bool kept = false;
        if (is_world_file_name(uri_to_path(uri))) {
            const ServedWorld world = world_of(state, uri);
            publish(state, world, "", out);
            kept = served_file(world, uri) != nullptr;
        }
        if (!kept && state.has_diagnostics[uri]) {
            state.has_diagnostics[uri] = false;
            write_message(out, notification("textDocument/publishDiagnostics",
                                            {{"uri", uri}, {"diagnostics", json::array()}}));
        }
    } else if (method == "workspace/didChangeWatchedFiles") {
        for (const auto& [uri, document] : state.documents) publish(state, world_of(state, uri), "", out);
    }
    return true;
}

json on_request(ServerState& state, const std::string& method, const json& params, const json& id) {
    if (method == "initialize") {
        state.initialized = true;
        if (params.contains("initializationOptions") && params["initializationOptions"].is_object())
            state.encoding = encoding_named(params["initializationOptions"].value("encoding", "cp437"));
        return response(id, {{"capabilities", capabilities()},
                             {"serverInfo", {{"name", "mrv-check"}, {"version", MORVEL_VERSION}}}});
    }
    if (!state.initialized) return error_response(id, SERVER_NOT_INITIALIZED, "initialize comes first");
    if (state.shut_down) return error_response(id, INVALID_REQUEST, "the server is shut down");
    if (method == "shutdown") {
        state.shut_down = true;
        return response(id, nullptr);
    }
    const bool about_a_place = method == "textDocument/hover" || method == "textDocument/definition" ||
                               method == "textDocument/documentSymbol";
    if (!about_a_place) return error_response(id, METHOD_NOT_FOUND, "no method " + method);
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const ServedWorld world = world_of(state, uri);
    if (method == "textDocument/documentSymbol") return response(id, document_symbols(world, state, uri));
    const EditorPosition at = position_of(params.at("position"));
    if (method == "textDocument/hover") return response(id, hover_at(world, state, uri, at));
    return response(id, definition_at(world, state, uri, at));
}

}  // namespace

int run_language_server(std::istream& in, std::ostream& out) {
    ServerState state;
    std::string body;
    while (read_message(in, body)) {
        const json message = json::parse(body, nullptr, false);
        if (message.is_discarded() || !message.is_object()) {
            write_message(out, error_response(nullptr, PARSE_ERROR, "the message is not a JSON object"));
            continue;
        }
        const std::string method = message.value("method", "");
        const json params = message.value("params", json::object());
        const bool request = message.contains("id");
        try {
            if (!request) {
                if (!on_notification(state, method, params, out)) return state.shut_down ? 0 : 1;
            } else if (!method.empty()) {
                write_message(out, on_request(state, method, params, message["id"]));
            }
        } catch (const json::exception& bad) {
            // A message whose parameters lack what its method needs.
            if (request) write_message(out, error_response(message["id"], INVALID_PARAMS, bad.what()));
        }
    }
    return 1;  // the editor went away without asking the server to exit
}

}  // namespace morvel
