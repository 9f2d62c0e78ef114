// PNGs made to cost a reader memory or time, for tilpng's tests and its
// benchmark: a tiny file whose text chunk claims 2 GB, and 8 GB of zeros
// after the image data, written to a pipe as the reader takes it (nothing
// of that size ever touches the disk).
#pragma once

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace hostile {

inline std::string Be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

inline std::string Chunk(const char* type, const std::string& data) {
    std::string typed = std::string(type, 4) + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()));
    return Be32(static_cast<uint32_t>(data.size())) + typed + Be32(static_cast<uint32_t>(crc));
}

// The signature, the header of a 128x128 8-bit indexed picture and a
// palette of four entries.
inline std::string PngStart() {
    std::string header = Be32(128) + Be32(128) + std::string("\x08\x03\x00\x00\x00", 5);
    std::string palette = {'\0', '\0', '\0', 'U', 'U', 'U', '\xaa', '\xaa', '\xaa', '\xff', '\xff', '\xff'};
    return std::string("\x89PNG\r\n\x1a\n", 8) + Chunk("IHDR", header) + Chunk("PLTE", palette);
}

// The pixel at (x, y) of the picture that ImageData holds.
inline uint8_t ImageIndex(int x, int y) { return static_cast<uint8_t>((x / 8 + y / 8) % 4); }

// The zlib stream of the 128 rows, each after its filter byte (none).
inline std::string ImageData() {
    std::string rows;
    for (int y = 0; y < 128; ++y) {
        rows += '\0';
        for (int x = 0; x < 128; ++x) rows += static_cast<char>(ImageIndex(x, y));
    }
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(rows.size())));
    uLongf length = static_cast<uLongf>(packed.size());
    compress(packed.data(), &length, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()));
    return std::string(reinterpret_cast<const char*>(packed.data()), length);
}

inline std::string GoodPng() { return PngStart() + Chunk("IDAT", ImageData()) + Chunk("IEND", ""); }

// 49 bytes: a valid header, then a chunk of the given type (tEXt, zTXt,
// iTXt, sPLT) that claims 0x7fffffff bytes and ends after eight.
inline std::string ClaimingChunkPng(const char* type) {
    std::string start = std::string("\x89PNG\r\n\x1a\n", 8) +
                        Chunk("IHDR", Be32(128) + Be32(128) + std::string("\x08\x03\x00\x00\x00", 5));
    return start + Be32(0x7fffffff) + std::string(type, 4) + std::string("Comment", 8);
}

// Where the 8 GB of zeros lie.
enum ZerosShape {
    kZerosInLaterIdats,    // the image's IDAT chunk, then IDAT chunks of zeros
    kZerosInTheImageIdat,  // one IDAT chunk of 2 GB: the image's stream, then zeros; more such
};

constexpr uint64_t kZeroBytes = uint64_t{8} << 30;

// Writes all of bytes; false once the reader is gone.
inline bool WriteAll(int fd, const char* bytes, size_t count) {
    while (count > 0) {
        ssize_t n = write(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Opens the FIFO for writing once a reader has opened it, or gives up after
// ten seconds (-1).
inline int OpenFifoForWriting(const std::string& fifo) {
    for (int tries = 0; tries < 2000; ++tries) {
        int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            fcntl(fd, F_SETFL, 0);
            return fd;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

// Streams the PNG with 8 GB of zeros into the FIFO as its reader takes it.
// Returns the bytes written before the reader went away (SIGPIPE must be
// ignored), or all of them.
inline uint64_t StreamZerosPng(const std::string& fifo, ZerosShape shape) {
    int fd = OpenFifoForWriting(fifo);
    if (fd < 0) return 0;
    constexpr uint32_t kMostChunk = 0x7fffffff;
    std::string image = ImageData();
    std::string start = PngStart();
    uint64_t zerosLeft = kZeroBytes;
    if (shape == kZerosInLaterIdats) {
        start += Chunk("IDAT", image);
    } else {
        start += Be32(kMostChunk) + "IDAT" + image;
        zerosLeft -= kMostChunk - image.size();
    }
    uint64_t written = 0;
    std::vector<char> zeros(1 << 20, '\0');
    bool open = WriteAll(fd, start.data(), start.size());
    if (open) written += start.size();
    // The rest of the first chunk, for zeros in it; then whole chunks of zeros
    // (their checksums never reached).
    uint64_t inChunk = shape == kZerosInTheImageIdat ? kMostChunk - image.size() : 0;
    while (open && (inChunk > 0 || zerosLeft > 0)) {
        if (inChunk == 0) {
            inChunk = zerosLeft < kMostChunk ? zerosLeft : kMostChunk;
            zerosLeft -= inChunk;
            std::string head = Be32(static_cast<uint32_t>(inChunk)) + "IDAT";
            if (!(open = WriteAll(fd, head.data(), head.size()))) break;
            written += head.size();
        }
        size_t piece = inChunk < zeros.size() ? static_cast<size_t>(inChunk) : zeros.size();
        if (!(open = WriteAll(fd, zeros.data(), piece))) break;
        written += piece;
        inChunk -= piece;
        if (inChunk == 0) {
            if (!(open = WriteAll(fd, "\0\0\0\0", 4))) break;  // a checksum
            written += 4;
        }
    }
    if (open) {
        std::string end = Chunk("IEND", "");
        if (WriteAll(fd, end.data(), end.size())) written += end.size();
    }
    close(fd);
    return written;
}

}  // namespace hostile
