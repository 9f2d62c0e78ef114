// Push buttons, check groups, check boxes and decorative group frames.
#include "../device/device.h"
#include "internal.h"

namespace {

constexpr char kChecked[] = "\x02";
constexpr char kUnchecked[] = "\x04";

// The dark rectangle goes over a white one shifted by one pixel, which gives the etched look; the
// order decides which colour wins where they cross. The fill then breaks the top edge for the
// caption, which starts 9 pixels above y, so callers must leave room there.
void EtchedFrame(int16_t x, int16_t y, int16_t width, int16_t height, std::string_view caption) {
    DrawRect(x + 1, y + 1, width, height, ToolkitColours.white);
    DrawRect(x, y, width, height, ToolkitColours.darkGrey);
    FillArea(x + 5, y - 9, x + 8 + TextWidth(caption), y + 6, ToolkitColours.lightGrey);
    DrawText(x + 8, y - 9, caption, ToolkitColours.darkBlue);
}

}  // namespace

// Works from the record alone, so AddPushButton and a later enabling draw the same face. The
// caption is centred on a text height of 16: with width 80 and a 40-pixel caption it starts 20
// pixels in, and with height 24 it starts 4 pixels down.
void DrawPushButtonFace(const PushButtonRec& b) {
    if (b.style == kButtonDefault) DrawDefaultFrame(b.x, b.y, b.width, b.height);
    DrawRaised(b.x + 1, b.y + 1, b.width - 2, b.height - 2);
    DrawGlyphs(b.x + (b.width - TextWidth(b.caption)) / 2, b.y + (b.height - 16) / 2, b.caption);
}

// A checked value other than 0 or 1 draws the caption with no box beside it.
void DrawCheckBoxFace(const CheckBoxRec& c) {
    DrawGlyphs(c.x + 20, c.y + 1, c.caption);
    if (c.checked == 1) DrawGlyphs(c.x, c.y, kChecked);
    if (c.checked == 0) DrawGlyphs(c.x, c.y, kUnchecked);
}

int16_t AddPushButton(int16_t window, ButtonStyle style, int16_t x, int16_t y, int16_t width, int16_t height,
                      std::string_view caption, int16_t eventCode) {
    // A press keeps the face in the strip buffer; a button whose face would
    // not fit is refused like one too many.
    if (GfxImageSize(x + 2, y + 2, x + width - 3, y + height - 3) > kStripBufferSize)
        InternalError(PushButtonTable.kFullMessage);
    // Taken after the size test, so that the test comes before any change to the table.
    int16_t index = RegisterEntry(PushButtonTable);
    HidePointer();
    const WindowRec& w = WindowTable[window];
    PushButtonRec& b = PushButtonTable[index];
    b.window = window;
    // Positions come in relative to the window and are stored as screen positions: 12 in a window
    // at 100 becomes 112. The drawing functions use the stored values without looking at the
    // window again.
    b.x = static_cast<int16_t>(x + w.x);
    b.y = static_cast<int16_t>(y + w.y);
    b.width = width;
    b.height = height;
    b.caption = caption;
    b.style = style;
    b.eventCode = eventCode;
    b.enabled = 1;
    FillArea(b.x, b.y, b.x + width, b.y + height, ToolkitColours.lightGrey);
    // Needs the fields above filled in, since it reads the caption, style and position from the
    // record.
    DrawPushButtonFace(b);
    ShowPointer();
    return index;
}

// The last parameter is accepted but ignored. The stored screen position is the origin for the
// boxes that AddCheckBox puts into this group.
int16_t AddCheckGroup(int16_t window, int16_t x, int16_t y, int16_t width, int16_t height,
                      std::string_view caption, int16_t) {
    int16_t index = RegisterEntry(CheckGroupTable);
    HidePointer();
    const WindowRec& w = WindowTable[window];
    CheckGroupRec& g = CheckGroupTable[index];
    g.window = window;
    g.x = static_cast<int16_t>(x + w.x);
    g.y = static_cast<int16_t>(y + w.y);
    g.width = width;
    g.height = height;
    g.caption = caption;
    EtchedFrame(g.x, g.y, width, height, g.caption);
    ShowPointer();
    return index;
}

// Leaves no record behind, so the frame has no index and cannot be disabled or drawn again through
// the tables.
void DrawGroupFrame(int16_t window, int16_t x, int16_t y, int16_t width, int16_t height,
                    std::string_view caption) {
    HidePointer();
    const WindowRec& w = WindowTable[window];
    EtchedFrame(static_cast<int16_t>(x + w.x), static_cast<int16_t>(y + w.y), width, height, caption);
    ShowPointer();
}

// Here x and y count from the group, not the window, so the group must have been added first.
int16_t AddCheckBox(int16_t window, int16_t group, int16_t x, int16_t y, uint8_t checked,
                    std::string_view caption, int16_t eventCode) {
    int16_t index = RegisterEntry(CheckBoxTable);
    HidePointer();
    const CheckGroupRec& g = CheckGroupTable[group];
    CheckBoxRec& c = CheckBoxTable[index];
    c.window = window;
    c.group = group;
    // g.x already includes the window's position: window at 100, group at 20 and box at 10 give
    // 130. Adding w.x as well would count the window twice.
    c.x = static_cast<int16_t>(x + g.x);
    c.y = static_cast<int16_t>(y + g.y);
    c.caption = caption;
    c.checked = checked;
    c.eventCode = eventCode;
    c.width = static_cast<int16_t>(TextWidth(c.caption) + 16);
    c.height = 16;
    c.enabled = 1;
    DrawCheckBoxFace(c);
    ShowPointer();
    return index;
}
