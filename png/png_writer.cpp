// libpng reports its errors by longjmp to the setjmp of Encode; the objects
// alive across that jump (the record, the caller's vector) have their
// frames outside it, so the jump skips no destructor.
#include "png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace {

// Drives libpng to build a PNG in a vector. EncodePng rejects a null pixel pointer or an
// impossible palette, then Encode sets up libpng with one EncodingRec as both its error and its
// output pointer: OnPngWrite appends the data, OnPngError stores the reason and jumps back into
// Encode. EncodePng turns the outcome into its result, and WritePngFile puts the finished bytes on
// disk.
struct EncodingRec {
    std::vector<uint8_t>* bytes;
    char problem[200];
};

// libpng requires that an error handler does not return; the message, cut to 199 characters, is
// stored first, and the jump then lands at the setjmp in Encode with a nonzero value.
void OnPngError(png_structp png, png_const_charp message) {
    auto* encoding = static_cast<EncodingRec*>(png_get_error_ptr(png));
    std::snprintf(encoding->problem, sizeof encoding->problem, "%s", message);
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngWrite(png_structp png, png_bytep data, size_t size) {
    auto* encoding = static_cast<EncodingRec*>(png_get_io_ptr(png));
    // The exception is caught here so that it does not unwind through libpng's C frames, and
    // png_error is called after the handler has ended, because its longjmp must not leave a catch
    // block.
    bool full = false;
    try {
        encoding->bytes->insert(encoding->bytes->end(), data, data + size);
    } catch (const std::bad_alloc&) {
        full = true;
    }
    if (full) png_error(png, "out of memory");
}

// Not passed as null, since libpng would then use its own flush, which takes the io pointer for a
// FILE.
void OnPngFlush(png_structp) {}

int ColourType(PngColours colours) {
    switch (colours) {
    case PngColours::indexed: return PNG_COLOR_TYPE_PALETTE;
    case PngColours::rgb: return PNG_COLOR_TYPE_RGB;
    case PngColours::rgba: return PNG_COLOR_TYPE_RGB_ALPHA;
    }
    return PNG_COLOR_TYPE_RGB;
}

// Must agree with ColourType: png_write_row reads width times this many bytes from each row.
size_t BytesPerPixel(PngColours colours) {
    return colours == PngColours::indexed ? 1 : colours == PngColours::rgb ? 3 : 4;
}

bool Encode(const PngPictureRec& picture, EncodingRec& encoding) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, OnPngError, OnPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::snprintf(encoding.problem, sizeof encoding.problem, "out of memory");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &encoding, OnPngWrite, OnPngFlush);
    png_set_IHDR(png, info, static_cast<uint32_t>(picture.width), static_cast<uint32_t>(picture.height), 8,
                 ColourType(picture.colours), PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (picture.colours == PngColours::indexed) {
        // 256 entries suffice because EncodePng has checked the count; png_set_PLTE copies them,
        // so the array may end with this block.
        png_color palette[256];
        for (int i = 0; i < picture.paletteEntries; ++i)
            palette[i] = {picture.palette[3 * i], picture.palette[3 * i + 1], picture.palette[3 * i + 2]};
        png_set_PLTE(png, info, palette, picture.paletteEntries);
    }
    png_write_info(png, info);
    size_t stride = static_cast<size_t>(picture.width) * BytesPerPixel(picture.colours);
    for (int y = 0; y < picture.height; ++y) png_write_row(png, picture.pixels + static_cast<size_t>(y) * stride);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool EncodePng(const PngPictureRec& picture, std::vector<uint8_t>& bytes, std::string& problem) {
    bytes.clear();
    EncodingRec encoding{&bytes, {}};
    bool ok = false;
    if (!picture.pixels)
        std::snprintf(encoding.problem, sizeof encoding.problem, "no pixels");
    else if (picture.colours == PngColours::indexed &&
             (!picture.palette || picture.paletteEntries < 1 || picture.paletteEntries > 256))
        std::snprintf(encoding.problem, sizeof encoding.problem, "a palette of %d entries, not 1 to 256",
                      picture.paletteEntries);
    else
        ok = Encode(picture, encoding);
    if (!ok) {
        bytes.clear();
        problem = encoding.problem;
    }
    return ok;
}

bool WritePngFile(const std::string& path, const PngPictureRec& picture, std::string& problem) {
    std::vector<uint8_t> bytes;
    // Encoding comes first, so a picture that fails leaves an existing file at path untouched.
    if (!EncodePng(picture, bytes, problem)) return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool ok = file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose writes what stdio still buffers, so a full disk may show only here.
    if (file && std::fclose(file) != 0) ok = false;
    if (!ok) problem = std::strerror(errno);
    return ok;
}
