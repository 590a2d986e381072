// The places of errors when the file is larger than the reader's buffer: the line and column are
// counted only when an error needs them, from the buffer or by reading the file again, and must
// be the same as for the same bytes in memory, with or without the tools' trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "world_support.h"

namespace morvel::testing {
namespace {

struct Place {
    int code;
    int line;
    int column;
    std::string explanation;
    bool operator==(const Place&) const = default;
};

void PrintTo(const Place& p, std::ostream* out) {
    *out << p.code << " at " << p.line << ":" << p.column << " (" << p.explanation << ")";
}

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Lines of text outside any block, which the loader passes over: `count` lines of 60 bytes.
std::string filler(int count, char letter) {
    std::string line(59, letter);
    line += '\n';
    std::string out;
    for (int i = 0; i < count; ++i) out += line;
    return out;
}

Place from_memory(const std::string& bytes) {
    WorldFile file;
    const int code = parse_bytes(bytes, &file);
    return {code, code != 0 ? file.error_line : 0, code != 0 ? file.error_column : 0,
            code != 0 ? file.explanation : ""};
}

Place from_file(const ScratchDirectory& directory, const std::string& bytes, bool traced) {
    directory.write("A.MRV", bytes);
    WorldDiagnostic where;
    WorldTrace trace;
    const std::string path = (directory.path() / "A.MRV").string();
    const int code = parse_world_file(path.c_str(), &where, traced ? &trace : nullptr);
    return {code, where.line, where.column, where.explanation};
}

class ErrorPlaces : public ::testing::Test {
protected:
    void SetUp() override { fresh_world(host); }
    void TearDown() override { reset_world(); }
    FakeHost host;
};

// Every error fixture after 1,500 lines (90,000 bytes, past the first buffer) lands 1,500 lines
// lower, at the same column; with 3,000 lines after it (an unclosed text or comment then spans
// buffers) the file and the memory still agree.
TEST_F(ErrorPlaces, BeyondTheFirstBufferAsInMemory) {
    ScratchDirectory directory;
    int cases = 0;
    for (const auto& entry : std::filesystem::directory_iterator(fixture("world-errors"))) {
        const std::string bytes = read_all(entry.path());
        SCOPED_TRACE(entry.path().filename().string());
        reset_world();
        ASSERT_EQ(allocate_maps(), 0);
        const Place alone = from_memory(bytes);
        if (alone.code == 0) continue;  // the file that loads
        ++cases;

        const std::string before = filler(1500, 'x') + bytes;
        Place lower = alone;
        lower.line += 1500;
        reset_world();
        ASSERT_EQ(allocate_maps(), 0);
        const Place in_memory = from_memory(before);
        EXPECT_EQ(in_memory.code, lower.code);
        EXPECT_EQ(in_memory.line, lower.line);
        EXPECT_EQ(in_memory.column, lower.column);
        for (bool traced : {false, true}) {
            reset_world();
            ASSERT_EQ(allocate_maps(), 0);
            EXPECT_EQ(from_file(directory, before, traced), in_memory) << (traced ? "traced" : "untraced");
        }

        const std::string after = bytes + filler(3000, 'y');
        reset_world();
        ASSERT_EQ(allocate_maps(), 0);
        const Place tail = from_memory(after);
        for (bool traced : {false, true}) {
            reset_world();
            ASSERT_EQ(allocate_maps(), 0);
            EXPECT_EQ(from_file(directory, after, traced), tail) << (traced ? "traced" : "untraced");
        }
    }
    EXPECT_GE(cases, 40);
}

// A text opened in the first buffer and never closed: the error is the place of its quote, read
// again from the file long after the buffer moved on; an explanation that names an earlier place
// (the command's body opened) is counted the same way.
TEST_F(ErrorPlaces, PlacesLongBehindTheBuffer) {
    ScratchDirectory directory;
    const std::string text_open = "@V 1 {\n  #1 { *S \"never closed\n" + filler(4000, 'z');
    ASSERT_EQ(allocate_maps(), 0);
    const Place text = from_file(directory, text_open, false);
    EXPECT_EQ(text.code, WORLD_BAD_VALUE);
    EXPECT_EQ(text.line, 2);
    EXPECT_EQ(text.column, 11);

    const std::string body_open = "@V 1 {\n  #1 {\n" + filler(4000, 'z');
    reset_world();
    ASSERT_EQ(allocate_maps(), 0);
    const Place body = from_file(directory, body_open, false);
    EXPECT_EQ(body.code, WORLD_CANNOT_OPEN);
    EXPECT_EQ(body.line, 4003);
    EXPECT_EQ(body.column, 1);
    EXPECT_NE(body.explanation.find("opened at line 2, column 6"), std::string::npos) << body.explanation;
}

// The trace of a large file: every block and command at the place of its '@' and '#'.
TEST_F(ErrorPlaces, TracedPlacesAcrossBuffers) {
    ScratchDirectory directory;
    std::string bytes;
    for (int i = 0; i < 3000; ++i) bytes += "@V " + std::to_string(i % 256) + " {\n    #1 { *S \"a person\" }\n}\n";
    bytes += "@!\n";
    directory.write("A.MRV", bytes);
    ASSERT_EQ(allocate_maps(), 0);
    WorldTrace trace;
    const std::string path = (directory.path() / "A.MRV").string();
    ASSERT_EQ(parse_world_file(path.c_str(), nullptr, &trace), WORLD_OK);
    ASSERT_EQ(trace.blocks.size(), 3000u);
    ASSERT_EQ(trace.commands.size(), 3000u);
    for (size_t i = 0; i < trace.blocks.size(); ++i) {
        EXPECT_EQ(trace.blocks[i].line, static_cast<int>(3 * i + 1));
        EXPECT_EQ(trace.blocks[i].column, 1);
        EXPECT_EQ(trace.commands[i].line, static_cast<int>(3 * i + 2));
        EXPECT_EQ(trace.commands[i].column, 5);
    }
}

}  // namespace
}  // namespace morvel::testing
