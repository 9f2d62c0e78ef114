// The command line: two names, a geometry switch and --keep-indices, in any
// order. A switch
// begins with "/" and holds no further "/", so absolute paths are names.
#include "tilpng.h"

namespace {

constexpr char kUsage[] = "usage: tilpng FILE.til OUT.png [/2|/3]  or  tilpng [--keep-indices] IN.png OUT.til [/2|/3]";

bool IsSwitch(const std::string& p) { return !p.empty() && p[0] == '/' && p.find('/', 1) == std::string::npos; }

}  // namespace

TilpngOptions ParseArguments(const std::vector<std::string>& arguments) {
    TilpngOptions options;
    std::vector<std::string> names;
    for (const std::string& a : arguments) {
        if (a == "--keep-indices") {
            options.keepIndices = true;
        } else if (a.rfind("--", 0) == 0) {
            Fail("tilpng: unknown option " + a + " (--keep-indices, --help or --version)");
        } else if (!IsSwitch(a)) {
            names.push_back(a);
        } else if (a == "/2" || a == "/3") {
            options.geometryMode = a[1] - '0';
        } else {
            Fail("tilpng: unknown switch " + a + " (/2 for 32x32 tiles, /3 for 8x16)");
        }
    }
    if (names.size() != 2 || names[0].empty() || names[1].empty()) Fail(kUsage);
    options.input = names[0];
    options.output = names[1];
    return options;
}
