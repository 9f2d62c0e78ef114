// The colours of a PNG from another program onto the four shades, by
// brightness: the lightest colour to shade 0, the darkest to 3. With fewer
// than four colours each goes to the shade nearest its brightness (white 0,
// black 3), and colours that would meet on one shade are spread in their
// order from light to dark.
#include <algorithm>
#include <cstdio>

#include "tilpng.h"

namespace {

// A colour as red << 16 | green << 8 | blue; fully transparent pixels are
// one colour of their own, lighter than white.
constexpr uint32_t kTransparent = 0x1000000;

uint32_t Key(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    return alpha == 0 ? kTransparent : uint32_t(red) << 16 | uint32_t(green) << 8 | blue;
}

// Luma, 0 (black) to 255000 (white), and one more for transparent.
int Brightness(uint32_t key) {
    if (key == kTransparent) return 255001;
    return 299 * int(key >> 16) + 587 * int(key >> 8 & 0xFF) + 114 * int(key & 0xFF);
}

int NearestShade(int brightness) {
    int shade = ((255000 - std::min(brightness, 255000)) * 3 + 127500) / 255000;
    return std::clamp(shade, 0, 3);
}

// The key of every pixel.
std::vector<uint32_t> PixelKeys(const IndexedPicture& picture) {
    std::vector<uint32_t> keys(static_cast<size_t>(picture.width) * picture.height);
    if (picture.indexed) {
        std::vector<uint32_t> entryKeys(picture.palette.size() / 3);
        for (size_t e = 0; e < entryKeys.size(); ++e) {
            uint8_t alpha = e < picture.paletteAlpha.size() ? picture.paletteAlpha[e] : 0xFF;
            entryKeys[e] = Key(picture.palette[3 * e], picture.palette[3 * e + 1], picture.palette[3 * e + 2], alpha);
        }
        for (size_t i = 0; i < keys.size(); ++i) keys[i] = entryKeys[picture.pixels[i]];
    } else {
        for (size_t i = 0; i < keys.size(); ++i) {
            const uint8_t* p = &picture.pixels[4 * i];
            keys[i] = Key(p[0], p[1], p[2], p[3]);
        }
    }
    return keys;
}

}  // namespace

bool IsTileFilePalette(const IndexedPicture& picture) {
    if (!picture.indexed || picture.palette.size() != 3 * 256 || !picture.paletteAlpha.empty()) return false;
    for (uint8_t v : picture.palette)
        if ((v & 3) != v >> 6) return false;  // v is (c << 2) | (c >> 4) for a 6-bit c
    return true;
}

ShadeMappingRec MapToShades(const IndexedPicture& picture, const std::string& name) {
    std::vector<uint32_t> keys = PixelKeys(picture);
    std::vector<uint32_t> colours = keys;
    std::sort(colours.begin(), colours.end());
    colours.erase(std::unique(colours.begin(), colours.end()), colours.end());
    if (colours.size() > 4)
        Fail("tilpng: " + name + ": " + std::to_string(colours.size()) +
             " colours, but tiles have four shades (reduce the picture to four colours, or give "
             "--keep-indices to take an indexed PNG's indices as they are)");

    // Lightest first; equal brightness in the order of the colour values.
    std::stable_sort(colours.begin(), colours.end(),
                     [](uint32_t a, uint32_t b) { return Brightness(a) > Brightness(b); });
    ShadeMappingRec mapping{};
    int shadeOf[4] = {};
    int count = static_cast<int>(colours.size());
    for (int k = 0, previous = -1; k < count; ++k) {
        int shade = std::max(NearestShade(Brightness(colours[k])), previous + 1);
        shade = std::min(shade, 3 - (count - 1 - k));  // room for the darker ones
        shadeOf[k] = previous = shade;
        mapping.used[shade] = true;
        mapping.transparent[shade] = colours[k] == kTransparent;
        uint32_t rgb = colours[k] == kTransparent ? 0xFFFFFF : colours[k];
        mapping.colour[shade][0] = static_cast<uint8_t>(rgb >> 16);
        mapping.colour[shade][1] = static_cast<uint8_t>(rgb >> 8);
        mapping.colour[shade][2] = static_cast<uint8_t>(rgb);
    }
    for (int shade = 0; shade < 4; ++shade) {
        if (!mapping.used[shade]) continue;
        char text[40];
        if (mapping.transparent[shade]) std::snprintf(text, sizeof text, "shade %d = transparent", shade);
        else
            std::snprintf(text, sizeof text, "shade %d = #%02x%02x%02x", shade, mapping.colour[shade][0],
                          mapping.colour[shade][1], mapping.colour[shade][2]);
        mapping.line += (mapping.line.empty() ? "" : ", ") + std::string(text);
    }
    mapping.shades.resize(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        int k = static_cast<int>(std::find(colours.begin(), colours.end(), keys[i]) - colours.begin());
        mapping.shades[i] = static_cast<uint8_t>(shadeOf[k]);
    }
    return mapping;
}
