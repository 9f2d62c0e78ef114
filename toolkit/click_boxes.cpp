// Click boxes: framed areas that report presses with their offset, plain
// (the application draws into them) or ruled into a grid of square cells.
#include "../device/device.h"
#include "internal.h"

// The position is relative to the window and stored as a screen position. A grid takes its size
// from columns, rows and cellSize, and its width and height arguments have no effect.
int16_t AddClickBox(int16_t window, ClickStyle style, int16_t dx, int16_t dy, int16_t width, int16_t height,
                    int16_t columns, int16_t rows, int16_t cellSize, int16_t leftCode, int16_t rightCode) {
    int16_t index = RegisterEntry(ClickBoxTable);
    HidePointer();
    const WindowRec& w = WindowTable[window];
    ClickBoxRec& c = ClickBoxTable[index];
    c.x = static_cast<int16_t>(w.x + dx);
    c.y = static_cast<int16_t>(w.y + dy);
    c.width = static_cast<int16_t>(width + 3);
    c.height = static_cast<int16_t>(height + 3);
    c.window = window;
    c.style = style;
    c.leftCode = leftCode;
    c.rightCode = rightCode;
    c.enabled = 1;
    c.columns = columns;
    c.rows = rows;
    c.cellSize = cellSize;
    c.clickX = c.clickY = 0;
    if (style == kClickGrid) {
        // Replaces the size set above: 8 columns of 16 pixels give a width of 132. The fill, frame
        // and rulings below all use this final size.
        c.width = static_cast<int16_t>(columns * cellSize + 4);
        c.height = static_cast<int16_t>(rows * cellSize + 2);
    }

    FillArea(c.x + 2, c.y + 2, c.x + c.width - 1, c.y + c.height - 1, ToolkitColours.lightYellow);
    DrawRect(c.x + 1, c.y + 1, c.width, c.height, ToolkitColours.white);
    // Drawn after the white rectangle, which lies one pixel down and right, so that dark grey wins
    // where they cross.
    DrawRect(c.x, c.y, c.width, c.height, ToolkitColours.darkGrey);
    if (style == kClickGrid) {
        GfxSetColour(ToolkitColours.black);
        // Starts at 1 because the frame already closes the outer edges: 8 columns need 7 lines,
        // and a single column none.
        for (int k = 1; k < columns; ++k) {
            int lx = c.x + 2 + k * cellSize;
            GfxLine(lx, c.y + 2, lx, c.y + c.height - 2);
        }
        for (int k = 1; k < rows; ++k) {
            int ly = c.y + 1 + k * cellSize;
            GfxLine(c.x + 3, ly, c.x + c.width - 3, ly);
        }
    }
    ShowPointer();
    return index;
}
