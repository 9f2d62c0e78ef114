// The floor for pixdump's benchmark: the same .asm bytes for a range of
// blocks, done the plain way. Reads the blocks in one go, builds the row
// bytes, formats every line into one buffer with a digit table and writes it
// once. No console, no checks beyond what it needs to run. With "fsync" it
// also waits until the file is stored, as pixdump does before it replaces
// the old output.
//   plain_converter TILE_FILE FIRST LAST OUTPUT LABEL [fsync]
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 6 && !(argc == 7 && std::strcmp(argv[6], "fsync") == 0)) {
        std::fprintf(stderr, "usage: plain_converter TILE_FILE FIRST LAST OUTPUT LABEL [fsync]\n");
        return 2;
    }
    long first = std::atol(argv[2]), last = std::atol(argv[3]);
    long blocks = last >= first ? last - first + 1 : 0;
    std::vector<unsigned char> pixels(static_cast<size_t>(blocks) * 64);
    int in = open(argv[1], O_RDONLY);
    if (in < 0 || pread(in, pixels.data(), pixels.size(), 768 + 64 * first) != static_cast<ssize_t>(pixels.size()))
        return 1;
    close(in);

    char digits[256][4];
    int lengths[256];
    for (int v = 0; v < 256; ++v) lengths[v] = std::snprintf(digits[v], sizeof digits[v], "%d", v);

    std::string head = ";This file was produced using PIXDUMP v0.1\r\n"
                       ";*****************************************\r\n\r\n";
    head += std::string(argv[5]) + ": .dw " + std::to_string((last - first + 1) * 16) + "\r\n";
    std::vector<char> text(head.size() + static_cast<size_t>(blocks) * 70);
    char* at = text.data();
    std::memcpy(at, head.data(), head.size());
    at += head.size();
    for (long n = 0; n < blocks; ++n) {
        const unsigned char* p = &pixels[static_cast<size_t>(n) * 64];
        std::memcpy(at, ".db ", 4);
        at += 4;
        for (int r = 0; r < 8; ++r) {
            unsigned low = 0, high = 0;
            for (int c = 0; c < 8; ++c) {
                low |= (p[r * 8 + c] & 1u) << (7 - c);
                high |= ((p[r * 8 + c] >> 1) & 1u) << (7 - c);
            }
            std::memcpy(at, digits[low], 4);
            at += lengths[low];
            *at++ = ',';
            std::memcpy(at, digits[high], 4);
            at += lengths[high];
            *at++ = r < 7 ? ',' : '\r';
        }
        *at++ = '\n';
    }
    int out = open(argv[4], O_WRONLY | O_CREAT | O_TRUNC, 0666);
    size_t size = static_cast<size_t>(at - text.data());
    if (out < 0 || write(out, text.data(), size) != static_cast<ssize_t>(size)) return 1;
    if (argc == 7 && fsync(out) != 0) return 1;
    return close(out) == 0 ? 0 : 1;
}
