// Each output format against files written out for a small tile set
// (tests/converter/golden/: cases.txt names each case's arguments and its
// folder of expected files; regenerate.sh rewrites them after a deliberate
// change).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "pixdump_harness.h"

namespace {

const std::string kGolden = GOLDEN_DIR;

struct GoldenCase {
    std::string name;
    std::vector<std::string> args;
};

std::vector<GoldenCase> ReadCases() {
    std::vector<GoldenCase> cases;
    std::ifstream in(kGolden + "/cases.txt");
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        GoldenCase c;
        words >> c.name;
        for (std::string w; words >> w;) c.args.push_back(w);
        cases.push_back(c);
    }
    return cases;
}

TEST(PixdumpGolden, EveryFormatWritesExactlyTheExpectedFiles) {
    std::vector<GoldenCase> cases = ReadCases();
    ASSERT_GE(cases.size(), 8u);
    for (const GoldenCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = MakeScratchDir();
        WriteBytes(dir + "/small.til", ReadBytes(kGolden + "/small.til"));
        RunResult run = RunPixdump(dir, c.args);
        EXPECT_EQ(run.status, 0) << run.output;

        std::vector<std::string> written = ListTree(dir), expected = ListTree(kGolden + "/" + c.name);
        written.erase(std::find(written.begin(), written.end(), "small.til"));
        EXPECT_EQ(written, expected);
        for (const std::string& file : expected)
            EXPECT_EQ(ReadBytes(dir + "/" + file), ReadBytes(kGolden + "/" + c.name + "/" + file)) << file;
        RemoveTree(dir);
    }
}

}  // namespace
