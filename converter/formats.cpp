// The four output formats. The default one is pixdump's original text with
// CR LF line ends; the others end their lines with LF, as the Unix tools
// that read them write theirs.
#include "formats.h"

#include <cstring>
#include <string_view>

namespace {

// Indexed by a value of 0 to 15, so callers mask or shift down to four bits first.
constexpr char kHexDigits[] = "0123456789abcdef";

// Adds no line end, unlike WriteOutputLine, so every text passed here carries its own LF.
void Text(OutputFileRec& output, std::string_view text) { WriteOutputBytes(output, text.data(), text.size()); }

// Gives four digits with leading zeros: 31 becomes "001f". The loop takes the lowest four bits
// first and fills the string from its last place backwards.
std::string Hex4(uint16_t word) {
    std::string text(4, '0');
    for (int k = 3; k >= 0; --k, word = static_cast<uint16_t>(word >> 4)) text[static_cast<size_t>(k)] = kHexDigits[word & 15];
    return text;
}

// A file name as a comment may hold it: no control characters.
std::string CommentSafe(const std::string& name) {
    // A line feed in a file name would end the comment early and leave the rest of the name to be
    // read as source.
    std::string text = name;
    // The cast matters where char is signed: bytes from 0x80 up would be negative there and count
    // as control characters, so a UTF-8 name would lose its letters.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    return text;
}

// Ends in LF, so callers can append the next line directly. commentLead is the comment sign of the
// target language with its blank.
std::string SourceLine(const char* commentLead, const ConversionRec& run) {
    return std::string(commentLead) + "blocks " + std::to_string(run.start) + " to " + std::to_string(run.end) +
           " of " + CommentSafe(run.sourceName) + ", 16 bytes each: the 2-bit-per-pixel rows, top first\n";
}

// Both ends belong to the range: blocks 4 to 7 are 4 blocks. The sum is done in int, so even the
// widest 16-bit range cannot overflow.
int BlockCount(const ConversionRec& run) { return run.end - run.start + 1; }

// ---- Default: assembler text for sdasgb --------------------------------------

void AsmBegin(OutputFileRec& output, const ConversionRec& run) {
    WriteOutputLine(output, ";This file was produced using PIXDUMP v0.1");
    WriteOutputLine(output, ";*****************************************");
    WriteOutputLine(output, "");
    // The word after the label is the size of the data in bytes, not in blocks: blocks 0 to 3 give
    // 64.
    WriteOutputLine(output, run.label + ": .dw " + std::to_string(BlockCount(run) * kRowBytesPerBlock));
}

void AsmBlock(OutputFileRec& output, const BlockRec& block) {
    // FormatDbLine returns the length it wrote, and the view is built from that length, so nothing
    // here searches for a terminating zero.
    char line[kDbLineMost + 1];
    WriteOutputLine(output, std::string_view(line, static_cast<size_t>(FormatDbLine(block, line))));
}

void AsmEnd(OutputFileRec& output, const ConversionRec& run) {
    if (!run.palette) return;
    std::string line = run.label + "_palette: .dw ";
    // The separator goes before each word but the first, which leaves no comma at the end. The
    // words are decimal: pure red, 0x001F, is written as 31.
    for (int i = 0; i < kPaletteColours; ++i) line += (i ? "," : "") + std::to_string(run.paletteWords[i]);
    WriteOutputLine(output, line);
}

// ---- RGBDS --------------------------------------------------------------------

void RgbdsBegin(OutputFileRec& output, const ConversionRec& run) {
    std::string section = run.section;
    // The option's form has no blank after the comma: ROMX,BANK[2] is written as ROMX, BANK[2]. A
    // plain ROM0 has no comma and passes unchanged.
    if (size_t comma = section.find(','); comma != std::string::npos) section.replace(comma, 1, ", ");
    Text(output, "; Game Boy tiles for RGBDS, written by pixdump\n" + SourceLine("; ", run) + "\nSECTION \"" +
                     run.label + " tiles\", " + section + "\n" + run.label + "_tiles::\n");
}

void RgbdsBlock(OutputFileRec& output, const BlockRec& block) {
    // Four characters for the tab, "db" and blank, then four for each byte: '$', two digits, and a
    // comma or the closing LF. The loop fills the array exactly, so sizeof line is also the length
    // to write, and no terminating zero is stored.
    char line[4 + 4 * kRowBytesPerBlock];
    std::memcpy(line, "\tdb ", 4);
    char* at = line + 4;
    for (int i = 0; i < kRowBytesPerBlock; ++i) {
        *at++ = '$';
        *at++ = kHexDigits[block.rowBytes[i] >> 4];
        *at++ = kHexDigits[block.rowBytes[i] & 15];
        *at++ = i + 1 < kRowBytesPerBlock ? ',' : '\n';
    }
    WriteOutputBytes(output, line, sizeof line);
}

// The end label directly follows the last block, so the data's size is the difference of the two
// labels. The palette comes after it and is not counted.
void RgbdsEnd(OutputFileRec& output, const ConversionRec& run) {
    std::string text = run.label + "_tiles_end::\n";
    if (run.palette) {
        text += "\n; Game Boy Color palette: colour-table entries 0 to 3 as RGB555\n" + run.label + "_palette::\n\tdw ";
        // The '$' is part of the separator, so each word gets its hexadecimal mark: $001f, $03e0.
        for (int i = 0; i < kPaletteColours; ++i) text += (i ? ", $" : "$") + Hex4(run.paletteWords[i]);
        text += "\n";
    }
    text += "\nDEF " + run.label + "_TILE_COUNT EQU " + std::to_string(BlockCount(run)) + "\n";
    Text(output, text);
}

// ---- C for GBDK ---------------------------------------------------------------

void CBegin(OutputFileRec& output, const ConversionRec& run) {
    std::string text = "// Game Boy tiles for GBDK, written by pixdump\n" + SourceLine("// ", run);
    // A bank of -1 means none was asked for; the same test guards the include and BANKREF below,
    // so that the three appear together or not at all.
    if (run.bank >= 0) text += "#pragma bank " + std::to_string(run.bank) + "\n";
    text += "\n#include <stdint.h>\n";
    // BANKREF is a macro from gb/gb.h, so the include has to stand before it.
    if (run.bank >= 0) text += "#include <gb/gb.h>\n\nBANKREF(" + run.label + "_tiles)\n";
    // The size is written as a product, [4 * 16] for four blocks, so the tile count stays readable
    // in the source.
    text += "\nconst uint8_t " + run.label + "_tiles[" + std::to_string(BlockCount(run)) + " * 16] = {\n";
    Text(output, text);
}

void CBlock(OutputFileRec& output, const BlockRec& block) {
    // One tab, then six characters for each byte: "0x", two digits, a comma, and a blank or the
    // closing LF.
    char line[1 + 6 * kRowBytesPerBlock];
    line[0] = '\t';
    char* at = line + 1;
    for (int i = 0; i < kRowBytesPerBlock; ++i) {
        std::memcpy(at, "0x", 2);
        at[2] = kHexDigits[block.rowBytes[i] >> 4];
        at[3] = kHexDigits[block.rowBytes[i] & 15];
        // The last value of a block gets its comma too. C allows one before the closing brace, so
        // a block need not know whether another follows.
        at[4] = ',';
        at[5] = i + 1 < kRowBytesPerBlock ? ' ' : '\n';
        at += 6;
    }
    WriteOutputBytes(output, line, sizeof line);
}

// Closes the array opened by CBegin, so it has to run even when no palette is wanted.
void CEnd(OutputFileRec& output, const ConversionRec& run) {
    std::string text = "};\n";
    if (run.palette) {
        text += "\n// Game Boy Color palette: colour-table entries 0 to 3 as RGB555\nconst uint16_t " + run.label +
                "_palette[4] = {";
        for (int i = 0; i < kPaletteColours; ++i) text += (i ? ", 0x" : "0x") + Hex4(run.paletteWords[i]);
        text += "};\n";
    }
    Text(output, text);
}

void CHeader(OutputFileRec& output, const ConversionRec& run) {
    std::string guard;
    // The label is already a valid identifier, so raising its small letters is enough to make a
    // macro name: tiles2 gives TILES2_H.
    for (char c : run.label) guard += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    guard += "_H";
    std::string text = "// Game Boy tiles for GBDK, written by pixdump\n" + SourceLine("// ", run) + "#ifndef " +
                       guard + "\n#define " + guard + "\n\n#include <stdint.h>\n";
    if (run.bank >= 0) text += "#include <gb/gb.h>\n";
    text += "\n#define " + run.label + "_TILE_COUNT " + std::to_string(BlockCount(run)) + "\n\n";
    // The counterpart of BANKREF in CBegin: under the same condition, or the header would declare
    // a symbol that the .c file does not define.
    if (run.bank >= 0) text += "BANKREF_EXTERN(" + run.label + "_tiles)\n";
    // The array is declared without its size; code that includes the header takes the number of
    // tiles from the _TILE_COUNT macro.
    text += "extern const uint8_t " + run.label + "_tiles[];\n";
    if (run.palette) text += "extern const uint16_t " + run.label + "_palette[4];\n";
    text += "\n#endif\n";
    Text(output, text);
}

// ---- Binary 2bpp ----------------------------------------------------------------

void NoText(OutputFileRec&, const ConversionRec&) {}

// No separators or line ends: any extra byte would shift the tiles that follow.
void TwoBppBlock(OutputFileRec& output, const BlockRec& block) {
    WriteOutputBytes(output, block.rowBytes, kRowBytesPerBlock);
}

void PaletteFile(OutputFileRec& output, const ConversionRec& run) {
    uint8_t bytes[2 * kPaletteColours];
    // Low byte first, the order in which the Game Boy's processor keeps words. Splitting by hand
    // makes the file the same on every host: 0x7C1F is stored as 1F 7C.
    for (int i = 0; i < kPaletteColours; ++i) {
        bytes[2 * i] = static_cast<uint8_t>(run.paletteWords[i] & 0xFF);
        bytes[2 * i + 1] = static_cast<uint8_t>(run.paletteWords[i] >> 8);
    }
    WriteOutputBytes(output, bytes, sizeof bytes);
}

// In the order of OutputFormat.
const FormatRec kFormats[] = {
    {".asm", nullptr, false, AsmBegin, AsmBlock, AsmEnd, nullptr},
    {".asm", nullptr, false, RgbdsBegin, RgbdsBlock, RgbdsEnd, nullptr},
    {".c", ".h", false, CBegin, CBlock, CEnd, CHeader},
    {".2bpp", ".pal", true, NoText, TwoBppBlock, NoText, PaletteFile},
};

}  // namespace

// The mask drops the two high bits of each source byte, so a halved value is at most 31 and cannot
// spill into the next colour's field. For 63, 32, 0 the fields are 31, 16, 0 and the word is 31 +
// 16 * 32 = 543, or 0x021F.
void PaletteWords(const uint8_t colours[kPaletteSourceBytes], uint16_t words[kPaletteColours]) {
    for (int i = 0; i < kPaletteColours; ++i) {
        int red = (colours[3 * i] & 0x3F) >> 1, green = (colours[3 * i + 1] & 0x3F) >> 1,
            blue = (colours[3 * i + 2] & 0x3F) >> 1;
        words[i] = static_cast<uint16_t>(red | green << 5 | blue << 10);
    }
}

// The enum value is the index, so a new format needs its row in kFormats at the same position.
const FormatRec& FormatFor(OutputFormat format) { return kFormats[static_cast<int>(format)]; }

// The two assembler formats have no companion function and give false; C gives true with or
// without a palette, and 2bpp follows the palette argument.
bool HasCompanion(const FormatRec& format, bool palette) {
    return format.companion && (!format.companionOnlyWithPalette || palette);
}
