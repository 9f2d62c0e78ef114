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

namespace {

constexpr uint8_t kEnterKey = 13, kEscapeKey = 27;

// The menu that stays open between polls after a click on its header or a
// key, or -1; its header is Events.openHeader.
int16_t openMenu = -1;

bool HeaderResponds(const MenuHeaderRec& h) { return h.enabled == 1 && h.window == Events.currentWindow; }

int16_t HeaderUnderPointer() {
    for (int j = 0; j <= MenuHeaderTable.lastIndex; ++j) {
        const MenuHeaderRec& h = MenuHeaderTable[j];
        if (HeaderResponds(h) && PointerInRect(h.x, h.y, h.width, h.height)) return static_cast<int16_t>(j);
    }
    return -1;
}

void HighlightItem(int16_t i) {
    const MenuItemRec& m = MenuItemTable[i];
    HidePointer();
    if (Events.highlightedItemHeader == Events.openHeader) {
        const MenuItemRec& old = MenuItemTable[Events.highlightedItem];
        GfxPutImage(old.x + 1, old.y, Toolkit.itemBuffer, 0);
    }
    Events.highlightedItem = i;
    Events.highlightedItemHeader = Events.openHeader;
    GfxGetImage(m.x + 1, m.y, m.x + m.width - 15, m.y + m.height + 1, Toolkit.itemBuffer);
    GfxPutImage(m.x + 2, m.y + 1, Toolkit.itemBuffer, 0);
    DrawSunken(m.x + 3, m.y, m.width - 18, m.height);
    ShowPointer();
}

void OpenAsCurrent(int16_t header) {
    OpenMenu(header);
    Events.openHeader = header;
    Events.highlightedItem = -1;
    Events.highlightedItemHeader = -1;
}

// The next enabled item of the open menu after the highlighted one (or
// before it), wrapping; the first (or last) when none is highlighted.
void StepHighlight(int direction) {
    int16_t items[64];
    int n = 0, at = -1;
    for (int i = 0; i <= MenuItemTable.lastIndex && n < 64; ++i) {
        const MenuItemRec& m = MenuItemTable[i];
        if (m.header != Events.openHeader || m.enabled != 1) continue;
        if (i == Events.highlightedItem && Events.highlightedItemHeader == Events.openHeader) at = n;
        items[n++] = static_cast<int16_t>(i);
    }
    if (n == 0) return;
    int next = at < 0 ? (direction > 0 ? 0 : n - 1) : (at + direction + n) % n;
    if (items[next] != Events.highlightedItem || Events.highlightedItemHeader != Events.openHeader)
        HighlightItem(items[next]);
}

// Opens a header of the current window by a key, its first item highlighted.
void OpenByKey(int16_t header) {
    if (openMenu >= 0) CloseMenu(openMenu);
    OpenAsCurrent(header);
    openMenu = header;
    StepHighlight(1);
}

// The next responding header of the same bar, wrapping.
int16_t NeighbourHeader(int16_t header, int direction) {
    int count = MenuHeaderTable.lastIndex + 1;
    for (int step = 1; step < count; ++step) {
        int16_t j = static_cast<int16_t>((header + direction * step + count * step) % count);
        const MenuHeaderRec& h = MenuHeaderTable[j];
        if (HeaderResponds(h) && h.bar == MenuHeaderTable[header].bar) return j;
    }
    return header;
}

// Tracks the left button from a press until its release over the menus.
// The release on an item chooses it; a press and release on a header that
// was not open, without leaving it, leaves its menu open; anything else
// closes the menu.
void TrackPress(bool onHeader, bool wasOpen) {
    int16_t pressedHeader = Events.openHeader;
    bool stayed = onHeader;
    for (;;) {
        PollPointer();
        if (!Pointer.left) break;
        const MenuHeaderRec& pressed = MenuHeaderTable[pressedHeader];
        if (!PointerInRect(pressed.x, pressed.y, pressed.width, pressed.height)) stayed = false;
        for (int j = 0; j <= MenuHeaderTable.lastIndex; ++j) {
            const MenuHeaderRec& h = MenuHeaderTable[j];
            if (j == Events.openHeader || !HeaderResponds(h) || !PointerInRect(h.x, h.y, h.width, h.height)) continue;
            CloseMenu(Events.openHeader);
            Events.openHeader = static_cast<int16_t>(j);
            OpenMenu(Events.openHeader);
        }
        for (int i = 0; i <= MenuItemTable.lastIndex; ++i) {
            const MenuItemRec& m = MenuItemTable[i];
            if (m.header != Events.openHeader || !PointerInRect(m.x, m.y, m.width, m.height) || m.enabled != 1 ||
                i == Events.highlightedItem)
                continue;
            HighlightItem(static_cast<int16_t>(i));
        }
    }
    const MenuHeaderRec& pressed = MenuHeaderTable[pressedHeader];
    if (!PointerInRect(pressed.x, pressed.y, pressed.width, pressed.height)) stayed = false;
    if (stayed && !wasOpen && Events.openHeader == pressedHeader) {
        openMenu = pressedHeader;
        return;
    }
    openMenu = -1;
    CloseMenu(Events.openHeader);
    if (Events.highlightedItem < 0) return;
    const MenuItemRec& m = MenuItemTable[Events.highlightedItem];
    if (Events.highlightedItemHeader == Events.openHeader && PointerInRect(m.x, m.y, m.width, m.height) &&
        m.enabled == 1)
        EventCode = m.eventCode;
}

}  // namespace

bool MenuStaysOpen() { return openMenu >= 0; }

// At start-up: no menu is open, and nothing is drawn.
void ForgetOpenMenu() { openMenu = -1; }

void CloseOpenMenu() {
    if (openMenu < 0) return;
    CloseMenu(openMenu);
    openMenu = -1;
}

// Pressing, dragging and releasing over the menus of the current window.
void TrackMenu(int16_t header) {
    CloseOpenMenu();
    OpenAsCurrent(header);
    TrackPress(true, false);
}

// A press while a menu stays open: on a header it opens that menu (or, on
// the open one's, closes it at the release), on an item it chooses at the
// release; anywhere else it closes the menu and is used up.
void MenuPress() {
    int16_t header = HeaderUnderPointer();
    if (header >= 0) {
        bool wasOpen = header == openMenu;
        if (!wasOpen) {
            CloseMenu(openMenu);
            OpenAsCurrent(header);
        }
        openMenu = -1;
        return TrackPress(true, wasOpen);
    }
    for (int i = 0; i <= MenuItemTable.lastIndex; ++i) {
        const MenuItemRec& m = MenuItemTable[i];
        if (m.header != openMenu || !PointerInRect(m.x, m.y, m.width, m.height)) continue;
        openMenu = -1;
        if (m.enabled == 1 && (i != Events.highlightedItem || Events.highlightedItemHeader != Events.openHeader))
            HighlightItem(static_cast<int16_t>(i));
        return TrackPress(false, true);
    }
    CloseOpenMenu();
    do {
        PollPointer();
    } while (Pointer.left);
}

namespace {

// The header a key opens: F10 the first of the current window, Alt and a
// letter the one whose caption begins with it (the letter underlined); -1
// for any other key.
int16_t HeaderForKey(uint8_t key, bool extended) {
    if (!extended) return -1;
    for (int j = 0; j <= MenuHeaderTable.lastIndex; ++j) {
        const MenuHeaderRec& h = MenuHeaderTable[j];
        if (!HeaderResponds(h)) continue;
        if (key == kScanF10 || (!h.caption.empty() && ScanCodeOfLetter(h.caption.view()[0]) == key))
            return static_cast<int16_t>(j);
    }
    return -1;
}

}  // namespace

// Keys for the menus: with a menu open every key is its (Up and Down move
// the highlight, Left and Right go to the neighbouring menu, Enter chooses,
// Escape and F10 close); otherwise, outside a box being edited, Alt and a
// header's underlined letter opens that menu and F10 the first.
bool MenuWantsKey(uint8_t key, bool extended) {
    return openMenu >= 0 || (!Events.editing && HeaderForKey(key, extended) >= 0);
}

bool MenuKey(uint8_t key, bool extended) {
    if (!MenuWantsKey(key, extended)) return false;
    if (openMenu < 0) {
        OpenByKey(HeaderForKey(key, extended));
    } else if (!extended && key == kEscapeKey) {
        CloseOpenMenu();
    } else if (!extended && key == kEnterKey) {
        int16_t item = Events.highlightedItem;
        if (item >= 0 && Events.highlightedItemHeader == openMenu && MenuItemTable[item].enabled == 1) {
            CloseOpenMenu();
            EventCode = MenuItemTable[item].eventCode;
        }
    } else if (extended && (key == kScanUp || key == kScanDown)) {
        StepHighlight(key == kScanDown ? 1 : -1);
    } else if (extended && (key == kScanLeft || key == kScanRight)) {
        OpenByKey(NeighbourHeader(openMenu, key == kScanRight ? 1 : -1));
    } else if (extended && key == kScanF10) {
        CloseOpenMenu();
    } else if (HeaderForKey(key, extended) >= 0) {
        OpenByKey(HeaderForKey(key, extended));
    }
    return true;
}
