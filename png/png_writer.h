// PNG pictures encoded in memory through libpng, for every program and tool
// that writes one: screenshots, the README's pictures, the icon, tilpng and
// the tests. The callers write the bytes where they belong.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum class PngColours { indexed, rgb, rgba };

struct PngPictureRec {
    int width = 0, height = 0;
    PngColours colours = PngColours::rgb;
    // Row by row without padding: one palette index, or red, green, blue
    // (and alpha) of 8 bits each, per pixel.
    const uint8_t* pixels = nullptr;
    // Indexed pictures: red, green, blue of 8 bits per entry, 1 to 256
    // entries, written as they are.
    const uint8_t* palette = nullptr;
    int paletteEntries = 0;
};

// Replaces bytes with the picture as an 8-bit PNG. False when it cannot be
// encoded, with libpng's reason in problem and bytes empty.
bool EncodePng(const PngPictureRec& picture, std::vector<uint8_t>& bytes, std::string& problem);
// Encodes the picture and writes it to path, for the tools and the tests'
// screenshots (the programs' own outputs go through the safe output). False
// with the reason in problem when either fails.
bool WritePngFile(const std::string& path, const PngPictureRec& picture, std::string& problem);
