// mrv-check --lsp spoken to as an editor speaks to it: a world of two files, one of them open
// and changed without saving; diagnostics on both files, hovers, links, outlines, the editor's
// columns, and the protocol's own rules (order, errors, shutdown and exit).
#include <gtest/gtest.h>

#include <filesystem>

#include "authoring/language_client.h"
#include "support/scratch_directory.h"

namespace morvel::testing {
namespace {

std::filesystem::path fixture(const std::string& name) { return std::filesystem::path(MORVEL_FIXTURES) / name; }

std::string file_uri(const std::filesystem::path& path) { return "file://" + path.string(); }

std::string text_of(const std::filesystem::path& path) {
    const std::vector<uint8_t> bytes = file_bytes(path);
    return {bytes.begin(), bytes.end()};
}

json position(int line, int character) { return {{"line", line}, {"character", character}}; }

json range_start(const json& diagnostic) { return diagnostic["range"]["start"]; }

// The world of tests/fixtures/world-editor in a directory of its own, the editor started on it.
class Editor : public ::testing::Test {
protected:
    void SetUp() override {
        directory.copy(fixture("world-editor/A.MRV"), "A.MRV");
        directory.copy(fixture("world-editor/B.MRV"), "B.MRV");
        a = file_uri(directory.path() / "A.MRV");
        b = file_uri(directory.path() / "B.MRV");
        a_text = text_of(directory.path() / "A.MRV");
    }
    void start(const json& options = json::object()) {
        const json reply = client.request("initialize", {{"processId", nullptr},
                                                         {"rootUri", file_uri(directory.path())},
                                                         {"capabilities", json::object()},
                                                         {"initializationOptions", options}});
        ASSERT_TRUE(reply.contains("result")) << reply.dump();
        client.notify("initialized", json::object());
    }
    void open(const std::string& uri, const std::string& text) {
        client.notify("textDocument/didOpen",
                      {{"textDocument", {{"uri", uri}, {"languageId", "morvel"}, {"version", 1}, {"text", text}}}});
    }
    void change(const std::string& uri, int version, const std::string& text) {
        client.notify("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                                 {"contentChanges", json::array({{{"text", text}}})}});
    }
    json at(const std::string& method, const std::string& uri, int line, int character) {
        return client.request(method, {{"textDocument", {{"uri", uri}}}, {"position", position(line, character)}});
    }
    std::string hover(const std::string& uri, int line, int character) {
        const json reply = at("textDocument/hover", uri, line, character);
        return reply["result"].is_null() ? "" : reply["result"]["contents"]["value"].get<std::string>();
    }
    void finish() {
        EXPECT_TRUE(client.request("shutdown").at("result").is_null());
        client.notify("exit", nullptr);
        EXPECT_EQ(client.exit_status(), 0);
    }

    ScratchDirectory directory;
    LanguageClient client;
    std::string a, b, a_text;
};

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST_F(Editor, InitializeAnswersWhatTheServerDoes) {
    const json reply = client.request("initialize", {{"processId", nullptr}, {"capabilities", json::object()}});
    const json& capabilities = reply["result"]["capabilities"];
    EXPECT_EQ(capabilities["textDocumentSync"]["change"], 1);  // the whole text with every change
    EXPECT_TRUE(capabilities["hoverProvider"]);
    EXPECT_TRUE(capabilities["definitionProvider"]);
    EXPECT_TRUE(capabilities["documentSymbolProvider"]);
    EXPECT_EQ(reply["result"]["serverInfo"]["name"], "mrv-check");
    finish();
}

// The unsaved text counts, and a warning lands on the file it is about, open or not: taking the
// way east out of A leaves B's barn unreachable; putting it back clears B again.
TEST_F(Editor, DiagnosticsFollowTheUnsavedTextOnEveryFileOfTheWorld) {
    start();
    open(a, a_text);
    EXPECT_EQ(client.diagnostics_for({a}).at(a), json::array());

    change(a, 2, replaced(a_text, "  #E { *M 0 7 }\n", ""));
    std::map<std::string, json> found = client.diagnostics_for({a, b});
    EXPECT_EQ(found.at(a), json::array());
    ASSERT_EQ(found.at(b).size(), 2u) << found.at(b).dump();
    EXPECT_EQ(found.at(b)[0]["message"], "area 7 of map 0 cannot be reached from the start areas 1 and 51 of map 0");
    EXPECT_EQ(found.at(b)[0]["severity"], 2);
    EXPECT_EQ(range_start(found.at(b)[0]), position(0, 0));
    EXPECT_EQ(range_start(found.at(b)[1]), position(7, 0));  // the arena behind the barn

    // An error stops the game: it is shown at its place, and the warnings wait.
    change(a, 3, replaced(a_text, "#N { *M", "#N{ *M"));
    found = client.diagnostics_for({a, b});
    ASSERT_EQ(found.at(a).size(), 1u) << found.at(a).dump();
    EXPECT_EQ(found.at(a)[0]["severity"], 1);
    EXPECT_EQ(found.at(a)[0]["message"].get<std::string>().substr(0, 21), "Possible Syntax eRR: ");
    EXPECT_EQ(range_start(found.at(a)[0]), position(6, 6));  // the '*' after "#N{ "
    EXPECT_EQ(found.at(a)[0]["range"]["end"], position(6, 8));
    EXPECT_EQ(found.at(b), json::array());

    change(a, 4, a_text);
    EXPECT_EQ(client.diagnostics_for({a}).at(a), json::array());
    EXPECT_TRUE(client.quiet_for(200));  // B's diagnostics were empty already
    finish();
}

// What concerns the whole world stands at the top of its first file.
TEST_F(Editor, WarningsAboutTheWholeWorldOnItsFirstFile) {
    start();
    open(b, text_of(directory.path() / "B.MRV"));
    client.diagnostics_for({b});
    change(b, 2, replaced(text_of(directory.path() / "B.MRV"), "@H 0", "@H 1"));
    const json found = client.diagnostics_for({a}).at(a);
    ASSERT_EQ(found.size(), 1u) << found.dump();
    EXPECT_EQ(found[0]["message"], "the world: no file describes help topic 0, the general help");
    EXPECT_EQ(range_start(found[0]), position(0, 0));
    finish();
}

TEST_F(Editor, HoversSayWhatKeywordsFormsAndNumbersStore) {
    start();
    open(a, a_text);
    client.diagnostics_for({a});
    const std::string type = hover(a, 3, 2);  // #T { *F 2 }
    EXPECT_EQ(type.substr(0, 38), "**#T** of an area block: the type\n- `*") << type;
    EXPECT_NE(type.find("2 a shop"), std::string::npos) << type;
    EXPECT_NE(type.find("21 to 255 a combat place"), std::string::npos) << type;
    EXPECT_EQ(hover(a, 3, 8),
              "`*F` the area's type: a number from 0 to 255 (of a higher one the low 8 bits count); 1 without it");
    EXPECT_EQ(hover(a, 3, 10).substr(0, 12), "2: a shop\n\n`");
    EXPECT_EQ(hover(a, 4, 10).substr(0, 17), "person 1 \"Bram\"\n\n");
    EXPECT_EQ(hover(a, 7, 12).substr(0, 31), "area 7 of map 0 \"in the barn\"\n\n");
    EXPECT_EQ(hover(a, 5, 12).substr(0, 16), "item 1 \"Sword\"\n\n");  // a shop's stock names items
    const std::string list = hover(a, 5, 2);
    EXPECT_NE(list.find("in a shop (2) the numbers of items"), std::string::npos) << list;
    EXPECT_EQ(hover(a, 1, 0), "**@A** area 1 of map 0 \"on the green\"");
    EXPECT_EQ(hover(a, 0, 3), "");  // commentary outside the blocks
    // A name is shown as it is written, whatever Markdown would make of it.
    change(a, 2, replaced(a_text, "on the green", "on the *green* [west]"));
    client.diagnostics_for({a});
    EXPECT_EQ(hover(a, 1, 0), "**@A** area 1 of map 0 \"on the \\*green\\* \\[west\\]\"");
    finish();
}

TEST_F(Editor, DefinitionsLeadFromNumbersToTheirRecords) {
    start();
    open(a, a_text);
    client.diagnostics_for({a});
    struct Link {
        int line;
        int character;
        std::string uri;
        int to_line;
    };
    const Link links[] = {
        {4, 10, b, 1},  // *V 1: person 1
        {7, 12, b, 0},  // *M 0 7: area 7
        {6, 12, a, 9},  // *M 0 51: area 51
        {5, 12, b, 2},  // the stock's item 1
        {5, 14, b, 3},  // and item 2
    };
    for (const Link& link : links) {
        SCOPED_TRACE(std::to_string(link.line) + ":" + std::to_string(link.character));
        const json reply = at("textDocument/definition", a, link.line, link.character);
        ASSERT_TRUE(reply["result"].is_array()) << reply.dump();
        ASSERT_EQ(reply["result"].size(), 1u);
        EXPECT_EQ(reply["result"][0]["uri"], link.uri);
        EXPECT_EQ(reply["result"][0]["range"]["start"], position(link.to_line, 0));
    }
    EXPECT_TRUE(at("textDocument/definition", a, 5, 10)["result"].is_null());  // the count of the list
    EXPECT_TRUE(at("textDocument/definition", a, 3, 10)["result"].is_null());  // a type names no record

    // An arena's list names monster kinds.
    const std::string b_text = text_of(directory.path() / "B.MRV");
    open(b, b_text);
    client.diagnostics_for({b});
    const std::string arena = b_text.substr(b_text.find("@A 8"));
    const int entry = static_cast<int>(arena.find("*I 1 1") + 5);
    EXPECT_EQ(hover(b, 7, entry).substr(0, 22), "monster 1 \"barn rat\"\n\n");
    const json reply = at("textDocument/definition", b, 7, entry);
    ASSERT_EQ(reply["result"].size(), 1u) << reply.dump();
    EXPECT_EQ(reply["result"][0]["range"]["start"], position(8, 0));
    finish();
}

TEST_F(Editor, DocumentSymbolsAreTheBlocks) {
    start();
    open(b, text_of(directory.path() / "B.MRV"));
    client.diagnostics_for({b});
    const json reply = client.request("textDocument/documentSymbol", {{"textDocument", {{"uri", b}}}});
    const json& symbols = reply["result"];
    ASSERT_EQ(symbols.size(), 9u) << reply.dump();
    EXPECT_EQ(symbols[0]["name"], "area 7 of map 0");
    EXPECT_EQ(symbols[0]["detail"], "in the barn");
    EXPECT_EQ(symbols[1]["name"], "person 1");
    EXPECT_EQ(symbols[1]["detail"], "Bram");
    EXPECT_EQ(symbols[2]["name"], "item 1");
    EXPECT_EQ(symbols[6]["name"], "help topic 0");
    EXPECT_EQ(symbols[1]["range"]["start"], position(1, 0));
    EXPECT_EQ(symbols[1]["range"]["end"], position(2, 0));
    finish();
}

// The editor counts columns in UTF-16 units of its text, the game in bytes of the file: one
// spot is the same for both whatever the file's encoding.
TEST_F(Editor, ColumnsInTheEditorsUnitsForEachEncoding) {
    struct Case {
        const char* encoding;
        const char* name;  // before the bad block letter on the same line
        int character;
        size_t unencodable;
    };
    const Case cases[] = {
        {"cp437", "caf\xC3\xA9", 27, 0},       // é is one byte of code page 437
        {"utf-8", "caf\xC3\xA9", 27, 0},       // two bytes of UTF-8, one unit
        {"utf-8", "\xF0\x9F\x98\x80", 25, 0},  // four bytes, two units
        {"cp437", "\xF0\x9F\x98\x80", 25, 1},  // no code page 437 form: one '?', two units
        {"latin1", "\xC3\xA9t\xC3\xA9", 26, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " " + c.name);
        LanguageClient editor;
        const json reply = editor.request("initialize", {{"processId", nullptr},
                                                         {"capabilities", json::object()},
                                                         {"initializationOptions", {{"encoding", c.encoding}}}});
        ASSERT_TRUE(reply.contains("result"));
        const std::string uri = file_uri(directory.path() / "C.MRV");
        editor.notify("textDocument/didOpen",
                      {{"textDocument",
                        {{"uri", uri},
                         {"languageId", "morvel"},
                         {"version", 1},
                         {"text", std::string("@I 5 { #1 { *S \"") + c.name + "\" } } @X\n@!\n"}}}});
        const json found = editor.diagnostics_for({uri}).at(uri);
        ASSERT_EQ(found.size(), 1 + c.unencodable) << found.dump();
        EXPECT_EQ(found[0]["message"].get<std::string>().substr(0, 17), "Unknown command.:");
        EXPECT_EQ(range_start(found[0]), position(0, c.character));
        if (c.unencodable != 0) {
            EXPECT_EQ(found[1]["message"].get<std::string>().substr(0, 38), "U+1F600 has no code page 437 form: the");
            EXPECT_EQ(range_start(found[1]), position(0, 16));
        }
    }
}

// A text that is no world file of a directory (a new, unnamed one) is checked alone.
TEST_F(Editor, AnUnnamedTextIsCheckedAlone) {
    start();
    const std::string uri = "untitled:Untitled-1";
    open(uri, "@A 1 {\n");
    const json found = client.diagnostics_for({uri}).at(uri);
    ASSERT_EQ(found.size(), 1u) << found.dump();
    EXPECT_EQ(found[0]["message"].get<std::string>().substr(0, 13), "Unexpect EoF:");
    client.notify("textDocument/didClose", {{"textDocument", {{"uri", uri}}}});
    EXPECT_EQ(client.diagnostics_for({uri}).at(uri), json::array());
    finish();
}

// A change that replaces a range of the text, as editors that send less than the whole do.
TEST_F(Editor, ARangeOfTheTextReplaced) {
    start();
    open(a, a_text);
    client.diagnostics_for({a});
    client.notify("textDocument/didChange",
                  {{"textDocument", {{"uri", a}, {"version", 2}}},
                   {"contentChanges", json::array({{{"range", {{"start", position(2, 18)}, {"end", position(2, 23)}}},
                                                    {"text", "hill"}}})}});
    client.diagnostics_for({a});
    EXPECT_EQ(hover(a, 1, 0), "**@A** area 1 of map 0 \"on the hill\"");
    finish();
}

TEST_F(Editor, TheProtocolsErrorsAndTheEditorsEnd) {
    EXPECT_EQ(client.request("textDocument/hover")["error"]["code"], -32002);  // before initialize
    start();
    client.send_raw("Content-Length: 9\r\n\r\n{ broken ");
    EXPECT_EQ(client.response_to(nullptr)["error"]["code"], -32700);
    EXPECT_EQ(client.request("workspace/symbol", {{"query", ""}})["error"]["code"], -32601);
    EXPECT_EQ(client.request("textDocument/hover", {{"position", position(0, 0)}})["error"]["code"], -32602);
    client.notify("$/setTrace", {{"value", "off"}});  // notifications it does not know are passed over
    EXPECT_TRUE(client.request("shutdown")["result"].is_null());
    EXPECT_EQ(client.request("textDocument/hover")["error"]["code"], -32600);  // nothing after a shutdown
    client.notify("exit", nullptr);
    EXPECT_EQ(client.exit_status(), 0);
}

TEST(LanguageServerEnd, ExitWithoutShutdownIsStatusOne) {
    LanguageClient client;
    client.request("initialize", {{"processId", nullptr}, {"capabilities", json::object()}});
    client.notify("exit", nullptr);
    EXPECT_EQ(client.exit_status(), 1);
}

}  // namespace
}  // namespace morvel::testing
