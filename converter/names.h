// File names: the input candidates, the label and the output name.
#pragma once

#include <string>
#include <string_view>

constexpr size_t kMaxNameLength = 255;

// Names are strings of at most 255 characters; longer ones are cut.
std::string CutName(std::string_view name);

// The characters before the first '.', or the whole name.
std::string StripAtFirstDot(std::string_view name);

// The directory part, up to and including the last '/' ("" when none), and
// the file name part after it.
std::string_view DirectoryPart(std::string_view name);
std::string_view FileNamePart(std::string_view name);

// A label stem every assembler and compiler takes: characters other than
// letters, digits and '_' become '_', a leading digit gets a '_' before it,
// an empty stem is "_". It is cut to kMaxLabelStem characters, so that the
// longest name made from it ("_" + stem + "_TILE_COUNT" in sdcc's output)
// stays within the 255 characters that sdcc and its assembler tell apart.
constexpr size_t kMaxLabelStem = 240;
std::string MendLabel(std::string_view stem);

// The label carries no directory, so that it always reads as a symbol; the
// output lies beside the input: ../gfx/tiles.til gives tiles and
// ../gfx/tiles.asm.
std::string LabelFor(std::string_view inputName);
std::string OutputNameFor(std::string_view inputName, std::string_view extension = ".asm");

// A companion file beside an output: PATH with its extension (after the
// last '.' of its file name part) replaced, or the extension added.
std::string ReplaceExtension(std::string_view path, std::string_view extension);
