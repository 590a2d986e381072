// mrv-map: the picture of the guide's example world against its golden file, and the guide's
// example itself kept in step with the fixture.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "authoring/tool_run.h"
#include "world/world_support.h"

namespace morvel::testing {
namespace {

// Binary mode keeps every byte as it stands, so the comparisons below are exact down to the line
// endings. A file that cannot be opened gives an empty string rather than an error, so a missing
// file shows up as a mismatch.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MrvMap, GuideWorldMatchesItsGoldenGraph) {
    std::ostringstream out, err;
    EXPECT_EQ(mrv_map({fixture("world-guide").string()}, out, err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), read_file(std::filesystem::path(MORVEL_SOURCE) / "tests/authoring/guide.dot"))
        << "after a deliberate change, regenerate with: mrv-map tests/fixtures/world-guide -o "
           "tests/authoring/guide.dot";
}

TEST(MrvMap, GuideExampleIsTheFixture) {
    const std::string guide = read_file(std::filesystem::path(MORVEL_SOURCE) / "docs/world-format.md");
    // Both markers include the code fence beside them. The end marker is found at its closing
    // fence, so the text cut out keeps its last line break, as the fixture file must have it.
    const size_t begin = guide.find("<!-- guide-example-begin -->\n```\n");
    const size_t end = guide.find("```\n<!-- guide-example-end -->");
    // These must stop the test: npos plus the marker's length would wrap round to a small offset
    // and compare the wrong text.
    ASSERT_NE(begin, std::string::npos);
    ASSERT_NE(end, std::string::npos);
    const size_t start = begin + std::string("<!-- guide-example-begin -->\n```\n").size();
    EXPECT_EQ(guide.substr(start, end - start), read_file(fixture("world-guide/GUIDE.MRV")));
}

TEST(MrvMap, WritesTheGraphToAFile) {
    const std::string world = fixture("world-guide").string();
    ScratchDirectory directory;
    std::ostringstream out, err;
    EXPECT_EQ(mrv_map({world, "-o", "map.dot"}, out, err), 0);
    EXPECT_EQ(out.str(), "");
    std::ostringstream expected, ignored;
    // A second run without -o supplies the expected text, so this test holds whatever the graph
    // looks like; the golden file pins its content.
    mrv_map({world}, expected, ignored);
    EXPECT_EQ(read_file("map.dot"), expected.str());
}

TEST(MrvMap, ClosedWaysDashedRidesBoldMissingAreasShown) {
    ScratchDirectory directory;
    // The file holds a single backslash in area 1's name, and the graph must hold two. Area 9 is a
    // target that no block describes, and area 2's #U carries the ride to map 1.
    directory.write("A.MRV",
                    "@A 1 { #1 { *S \"in a\\b\" } #N { *F 5 *M 0 2 } #E { *M 0 9 } #S { *F 0 *S \"No.\" } }\n"
                    "@A 2 { #T { *F 9 } #U { *F 200 *M 1 4 } #S { *M 0 1 } }\n@M 1 @A 4 { #T { *F 30 } }\n@!\n");
    std::ostringstream out, err;
    EXPECT_EQ(mrv_map({"."}, out, err), 0);
    const std::string dot = out.str();
    EXPECT_NE(dot.find("  m0a1 -> m0a2 [label=\"n\", style=dashed];\n"), std::string::npos) << dot;
    EXPECT_NE(dot.find("  m0a1 -> m0a9 [label=\"e\"];\n"), std::string::npos);
    // Area 2 also writes #S, with a target and no *F, so a search for the bare label could match
    // that way instead.
    EXPECT_EQ(dot.find("label=\"s\", style=dashed"), std::string::npos);  // a refusal leads nowhere
    EXPECT_NE(dot.find("  m0a2 -> m1a4 [label=\"ride\", style=bold, penwidth=2];\n"), std::string::npos);
    EXPECT_NE(dot.find("m0a9 [label=\"9 of map 0\\n(not described)\", shape=ellipse, style=dashed"), std::string::npos);
    EXPECT_NE(dot.find("shape=diamond"), std::string::npos);
    EXPECT_NE(dot.find("label=\"1\\nin a\\\\b\""), std::string::npos) << dot;  // the backslash escaped
}

// Names are code page 437; the graph is UTF-8, so Graphviz draws the letters the game shows.
TEST(MrvMap, CodePage437NamesDrawnAsTheGameShowsThem) {
    ScratchDirectory directory;
    // Byte 0x82 is é, expected as C3 A9, and 0xAB is ½, expected as C2 BD.
    directory.write("A.MRV", "@A 1 { #1 { *S \"in the caf\x82 \xAB\" } }\n@!\n");
    std::ostringstream out, err;
    EXPECT_EQ(mrv_map({"."}, out, err), 0);
    EXPECT_NE(out.str().find("label=\"1\\nin the caf\xC3\xA9 \xC2\xBD\""), std::string::npos) << out.str();
}

// Area 0 of map 0 is where every unwritten exit and every refusal without *M points; describing
// it must not turn those into ways.
TEST(MrvMap, OnlyWrittenWaysLeadToAreaZero) {
    ScratchDirectory directory;
    // Four exits are written but two have *M: #E is a refusal and #W a state without a target, so
    // two edges are expected.
    directory.write("A.MRV",
                    "@A 0 { #1 { *S \"zero\" } #N { *M 0 1 } }\n"
                    "@A 1 { #1 { *S \"one\" } #S { *M 0 0 } #E { *F 0 *S \"A wall.\" } #W { *F 5 } }\n@!\n");
    std::ostringstream out, err;
    EXPECT_EQ(mrv_map({"."}, out, err), 0);
    const std::string dot = out.str();
    // Skips the four characters of the first indented closing brace line. Comparing all that
    // follows, up to the graph's own brace, also catches an edge too many.
    const std::string edges = dot.substr(dot.find("  }\n") + 4);
    EXPECT_EQ(edges, "  m0a0 -> m0a1 [label=\"n\"];\n  m0a1 -> m0a0 [label=\"s\"];\n}\n");
}

TEST(MrvMap, PictureNeedsDot) {
    const std::string world = fixture("world-guide").string();
    ScratchDirectory directory;
    std::ostringstream out, err;
    const int status = mrv_map({world, "-o", "map.svg"}, out, err);
    // The outcome depends on the machine, so the file's presence picks the branch. A dot that is
    // installed but fails leaves no file and then fails the message check.
    if (std::filesystem::exists("map.svg")) {
        EXPECT_EQ(status, 0);
        EXPECT_NE(read_file("map.svg").find("<svg"), std::string::npos);
    } else {
        EXPECT_EQ(status, 2);
        EXPECT_NE(err.str().find("a picture needs Graphviz's dot, which is not installed"), std::string::npos);
    }
}

}  // namespace
}  // namespace morvel::testing
