// What the authoring tools write: --to-cp437 on files of mixed text, pictures replaced whole or
// not at all, a standard output that fails, and a Graphviz that fails or quits early.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <streambuf>

#include "authoring/tool_run.h"
#include "world/world_support.h"

namespace morvel::testing {
namespace {

std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

int check(const std::vector<std::string>& args, std::string& out) {
    std::ostringstream o, e;
    const int status = mrv_check(args, o, e);
    out = o.str() + e.str();
    return status;
}

int map(const std::vector<std::string>& args, std::string& err) {
    std::ostringstream o, e;
    const int status = mrv_map(args, o, e);
    err = e.str();
    return status;
}

// The names in the directory, to see that no temporary file is left behind.
std::vector<std::string> names_in(const std::filesystem::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Mixed text: ASCII, letters code page 437 has (ß é ½ and a no-break space), and one it has not.
const std::string CONVERTIBLE =
    "@I 5 { #1 { *S \"Stra\xC3\x9F"
    "e pie\" } #2 { *S \"A caf\xC3\xA9 slice,\n\xC2\xBD a crown.\xC2\xA0\" } }\n@!\n";
const std::string CONVERTED =
    "@I 5 { #1 { *S \"Stra\xE1"
    "e pie\" } #2 { *S \"A caf\x82 slice,\n\xAB a crown.\xFF\" } }\n@!\n";

TEST(ToCp437, ConvertsEveryCharacterCodePage437Has) {
    ScratchDirectory directory;
    directory.write("A.MRV", CONVERTIBLE);
    ::chmod("A.MRV", 0640);
    std::string out;
    EXPECT_EQ(check({"--to-cp437", "A.MRV"}, out), 0);
    EXPECT_EQ(out, "A.MRV: 4 characters converted to code page 437\n");
    EXPECT_EQ(contents("A.MRV"), CONVERTED);
    struct stat st {};
    ASSERT_EQ(::stat("A.MRV", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);  // the file keeps its permission bits
    EXPECT_EQ(names_in("."), std::vector<std::string>{"A.MRV"});
    // The converted world is clean of the UTF-8 warning and shows the letters as written.
    EXPECT_EQ(check({"--to-cp437", "A.MRV"}, out), 2);  // code page 437 bytes are not UTF-8
    EXPECT_EQ(
        out,
        "A.MRV:1:21: error: byte 0xE1 is not UTF-8 (is the file code page 437 already?); the file is left as it was\n");
}

TEST(ToCp437, RefusesAFileWithACharacterCodePage437LacksAndLeavesItWhole) {
    ScratchDirectory directory;
    const std::string refused = CONVERTIBLE + "Notes \xE2\x80\x94 the end.\n";  // an em dash on line 4
    directory.write("A.MRV", refused);
    directory.write("B.MRV", CONVERTIBLE);
    directory.write("C.MRV", "@A 1 { }\n@!\n");
    std::string out;
    EXPECT_EQ(check({"--to-cp437", "A.MRV", "B.MRV", "C.MRV"}, out), 2);
    EXPECT_EQ(out,
              "A.MRV:4:7: error: U+2014 (\xE2\x80\x94) has no code page 437 form; the file is left as it was\n"
              "B.MRV: 4 characters converted to code page 437\n"
              "C.MRV: nothing to convert\n");
    EXPECT_EQ(contents("A.MRV"), refused);
    EXPECT_EQ(contents("B.MRV"), CONVERTED);
    EXPECT_EQ(names_in("."), (std::vector<std::string>{"A.MRV", "B.MRV", "C.MRV"}));
}

TEST(ToCp437, ByteOrderMarkDroppedLinksKeptOperandsNeeded) {
    ScratchDirectory directory;
    directory.write("REAL.MRV",
                    "\xEF\xBB\xBF@I 1 { #1 { *S \"\xC3\xA9p\xC3\xA9"
                    "e\" } }\n@!\n");
    std::filesystem::create_symlink("REAL.MRV", "LINK.MRV");
    std::string out;
    EXPECT_EQ(check({"--to-cp437", "LINK.MRV"}, out), 0);
    EXPECT_EQ(out, "LINK.MRV: 2 characters converted to code page 437, the byte order mark dropped\n");
    EXPECT_TRUE(std::filesystem::is_symlink("LINK.MRV"));
    EXPECT_EQ(contents("REAL.MRV"),
              "@I 1 { #1 { *S \"\x82p\x82"
              "e\" } }\n@!\n");
    EXPECT_EQ(check({"--to-cp437"}, out), 2);
    EXPECT_EQ(check({"--to-cp437", "NOPE.MRV"}, out), 2);
    EXPECT_EQ(out, "NOPE.MRV: error: cannot read it: No such file or directory\n");
}

// One spot of a UTF-8 file has one column, in bytes, whichever tool names it: here the dash
// after '@' that the checker refuses as a block and the converter as a character, behind an
// "é" of two bytes and, in the second file, a byte order mark.
TEST(ToCp437, ColumnsCountBytesAsTheCheckersPlacesDo) {
    ScratchDirectory directory;
    for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
        SCOPED_TRACE(bom.empty() ? "without a byte order mark" : "with a byte order mark");
        directory.write("A.MRV", bom + "@A 1 { #1 { *S \"\xC3\xA9\" } } @\xE2\x80\x94\n@!\n");
        const std::string column = std::to_string(26 + bom.size());
        std::string out;
        EXPECT_EQ(check({"A.MRV"}, out), 2);
        EXPECT_EQ(out.substr(0, out.find(": error")), "A.MRV:1:" + column);
        EXPECT_EQ(check({"--to-cp437", "A.MRV"}, out), 2);
        EXPECT_EQ(out.substr(0, out.find(": error")), "A.MRV:1:" + column);
    }
}

// A stream whose every write fails, like a standard output on a full disk.
class FullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type) override { return traits_type::eof(); }
    std::streamsize xsputn(const char*, std::streamsize) override { return 0; }
};

TEST(Output, AFailingStandardOutputGivesStatus2) {
    FullBuffer full;
    std::ostream out(&full);
    std::ostringstream err;
    EXPECT_EQ(mrv_check({"--strict", fixture("world-guide").string()}, out, err), 2);
    EXPECT_EQ(err.str(), "mrv-check: cannot write to standard output; the report is incomplete\n");
    std::ostream map_out(&full);
    std::ostringstream map_err;
    EXPECT_EQ(mrv_map({fixture("world-guide").string()}, map_out, map_err), 2);
    EXPECT_EQ(map_err.str(), "mrv-map: cannot write to standard output; the graph is incomplete\n");
}

TEST(MapOutput, AWorldWithErrorsDrawsNothingAndLeavesTheOldPicture) {
    ScratchDirectory directory;
    directory.write("OLD.dot", "the old picture");
    directory.write("A.MRV", "@A 1 { #1 { *S \"yard\" } }\n@X\n@!\n");
    std::string err;
    EXPECT_EQ(map({"A.MRV", "-o", "OLD.dot"}, err), 2);
    EXPECT_NE(err.find("A.MRV:2:2: error: Unknown command."), std::string::npos) << err;
    EXPECT_NE(err.find("mrv-map: the world has errors (mrv-check explains them); nothing is drawn"), std::string::npos);
    EXPECT_EQ(contents("OLD.dot"), "the old picture");
    std::ostringstream out, e;
    EXPECT_EQ(mrv_map({"A.MRV"}, out, e), 2);
    EXPECT_EQ(out.str(), "");  // no graph on standard output either
}

TEST(MapOutput, ReplacesAPictureWholeKeepingItsMode) {
    ScratchDirectory directory;
    directory.write("OLD.dot", "the old picture");
    ::chmod("OLD.dot", 0604);
    std::string err;
    EXPECT_EQ(map({fixture("world-guide").string(), "-o", "OLD.dot"}, err), 0) << err;
    EXPECT_EQ(contents("OLD.dot").substr(0, 15), "digraph world {");
    struct stat st {};
    ASSERT_EQ(::stat("OLD.dot", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(names_in("."), std::vector<std::string>{"OLD.dot"});
    EXPECT_EQ(map({fixture("world-guide").string(), "-o", "/dev/null"}, err), 0) << err;  // a device is written into
    EXPECT_EQ(map({fixture("world-guide").string(), "-o", "/dev/full"}, err), 2);
    EXPECT_EQ(err, "mrv-map: cannot write /dev/full: No space left on device; any old file is left as it was\n");
    EXPECT_EQ(map({fixture("world-guide").string(), "-o", "no-such-dir/map.dot"}, err), 2);
    EXPECT_EQ(err.rfind("mrv-map: cannot write no-such-dir/map.dot: cannot make a temporary file beside it: ", 0), 0u)
        << err;
}

// A stand-in for Graphviz's dot on PATH while the object lives.
class FakeDot {
public:
    FakeDot(const std::filesystem::path& directory, const std::string& script) {
        std::filesystem::create_directory(directory);
        const std::filesystem::path dot = directory / "dot";
        std::ofstream(dot) << "#!/bin/sh\n" << script << "\n";
        std::filesystem::permissions(dot, std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        previous_ = path != nullptr ? path : "";
        ::setenv("PATH", (directory.string() + ":" + previous_).c_str(), 1);
    }
    ~FakeDot() { ::setenv("PATH", previous_.c_str(), 1); }
    FakeDot(const FakeDot&) = delete;
    FakeDot& operator=(const FakeDot&) = delete;

private:
    std::string previous_;
};

// A world whose graph is far larger than a pipe holds: 512 areas with long names.
void write_large_world(const ScratchDirectory& directory) {
    std::string world;
    for (int map = 0; map < 2; ++map) {
        world += "@M " + std::to_string(map) + "\n";
        for (int a = 0; a < 256; ++a) {
            world += "@A " + std::to_string(a) + " { #1 { *S \"" + std::string(200, 'x') + "\" } }\n";
        }
    }
    directory.write("BIG.MRV", world + "@!\n");
}

struct DotCase {
    const char* name;
    const char* script;
    const char* problem;
};

TEST(MapOutput, AGraphvizThatFailsOrQuitsEarlyLeavesTheOldPicture) {
    const DotCase cases[] = {
        {"fails", "cat >/dev/null; echo 'dot: out of ink' >&2; exit 3", "Graphviz's dot failed (exit status 3)"},
        {"quits early", "exit 0", "Graphviz's dot quit before it had read the whole graph"},
        {"writes nothing", "cat >/dev/null; exit 0", "Graphviz's dot wrote no picture"},
        {"is killed", "kill -9 $$", "Graphviz's dot"},
    };
    for (const DotCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory directory;
        write_large_world(directory);
        directory.write("OLD.svg", "<svg>the old picture</svg>");
        FakeDot dot(directory.path() / "bin", c.script);
        std::string err;
        EXPECT_EQ(map({"BIG.MRV", "-o", "OLD.svg"}, err), 2);
        EXPECT_NE(err.find("mrv-map: cannot write OLD.svg: " + std::string(c.problem)), std::string::npos) << err;
        EXPECT_EQ(contents("OLD.svg"), "<svg>the old picture</svg>");
        EXPECT_EQ(names_in("."), (std::vector<std::string>{"BIG.MRV", "OLD.svg", "bin"}));
    }
}

TEST(MapOutput, GraphvizGetsTheGraphAndTheFileAsArguments) {
    ScratchDirectory directory;
    directory.write("OLD.png", "old");
    // The stand-in writes its arguments and the graph's first line where -o points.
    FakeDot dot(directory.path() / "bin", "printf '%s|' \"$1\" \"$2\" > \"$3\"; head -n 1 >> \"$3\"; cat >/dev/null");
    std::string err;
    EXPECT_EQ(map({fixture("world-guide").string(), "-o", "OLD.png"}, err), 0) << err;
    EXPECT_EQ(contents("OLD.png"), "-Tpng|-o|digraph world {\n");
    EXPECT_EQ(names_in("."), (std::vector<std::string>{"OLD.png", "bin"}));
}

}  // namespace
}  // namespace morvel::testing
