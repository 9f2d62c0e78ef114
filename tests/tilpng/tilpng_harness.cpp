/*
 * Starts programs for the tests and collects their exit status and output, and builds or decodes
 * the files that go in and come out. RunTilpng puts the binary's path before its arguments and
 * leaves the rest to RunProgram. VariedTileFile and ShownIndex share one layout, 768 bytes of
 * colour table followed by the pixels tile by tile, with the shapes in kShapes giving the tile
 * order. WritePngFile hands a PngPicture to libpng as it stands, which lets tests write pictures
 * that tilpng must refuse.
 */
#include "tilpng_harness.h"

#include <fcntl.h>
#include <png.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;
extern char** environ;

// In each shape width * height * count is 16384 and width * perRow is 128, so every shape fills
// the same 128x128 picture.
const TileShapeRec kShapes[3] = {
    {"8x8", "", 8, 8, 256, 16},
    {"32x32", "/2", 32, 32, 16, 4},
    {"8x16", "/3", 8, 16, 128, 16},
};

// argv must not be empty, as its first element names the program. A program that cannot be started
// gives status -1 and empty output rather than an exception.
RunResult RunProgram(const std::string& dir, const std::vector<std::string>& argv) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
    // The copies on stdout and stderr are made first; then the child drops the original pipe ends.
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    // The folder changes in the child only, so the test process keeps its own.
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<char*> args;
    // These pointers borrow the strings of argv, which outlive the spawn call.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write ends, or read would never report the end of output and the
    // loop below would wait for ever.
    close(outPipe[1]);
    close(errPipe[1]);
    RunResult result{-1, {}, {}};
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open = 2;
    // Both pipes are drained together. Reading one to its end first could block for good once the
    // child had filled the other.
    while (spawned == 0 && open > 0 && poll(fds, 2, -1) > 0) {
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<size_t>(n));
            } else {
                // poll skips negative descriptors, so the finished pipe is no longer watched. The
                // real descriptor is still in outPipe or errPipe and is closed after the loop.
                fds[i].fd = -1;
                --open;
            }
        }
    }
    close(outPipe[0]);
    close(errPipe[0]);
    int status = 0;
    // A child ended by a signal fails WIFEXITED and leaves the status at -1.
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    return result;
}

RunResult RunTilpng(const std::string& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {TILPNG_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProgram(dir, argv);
}

std::vector<std::string> ListDir(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, and the tests compare whole lists.
    std::sort(names.begin(), names.end());
    return names;
}


std::vector<uint8_t> VariedTileFile(unsigned seed) {
    // The standard fixes the output of mt19937, so a seed gives the same file everywhere.
    std::mt19937 random(seed);
    std::vector<uint8_t> colours(64 * 64 * 64, 0);
    std::vector<uint8_t> bytes;
    while (bytes.size() < 768) {
        uint32_t rgb = random() % (64 * 64 * 64);
        if (colours[rgb]++) continue;  // every entry a colour of its own
        // Splits 18 bits into three six-bit components: 4227 = 1 * 4096 + 2 * 64 + 3 gives 1, 2,
        // 3.
        bytes.insert(bytes.end(), {uint8_t(rgb >> 12), uint8_t(rgb >> 6 & 63), uint8_t(rgb & 63)});
    }
    for (int i = 0; i < 16384; ++i) bytes.push_back(static_cast<uint8_t>(random()));
    return bytes;
}

// For 32x32 tiles, (70, 40) lies in tile 1 * 4 + 2 = 6 at column 6, row 8. That is block 4, so
// within is 256 + 6 = 262 and the byte read is 768 + 6 * 1024 + 262 = 7174. A file too short makes
// at() throw.
uint8_t ShownIndex(const std::vector<uint8_t>& tileFile, const TileShapeRec& shape, int x, int y) {
    int tile = y / shape.height * shape.perRow + x / shape.width;
    int column = x % shape.width, row = y % shape.height;
    // A 32x32 tile is stored as sixteen 8x8 blocks, left to right, then down.
    int within = shape.width == 32 ? 64 * (row / 8 * 4 + column / 8) + 8 * (row % 8) + column % 8
                                   : row * shape.width + column;
    return tileFile.at(768 + static_cast<size_t>(tile * shape.width * shape.height + within));
}

bool WritePngFile(const std::string& path, const PngPicture& picture) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    int channels = picture.colourType == PNG_COLOR_TYPE_RGB         ? 3
                   : picture.colourType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                   : picture.colourType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                                  : 1;
    std::vector<png_color> palette;
    for (size_t i = 0; i + 2 < picture.palette.size(); i += 3)
        palette.push_back({picture.palette[i], picture.palette[i + 1], picture.palette[i + 2]});
    std::vector<png_bytep> rows;
    // Samples take one byte each even below 8 bits, and two at 16, so an RGB row of 128 pixels at
    // 16 bits is 768 bytes long.
    for (int y = 0; y < picture.height; ++y)
        rows.push_back(const_cast<png_bytep>(picture.samples.data()) +
                       static_cast<size_t>(y * picture.width * channels * (picture.bitDepth == 16 ? 2 : 1)));
    // libpng reports errors by jumping back here. The vectors are built before this point, so the
    // jump skips no destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colourType, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty()) png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!picture.paletteAlpha.empty())
        png_set_tRNS(png, info, picture.paletteAlpha.data(), static_cast<int>(picture.paletteAlpha.size()), nullptr);
    png_write_info(png, info);
    // Lets libpng pack the one-byte samples to the smaller bit depth.
    if (picture.bitDepth < 8) png_set_packing(png);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the last bytes, so a failure here also means the file is incomplete.
    return std::fclose(file) == 0;
}
