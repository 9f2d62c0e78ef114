// Reading PNG files through libpng. libpng reports its errors by longjmp to
// the setjmp of ReadPng, which holds no object with a destructor of its own,
// so the jump skips none.
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "png/png_writer.h"
#include "tilpng.h"

namespace {

struct PngProblemRec {
    char message[200];
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* problem = static_cast<PngProblemRec*>(png_get_error_ptr(png));
    std::snprintf(problem->message, sizeof problem->message, "%s", message);
    png_longjmp(png, 1);
}

// A palette index past the palette's end is a warning to libpng; it is
// looked for after reading, with the pixel that has it.
void OnPngWarning(png_structp, png_const_charp) {}

// What reading a PNG may cost, whatever the file claims: no chunk is held
// in more than this, and no more of the file is read than this (a PNG of
// tiles is some 20 KB). Ancillary chunks are skipped unread, and nothing
// after the image rows is read.
constexpr size_t kMostChunkBytes = 1 << 20;
constexpr size_t kMostPngBytes = 16 << 20;
constexpr uint32_t kMostPngSide = 16384;

struct PngSourceRec {
    std::FILE* file;
    size_t left;  // of kMostPngBytes
};

void ReadPngBytes(png_structp png, png_bytep bytes, size_t count) {
    auto* source = static_cast<PngSourceRec*>(png_get_io_ptr(png));
    if (count > source->left) png_error(png, "longer than 16 MiB");
    source->left -= count;
    if (std::fread(bytes, 1, count, source->file) != count) png_error(png, "Read Error");
}

struct PngHeaderRec {
    uint32_t width = 0, height = 0;
    int colourType = -1;
};

enum class PngRead { complete, damaged, headerOnly };

// Reads the header, and the whole image when it is of the given size: the
// indices and the palette of an indexed one, red, green, blue and alpha of
// 8 bits each for any other. The file's signature has been read.
PngRead ReadPng(std::FILE* file, uint32_t width, uint32_t height, PngHeaderRec& header, IndexedPicture& picture,
                std::vector<png_bytep>& rows, PngProblemRec& problem) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &problem, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::snprintf(problem.message, sizeof problem.message, "out of memory");
        return PngRead::damaged;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngRead::damaged;
    }
    png_set_benign_errors(png, 1);
    PngSourceRec source{file, kMostPngBytes - 8};
    png_set_read_fn(png, &source, ReadPngBytes);
    png_set_sig_bytes(png, 8);
    png_set_chunk_malloc_max(png, kMostChunkBytes);
    png_set_chunk_cache_max(png, 16);
    png_set_user_limits(png, kMostPngSide, kMostPngSide);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    header.width = png_get_image_width(png, info);
    header.height = png_get_image_height(png, info);
    header.colourType = png_get_color_type(png, info);
    if (header.width != width || header.height != height) {
        png_destroy_read_struct(&png, &info, nullptr);
        return PngRead::headerOnly;
    }
    picture.indexed = header.colourType == PNG_COLOR_TYPE_PALETTE;
    size_t channels = 1;
    if (picture.indexed) {
        png_colorp palette = nullptr;
        int entries = 0;
        png_get_PLTE(png, info, &palette, &entries);
        picture.palette.resize(static_cast<size_t>(entries) * 3);
        for (int i = 0; i < entries; ++i) {
            picture.palette[3 * i] = palette[i].red;
            picture.palette[3 * i + 1] = palette[i].green;
            picture.palette[3 * i + 2] = palette[i].blue;
        }
        png_bytep alpha = nullptr;
        int alphaEntries = 0;
        if (png_get_tRNS(png, info, &alpha, &alphaEntries, nullptr) && alpha)
            picture.paletteAlpha.assign(alpha, alpha + alphaEntries);
        png_set_packing(png);  // 1, 2 and 4-bit indices to one byte each
    } else {
        channels = 4;
        png_set_expand(png);  // grey of fewer bits to 8, a tRNS colour to alpha
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.pixels.resize(static_cast<size_t>(width) * height * channels);
    rows.resize(height);
    for (uint32_t y = 0; y < height; ++y) rows[y] = picture.pixels.data() + static_cast<size_t>(y) * width * channels;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    return PngRead::complete;
}

}  // namespace

IndexedPicture ReadPngPicture(const std::string& name, int width, int height) {
    std::FILE* file = std::fopen(name.c_str(), "rb");
    if (!file) Fail("tilpng: cannot open " + name + ": " + std::strerror(errno));
    IndexedPicture picture;
    PngHeaderRec header;
    std::vector<png_bytep> rows;
    PngProblemRec problem{};
    png_byte signature[8] = {};
    size_t got = std::fread(signature, 1, sizeof signature, file);
    if (got != sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0) {
        std::fclose(file);
        Fail("tilpng: " + name + ": not a PNG file");
    }
    PngRead result = ReadPng(file, static_cast<uint32_t>(width), static_cast<uint32_t>(height), header, picture, rows,
                             problem);
    std::fclose(file);
    if (result == PngRead::damaged) Fail("tilpng: " + name + ": damaged PNG (" + problem.message + ")");
    if (result == PngRead::headerOnly)
        Fail("tilpng: " + name + ": " + std::to_string(header.width) + "x" + std::to_string(header.height) +
             " pixels, but these tiles need " + std::to_string(width) + "x" + std::to_string(height));
    size_t entries = picture.palette.size() / 3;
    for (size_t i = 0; picture.indexed && i < picture.pixels.size(); ++i)
        if (picture.pixels[i] >= entries)
            Fail("tilpng: " + name + ": pixel (" + std::to_string(i % width) + ", " + std::to_string(i / width) +
                 ") has index " + std::to_string(picture.pixels[i]) + ", outside its palette of " +
                 std::to_string(entries) + " colours");
    return picture;
}

std::vector<uint8_t> EncodeIndexedPng(const IndexedPicture& picture, const std::string& output) {
    PngPictureRec png;
    png.width = picture.width;
    png.height = picture.height;
    png.colours = PngColours::indexed;
    png.pixels = picture.pixels.data();
    png.palette = picture.palette.data();
    png.paletteEntries = static_cast<int>(picture.palette.size() / 3);
    std::vector<uint8_t> bytes;
    std::string problem;
    if (!EncodePng(png, bytes, problem)) Fail("tilpng: cannot write " + output + ": " + problem);
    return bytes;
}
