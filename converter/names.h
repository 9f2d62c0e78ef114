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

// The label carries no directory, so that it always reads as a symbol; the
// output lies beside the input: ../gfx/tiles.til gives tiles and
// ../gfx/tiles.asm.
std::string LabelFor(std::string_view inputName);
std::string OutputNameFor(std::string_view inputName);
