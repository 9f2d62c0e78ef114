// Whole-tile operations on the work tile and moves through the tile set.
// Each is the target of one command code and takes no arguments.
#pragma once

// Scroll by one pixel with wrap-around, mirror, rotate; each marks the tile
// modified and repaints the views.
void scrollUp();
void scrollDown();
void scrollLeft();
void scrollRight();
void flipX();
void flipY();
// A quarter turn clockwise. An 8 x 16 tile turns each 8 x 8 half in place.
void rotateTile();

// The clipboard holds a whole work buffer; it is all zero until the first copy.
void copyTile();
void pasteTile();

// Moves write the work tile back first; one tile wraps at the ends, ten
// tiles stop at them.
void nextTile();
void previousTile();
void forwardTenTiles();
void backTenTiles();
