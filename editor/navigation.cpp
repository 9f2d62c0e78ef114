// Moving through the tile set: one tile with wrap-around, ten stopping at
// the ends. Every move writes the work tile back first.
#include "editor.h"
#include "tile_ops.h"
#include "tile_store.h"

namespace {

int Current() { return EditorState.currentTile; }
int Last() { return EditorState.geometry.tileCount - 1; }
void Go(int index) { selectTile(static_cast<int16_t>(index), true); }

}  // namespace

void nextTile() { Go(Current() < Last() ? Current() + 1 : 0); }

void previousTile() { Go(Current() > 0 ? Current() - 1 : Last()); }

// On the last tile this still writes back and reloads it.
void forwardTenTiles() { Go(Current() < Last() + 1 - 10 ? Current() + 10 : Last()); }

void backTenTiles() {
    if (Current() > 9) Go(Current() - 10);
    else if (Current() != 0) Go(0);
}
