// Whole pixdump runs in a scratch folder. The input is four lines and then
// the tile file's bytes:
//   the name the tile file gets on disk (empty: no file)
//   the first argument as typed
//   the first and the last block as typed
// A missing line is a missing argument. Names keep only characters that stay
// inside the folder. Each run must end with an exit status the README lists
// and the one its rules give; its output is either absent or exactly the
// README's text for those blocks; no temporary file is left and no file
// stays open.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "check.h"
#include "console.h"
#include "pixdump.h"
#include "range_numbers.h"
#include "runstop.h"

namespace {

std::string folder;
int startFolder = -1;  // libFuzzer's paths are relative to it
int nullFd = -1;

std::string SafeName(std::string_view text) {
    std::string name;
    for (char c : text)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-') name += c;
    return name;
}

std::set<std::string> FolderEntries() {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

int OpenDescriptors() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) n += e.path().filename() != ".";
    return n;
}

std::string ReadFile(const std::string& name) {
    std::string bytes;
    int fd = open(name.c_str(), O_RDONLY);
    if (fd < 0) return bytes;
    char buffer[65536];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, static_cast<size_t>(n));
    close(fd);
    return bytes;
}

// The label a name gives: '-' and '.' (the only other characters SafeName
// keeps) as '_', a '_' before a leading digit or for an empty name, at most
// 240 characters.
std::string ExpectedLabel(const std::string& stem) {
    std::string label = stem.empty() || std::isdigit(static_cast<unsigned char>(stem[0])) ? "_" : "";
    for (char c : stem) label += c == '-' || c == '.' ? '_' : c;
    return label.substr(0, 240);
}

// The assembler text for blocks first..last of file: two comment lines, an
// empty one, the label with the byte count, and one .db line per block of
// its rows' low and high bytes (bit 0 and bit 1 of each pixel, leftmost in
// bit 7).
std::string ExpectedOutput(const std::string& label, const std::string& file, int first, int last) {
    std::string text = ";This file was produced using PIXDUMP v0.1\r\n;*****************************************\r\n\r\n";
    text += label + ": .dw " + std::to_string((last - first + 1) * 16) + "\r\n";
    for (int n = first; n <= last; ++n) {
        const unsigned char* block = reinterpret_cast<const unsigned char*>(file.data()) + 768 + 64 * n;
        text += ".db ";
        for (int row = 0; row < 8; ++row)
            for (int plane = 0; plane < 2; ++plane) {
                int byte = 0;
                for (int column = 0; column < 8; ++column) byte |= (block[8 * row + column] >> plane & 1) << (7 - column);
                text += std::to_string(byte) + (row == 7 && plane == 1 ? "\r\n" : ",");
            }
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-pixdump-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(pattern.data()), "no scratch folder");
    folder = pattern;
    startFolder = open(".", O_RDONLY | O_DIRECTORY);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    nullFd = open("/dev/null", O_WRONLY);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    size_t at = 0;
    while (lines.size() < 4) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    const std::string file = lines.size() == 4 ? text.substr(at) : std::string();
    const std::string diskName = lines.empty() ? "" : SafeName(lines[0]).substr(0, 255);
    PixdumpOptions options;
    options.argumentCount = lines.empty() ? 0 : static_cast<int>(lines.size()) - 1;
    if (lines.size() > 1) options.tileFile = SafeName(lines[1]);
    if (lines.size() > 2) options.rangeStart = lines[2];
    if (lines.size() > 3) options.rangeEnd = lines[3];

    std::filesystem::remove_all(folder);
    std::filesystem::create_directory(folder);
    FUZZ_CHECK(chdir(folder.c_str()) == 0, "cannot enter %s", folder.c_str());
    bool fileThere = !diskName.empty() && diskName != "." && diskName != "..";
    if (fileThere) {
        int fd = open(diskName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        FUZZ_CHECK(fd >= 0 && write(fd, file.data(), file.size()) == static_cast<ssize_t>(file.size()),
                   "cannot write the tile file");
        close(fd);
    }

    // What the README's rules give.
    std::string typed = options.tileFile.substr(0, 255);
    std::string input = !fileThere ? "" : typed == diskName ? typed
                        : (typed + ".til").substr(0, 255) == diskName ? diskName : "";
    std::optional<int> first = ReferenceRangeNumber(options.rangeStart);
    std::optional<int> last = ReferenceRangeNumber(options.rangeEnd);
    bool converts = options.argumentCount >= 3 && !input.empty() && first && last;
    std::string outputName = input.substr(0, input.find('.')) + ".asm";
    // Refusals and blocks outside the file end with 1.
    int expected = converts ? 0 : 1;
    if (converts) {
        if (768 + 64 * *first < 0) expected = 1;
        else if (outputName.size() > 255) expected = 3;  // path not found: a name the system cannot hold
        else if (*last >= *first && 768 + 64 * (static_cast<long>(*last) + 1) > static_cast<long>(file.size()))
            expected = 1;
    }

    int descriptors = OpenDescriptors();
    ConsoleStart(nullFd, false);
    int status = 0;
    std::string report;
    try {
        status = Pixdump(options);
    } catch (const ProgramEnd& end) {
        status = end.status;
        report = end.line;
    }
    ConsoleFinish(report);

    static const int kListed[] = {0, 1, 2, 3, 4, 5, 101};
    FUZZ_CHECK(std::find(std::begin(kListed), std::end(kListed), status) != std::end(kListed),
               "exit status %d is not one the README lists", status);
    FUZZ_CHECK(status == expected, "exit status %d, expected %d (%s)", status, expected, report.c_str());
    FUZZ_CHECK(OpenDescriptors() == descriptors, "%d files left open", OpenDescriptors() - descriptors);

    std::set<std::string> left = FolderEntries(), wanted;
    if (fileThere) wanted.insert(diskName);
    if (converts && status == 0) {
        wanted.insert(outputName);
        std::string output = ReadFile(outputName);
        FUZZ_CHECK(output == ExpectedOutput(ExpectedLabel(input.substr(0, input.find('.'))), file, *first, *last),
                   "%s is not the text for blocks %d to %d (%zu bytes)", outputName.c_str(), *first, *last,
                   output.size());
    }
    for (const std::string& name : left)
        FUZZ_CHECK(wanted.count(name), "\"%s\" left in the folder", name.c_str());
    for (const std::string& name : wanted) FUZZ_CHECK(left.count(name), "\"%s\" missing", name.c_str());
    bool replaced = converts && status == 0 && outputName == diskName;
    if (fileThere && !replaced) FUZZ_CHECK(ReadFile(diskName) == file, "the tile file changed");
    FUZZ_CHECK(fchdir(startFolder) == 0, "cannot go back");
    return 0;
}
