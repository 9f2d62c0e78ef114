// The floor for pixdump's formats: the same bytes as pixdump --format=FORMAT
// (without --palette) for a range of blocks, done the plain way: the blocks
// read in one go, every line formatted with a table into one buffer and
// written once, then stored with fsync as pixdump stores its output.
//   plain_formats FORMAT TILE_FILE FIRST LAST OUTPUT LABEL
// FORMAT is rgbds, c or 2bpp; for c the header goes beside OUTPUT as .h.
// TILE_FILE is named in the comments as given.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A new file each time, as pixdump's temporary is: truncating the old one
// would cost more than the work.
bool Store(const std::string& path, const char* bytes, size_t size) {
    unlink(path.c_str());
    int out = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    return out >= 0 && write(out, bytes, size) == static_cast<ssize_t>(size) && fsync(out) == 0 && close(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: plain_formats rgbds|c|2bpp TILE_FILE FIRST LAST OUTPUT LABEL\n");
        return 2;
    }
    std::string format = argv[1], source = argv[2], output = argv[5], label = argv[6];
    long first = std::atol(argv[3]), last = std::atol(argv[4]);
    long blocks = last - first + 1;
    std::vector<unsigned char> pixels(static_cast<size_t>(blocks) * 64);
    int in = open(source.c_str(), O_RDONLY);
    if (in < 0 || pread(in, pixels.data(), pixels.size(), 768 + 64 * first) != static_cast<ssize_t>(pixels.size()))
        return 1;
    close(in);

    std::vector<unsigned char> bytes(static_cast<size_t>(blocks) * 16);
    for (long n = 0; n < blocks; ++n)
        for (int r = 0; r < 8; ++r) {
            const unsigned char* p = &pixels[static_cast<size_t>(n * 64 + r * 8)];
            unsigned low = 0, high = 0;
            for (int c = 0; c < 8; ++c) {
                low |= (p[c] & 1u) << (7 - c);
                high |= ((p[c] >> 1) & 1u) << (7 - c);
            }
            bytes[static_cast<size_t>(n * 16 + 2 * r)] = static_cast<unsigned char>(low);
            bytes[static_cast<size_t>(n * 16 + 2 * r + 1)] = static_cast<unsigned char>(high);
        }
    if (format == "2bpp") return Store(output, reinterpret_cast<const char*>(bytes.data()), bytes.size()) ? 0 : 1;

    const char hex[] = "0123456789abcdef";
    std::string count = std::to_string(blocks);
    std::string sourceLine = "blocks " + std::to_string(first) + " to " + std::to_string(last) + " of " + source +
                             ", 16 bytes each: the 2-bit-per-pixel rows, top first\n";
    std::string head, tail;
    const char* lead;
    size_t perByte;
    if (format == "rgbds") {
        head = "; Game Boy tiles for RGBDS, written by pixdump\n; " + sourceLine + "\nSECTION \"" + label +
               " tiles\", ROM0\n" + label + "_tiles::\n";
        tail = label + "_tiles_end::\n\nDEF " + label + "_TILE_COUNT EQU " + count + "\n";
        lead = "\tdb ";
        perByte = 4;
    } else {
        head = "// Game Boy tiles for GBDK, written by pixdump\n// " + sourceLine + "\n#include <stdint.h>\n\nconst uint8_t " +
               label + "_tiles[" + count + " * 16] = {\n";
        tail = "};\n";
        lead = "\t";
        perByte = 6;
    }
    // Each byte's text with what follows it inside a line and at its end.
    bool rgbds = format == "rgbds";
    size_t leadSize = std::strlen(lead);
    char inner[256][8], final[256][8];
    for (int v = 0; v < 256; ++v) {
        char digits[3] = {hex[v >> 4], hex[v & 15], 0};
        std::snprintf(inner[v], sizeof inner[v], rgbds ? "$%s," : "0x%s, ", digits);
        std::snprintf(final[v], sizeof final[v], rgbds ? "$%s\n" : "0x%s,\n", digits);
    }
    std::vector<char> text(head.size() + tail.size() + bytes.size() / 16 * (16 * perByte + leadSize));
    char* at = text.data();
    std::memcpy(at, head.data(), head.size());
    at += head.size();
    for (size_t i = 0; i < bytes.size(); i += 16) {
        std::memcpy(at, lead, leadSize);
        at += leadSize;
        for (size_t k = 0; k < 15; ++k) {
            std::memcpy(at, inner[bytes[i + k]], perByte);
            at += perByte;
        }
        std::memcpy(at, final[bytes[i + 15]], perByte);
        at += perByte;
    }
    std::memcpy(at, tail.data(), tail.size());
    at += tail.size();
    if (!Store(output, text.data(), static_cast<size_t>(at - text.data()))) return 1;
    if (format != "c") return 0;
    std::string guard;
    for (char c : label) guard += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    guard += "_H";
    std::string header = "// Game Boy tiles for GBDK, written by pixdump\n// " + sourceLine + "#ifndef " + guard +
                         "\n#define " + guard + "\n\n#include <stdint.h>\n\n#define " + label + "_TILE_COUNT " + count +
                         "\n\nextern const uint8_t " + label + "_tiles[];\n\n#endif\n";
    return Store(output.substr(0, output.size() - 2) + ".h", header.data(), header.size()) ? 0 : 1;
}
