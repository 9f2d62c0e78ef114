// The tile file: a 768-byte colour table, then one byte per pixel.
#pragma once

#include <string>
#include <string_view>

#include "../tilefile/tile_format.h"

// False, with nothing changed, when neither the name nor the name with its
// extension replaced by ".til" names a file that can be read in full.
bool LoadTileFile(std::string_view name);
// False when the file could not be written safely; whatever was on disk
// under the name stays as it was, and so does `modified`.
bool SaveTileFile(std::string_view name);
// Why the last load or save that returned false failed, as one line for the
// user, such as `Cannot save "a/b.til": No such file or directory`.
const std::string& TileFileFailure();
std::string StripTileExtension(std::string_view name);
void ToDiskOrder();
void FromDiskOrder();
