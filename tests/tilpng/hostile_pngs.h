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

// The PNG with 8 GB of zeros, piece by piece: put(text) for bytes,
// zeros(n) for n zero bytes; each returns false to stop.
template <typename Put, typename Zeros>
bool EmitZerosPng(ZerosShape shape, Put put, Zeros zeros) {
    constexpr uint32_t kMostChunk = 0x7fffffff;
    std::string image = ImageData();
    uint64_t zerosLeft = kZeroBytes, inChunk = 0;
    if (shape == kZerosInLaterIdats) {
        if (!put(PngStart() + Chunk("IDAT", image))) return false;
    } else {
        if (!put(PngStart() + Be32(kMostChunk) + "IDAT" + image)) return false;
        inChunk = kMostChunk - image.size();
        zerosLeft -= inChunk;
    }
    // Whole chunks of zeros follow; their checksums are never reached.
    while (inChunk > 0 || zerosLeft > 0) {
        if (inChunk == 0) {
            inChunk = zerosLeft < kMostChunk ? zerosLeft : kMostChunk;
            zerosLeft -= inChunk;
            if (!put(Be32(static_cast<uint32_t>(inChunk)) + "IDAT")) return false;
        }
        if (!zeros(inChunk) || !put(std::string(4, '\0'))) return false;
        inChunk = 0;
    }
    return put(Chunk("IEND", ""));
}

// Streams the PNG with 8 GB of zeros into the FIFO as its reader takes it.
// Returns the bytes written before the reader went away (SIGPIPE must be
// ignored), or all of them.
inline uint64_t StreamZerosPng(const std::string& fifo, ZerosShape shape) {
    int fd = OpenFifoForWriting(fifo);
    if (fd < 0) return 0;
    uint64_t written = 0;
    std::vector<char> block(1 << 20, '\0');
    EmitZerosPng(
        shape,
        [&](const std::string& text) {
            if (!WriteAll(fd, text.data(), text.size())) return false;
            written += text.size();
            return true;
        },
        [&](uint64_t count) {
            for (; count > 0;) {
                size_t piece = count < block.size() ? static_cast<size_t>(count) : block.size();
                if (!WriteAll(fd, block.data(), piece)) return false;
                written += piece;
                count -= piece;
            }
            return true;
        });
    close(fd);
    return written;
}

// The same PNG as a sparse file: 8 GB long, a few blocks on disk. False
// when the file system cannot hold it.
inline bool WriteSparseZerosPng(const std::string& path, ZerosShape shape) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    off_t at = 0;
    bool ok = EmitZerosPng(
        shape,
        [&](const std::string& text) {
            if (pwrite(fd, text.data(), text.size(), at) != static_cast<ssize_t>(text.size())) return false;
            at += static_cast<off_t>(text.size());
            return true;
        },
        [&](uint64_t count) {
            at += static_cast<off_t>(count);
            return true;
        });
    return close(fd) == 0 && ok;
}

}  // namespace hostile
