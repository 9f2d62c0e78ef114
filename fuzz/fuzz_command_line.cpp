// The editor's command line and its name rule, on parameters of any bytes
// (the input split at NUL bytes):
// - a switch begins with '/' and holds no further '/'; only the first
//   parameter can name a file, and only when it is not a switch;
// - the geometry is 1 unless a switch asks for another, and the last one
//   that asks, "/2" or "/3", decides; file names never change it;
// - StripTileExtension removes a '.' and what follows it when that '.' lies
//   in the last four characters, and otherwise nothing.
#include <string>
#include <vector>

#include "check.h"
#include "editor/editor.h"
#include "editor/tile_file.h"

namespace {

bool IsSwitch(const std::string& p) { return !p.empty() && p[0] == '/' && p.find('/', 1) == std::string::npos; }

void CheckStrip(const std::string& name) {
    std::string stripped = StripTileExtension(name);
    size_t tail = name.size() >= 4 ? name.size() - 4 : 0;
    size_t dot = name.rfind('.');
    bool hasExtension = dot != std::string::npos && dot >= tail;
    FUZZ_CHECK(name.compare(0, stripped.size(), stripped) == 0, "not a prefix of the name");
    if (hasExtension)
        FUZZ_CHECK(stripped.size() == dot, "\"%s\" should lose its extension from %zu, kept %zu", name.c_str(), dot,
                   stripped.size());
    else
        FUZZ_CHECK(stripped == name, "\"%s\" has no extension in its last four characters", name.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parameters;
    std::string text(reinterpret_cast<const char*>(data), size);
    for (size_t start = 0; start <= text.size() && parameters.size() < 16;) {
        size_t end = text.find('\0', start);
        if (end == std::string::npos) end = text.size();
        parameters.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (size == 0) parameters.clear();

    CommandLine line = parseCommandLine(parameters);
    bool nameGiven = !parameters.empty() && !parameters[0].empty() && !IsSwitch(parameters[0]);
    FUZZ_CHECK(line.fileName == (nameGiven ? parameters[0] : std::string()), "file name \"%s\"",
               line.fileName.c_str());

    // 0: the last switch that asks is neither "/2" nor "/3", and what it
    // gives is not promised.
    int asked = 1;
    for (const std::string& p : parameters)
        if (IsSwitch(p) && p.size() >= 2 && (p[1] == '2' || p[1] == '3')) asked = p == "/2" ? 2 : p == "/3" ? 3 : 0;
    FUZZ_CHECK(line.geometryMode >= 1 && line.geometryMode <= 3, "geometry %d", line.geometryMode);
    if (asked != 0) FUZZ_CHECK(line.geometryMode == asked, "geometry %d, asked for %d", line.geometryMode, asked);

    for (const std::string& p : parameters) CheckStrip(p);
    return 0;
}
