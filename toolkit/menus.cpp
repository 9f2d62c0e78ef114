// Menu bars, headers and items, and the drawing of a menu opening and
// closing. The screen under an open menu is kept in the menu buffer, the
// header's face in the strip buffer.
#include "../device/device.h"
#include "internal.h"

namespace {

int ItemCount(int16_t header) {
    int n = 0;
    for (int i = 0; i <= MenuItemTable.lastIndex; ++i) n += MenuItemTable[i].header == header;
    return n;
}

// The screen under the open menu of a header with n items, kept in the menu
// buffer while it is open.
uint32_t MenuAreaSize(const MenuHeaderRec& h, int n) {
    return GfxImageSize(h.x, h.y + h.height + 2, h.x + 128, h.y + h.height + 5 + 21 * n);
}

}  // namespace

int16_t AddMenuBar(int16_t window) {
    int16_t index = RegisterEntry(MenuBarTable);
    HidePointer();
    const WindowRec& w = WindowTable[window];
    MenuBarRec& m = MenuBarTable[index];
    m.x = static_cast<int16_t>(w.x + 4);
    m.y = static_cast<int16_t>(w.y + 22);
    m.width = static_cast<int16_t>(w.width - 8);
    m.height = 19;
    m.window = window;
    DrawRaised(m.x, m.y, m.width, 19);
    DrawRaised(m.x, m.y + 20, m.width, w.height - 46);
    ShowPointer();
    return index;
}

int16_t AddMenuHeader(int16_t window, int16_t bar, std::string_view caption) {
    int16_t index = RegisterEntry(MenuHeaderTable);
    HidePointer();
    MenuHeaderRec& h = MenuHeaderTable[index];
    h.caption = caption;
    int offset = 0;
    for (int i = 0; i < index; ++i) offset += TextWidth(MenuHeaderTable[i].caption) + 15;
    h.x = static_cast<int16_t>(MenuBarTable[bar].x + 3 + offset);
    h.y = MenuBarTable[bar].y;
    h.width = static_cast<int16_t>(TextWidth(h.caption) + 14);
    h.height = 18;
    h.window = window;
    h.bar = bar;
    h.enabled = 1;
    DrawGlyphs(h.x + 6, h.y, "_");
    DrawGlyphs(h.x + 7, h.y, h.caption);
    ShowPointer();
    return index;
}

int16_t AddMenuItem(int16_t window, int16_t bar, int16_t header, std::string_view caption, int16_t eventCode) {
    int earlier = ItemCount(header);
    const MenuHeaderRec& h = MenuHeaderTable[header];
    // An item that would make its menu too large to save the screen under
    // is refused like one too many.
    if (MenuAreaSize(h, earlier + 1) > kMenuBufferSize) InternalError(MenuItemTable.kFullMessage);
    int16_t index = RegisterEntry(MenuItemTable);
    MenuItemRec& m = MenuItemTable[index];
    m.x = h.x;
    m.y = static_cast<int16_t>(h.y + h.height + 5 + 21 * earlier);
    m.width = 140;
    m.height = 18;
    m.window = window;
    m.caption = caption;
    m.bar = bar;
    m.header = header;
    m.enabled = 1;
    m.eventCode = eventCode;
    return index;
}

void OpenMenu(int16_t header) {
    const MenuHeaderRec& h = MenuHeaderTable[header];
    int n = ItemCount(header);
    HidePointer();
    GfxGetImage(h.x, h.y + 1, h.x + h.width - 1, h.y + h.height - 1, Toolkit.stripBuffer);
    GfxPutImage(h.x + 1, h.y + 2, Toolkit.stripBuffer, 0);
    DrawSunken(h.x + 1, h.y + 1, h.width - 2, h.height);
    GfxSetColour(ToolkitColours.lightGrey);
    GfxLine(h.x + 1, h.y + h.height + 1, h.x + h.width - 1, h.y + h.height + 1);

    int top = h.y + h.height + 2, bottom = h.y + h.height + 5 + 21 * n;
    GfxGetImage(h.x, top, h.x + 128, bottom, Toolkit.menuBuffer);
    for (int i = 0; i <= MenuItemTable.lastIndex; ++i) {
        const MenuItemRec& m = MenuItemTable[i];
        if (m.header != header) continue;
        FillArea(m.x, m.y, m.x + 128, m.y + 20, ToolkitColours.lightGrey);
        DrawGlyphs(m.x + 7, m.y, m.caption);
    }
    DrawRaised(h.x, top, 128, bottom - top);
    ShowPointer();
}

void CloseMenu(int16_t header) {
    const MenuHeaderRec& o = MenuHeaderTable[header];
    HidePointer();
    GfxPutImage(o.x, o.y + o.height + 2, Toolkit.menuBuffer, 0);
    GfxPutImage(o.x, o.y + 1, Toolkit.stripBuffer, 0);
    GfxSetColour(ToolkitColours.darkGrey);
    GfxLine(o.x - 2, o.y + o.height + 1, o.x + o.width + 2, o.y + o.height + 1);
    GfxSetColour(ToolkitColours.lightGrey);
    GfxLine(o.x - 2, o.y + o.height, o.x + o.width + 2, o.y + o.height);
    ShowPointer();
}

// Pressing, dragging and releasing over the menus of the current window.
void TrackMenu(int16_t header) {
    OpenMenu(header);
    Events.openHeader = header;
    Events.highlightedItem = -1;
    Events.highlightedItemHeader = -1;
    for (;;) {
        PollPointer();
        if (!Pointer.left) break;
        for (int j = 0; j <= MenuHeaderTable.lastIndex; ++j) {
            const MenuHeaderRec& h = MenuHeaderTable[j];
            if (j == Events.openHeader || h.enabled != 1 || h.window != Events.currentWindow ||
                !PointerInRect(h.x, h.y, h.width, h.height))
                continue;
            CloseMenu(Events.openHeader);
            Events.openHeader = static_cast<int16_t>(j);
            OpenMenu(Events.openHeader);
        }
        for (int i = 0; i <= MenuItemTable.lastIndex; ++i) {
            const MenuItemRec& m = MenuItemTable[i];
            if (m.header != Events.openHeader || !PointerInRect(m.x, m.y, m.width, m.height) || m.enabled != 1 ||
                i == Events.highlightedItem)
                continue;
            HidePointer();
            if (Events.highlightedItemHeader == Events.openHeader) {
                const MenuItemRec& old = MenuItemTable[Events.highlightedItem];
                GfxPutImage(old.x + 1, old.y, Toolkit.itemBuffer, 0);
            }
            Events.highlightedItem = static_cast<int16_t>(i);
            Events.highlightedItemHeader = Events.openHeader;
            GfxGetImage(m.x + 1, m.y, m.x + m.width - 15, m.y + m.height + 1, Toolkit.itemBuffer);
            GfxPutImage(m.x + 2, m.y + 1, Toolkit.itemBuffer, 0);
            DrawSunken(m.x + 3, m.y, m.width - 18, m.height);
            ShowPointer();
        }
    }
    CloseMenu(Events.openHeader);
    if (Events.highlightedItem < 0) return;
    const MenuItemRec& m = MenuItemTable[Events.highlightedItem];
    if (Events.highlightedItemHeader == Events.openHeader && PointerInRect(m.x, m.y, m.width, m.height) &&
        m.enabled == 1)
        EventCode = m.eventCode;
}
