// The output formats: what each writes before, for and after the blocks,
// and the second file some of them write beside the first.
#pragma once

#include <cstdint>
#include <string>

#include "blocks.h"
#include "files.h"
#include "pixdump.h"

constexpr int kPaletteColours = 4;
constexpr int kPaletteSourceBytes = 3 * kPaletteColours;  // entries 0 to 3 of the colour table

// What the writers are told about the run.
struct ConversionRec {
    OutputFormat format;
    std::string label;       // a valid identifier
    std::string sourceName;  // the tile file, as found
    int start, end;          // block numbers, inclusive
    bool palette;
    uint16_t paletteWords[kPaletteColours];  // RGB555, red in the low bits
    std::string section;                     // rgbds
    int bank;                                // c; -1 for none
};

// Fixed 6-bit red, green, blue of entries 0 to 3 to Game Boy Color words:
// each value halved to 5 bits.
void PaletteWords(const uint8_t colours[kPaletteSourceBytes], uint16_t words[kPaletteColours]);

struct FormatRec {
    const char* extension;           // of the output named after the input
    const char* companionExtension;  // of the file beside it, or nullptr
    bool companionOnlyWithPalette;
    void (*begin)(OutputFileRec& output, const ConversionRec& run);
    void (*block)(OutputFileRec& output, const BlockRec& block);
    void (*end)(OutputFileRec& output, const ConversionRec& run);
    void (*companion)(OutputFileRec& output, const ConversionRec& run);
};

const FormatRec& FormatFor(OutputFormat format);
bool HasCompanion(const FormatRec& format, bool palette);
