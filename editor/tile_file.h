// The tile file: a 768-byte colour table, then one byte per pixel.
#pragma once

#include <string>
#include <string_view>

#include "../tilefile/tile_format.h"

// False, with nothing changed, when neither the name nor the name with its
// extension replaced by ".til" names a file that can be read in full.
// A folder, pipe or device, or a file whose first 768 bytes hold a value
// above 63, is refused in the same way.
bool LoadTileFile(std::string_view name);
// True when the last load that failed found no file under either name.
bool TileFileMissing();
// False when the file could not be written safely; whatever was on disk
// under the name stays as it was, and so does `modified`.
bool SaveTileFile(std::string_view name);
// The tile set and colour table written to path as SaveTileFile writes
// them, leaving `modified` and the file name as they were (recovery files).
bool WriteTileFileCopy(std::string_view path);
// Why the last load or save that returned false failed, as one line for the
// user, such as `Cannot save "a/b.til": No such file or directory`.
const std::string& TileFileFailure();
std::string StripTileExtension(std::string_view name);
void ToDiskOrder();
void FromDiskOrder();
