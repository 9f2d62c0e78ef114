// The main window and dialog boxes. A dialog box saves the screen beneath it
// in six 640 x 80 strips of extended memory and opens a scope of controls
// that closing it drops again.
#include "../device/device.h"
#include "../device/runtime.h"
#include "../xms/xms.h"
#include "internal.h"

namespace {

constexpr int kStrips = 6;
constexpr int kStripRows = 80;
constexpr char kDocumentIcon[] = "\x17";  // glyph 23

[[noreturn]] void StopWith(std::string_view message) {
    ToolkitStop();
    EndProgram(std::string(message), 1);
}

void DrawFramedWindow(const WindowRec& w) {
    FillArea(w.x, w.y, w.x + w.width - 1, w.y + w.height - 1, ToolkitColours.darkBlue);
    FillArea(w.x + 5, w.y + 20, w.x + w.width - 6, w.y + w.height - 6, ToolkitColours.lightGrey);
    DrawRect(w.x, w.y, w.width - 1, w.height - 1, ToolkitColours.darkGrey);
    GfxSetColour(ToolkitColours.darkGrey);
    GfxLine(w.x + 5, w.y + 20, w.x + w.width - 6, w.y + 20);
    DrawText(w.x + 15, w.y + 3, w.caption, ToolkitColours.white);
}

void Store(WindowRec& w, WindowKind kind, int16_t x, int16_t y, int16_t width, int16_t height,
           std::string_view caption) {
    w.x = x;
    w.y = y;
    w.width = width;
    w.height = height;
    w.kind = kind;
    w.caption = caption;
    w.active = 1;
}

}  // namespace

int16_t OpenWindow(WindowKind kind, int16_t x, int16_t y, int16_t width, int16_t height, std::string_view caption,
                   int16_t titleCode) {
    int16_t index = RegisterEntry(WindowTable);
    WindowRec& w = WindowTable[index];
    bool main = IsMainWindow(kind);
    if (main ? width > Toolkit.maxX : width > 639 || height > 479) InternalError(1);

    if (main) {
        w.kind = WindowKind{};  // not a main window while the others are checked
        for (int i = 0; i <= index; ++i)
            if (IsMainWindow(WindowTable[i].kind)) StopWith("Error: You can't have more that one main window");
        HidePointer();
        Store(w, kind, x, y, width, height, caption);
        Events.currentWindow = index;
        if (kind == kWindowMain) {
            DrawFramedWindow(w);
        } else {
            FillArea(x, y, x + width - 1, y + height - 1, ToolkitColours.lightGrey);
            AddPushButton(index, kButtonPlain, 3, 3, 19, 19, kDocumentIcon, titleCode);
            // The button shows the pointer again (hiding does not nest); the
            // frame drawn next would otherwise go over the sprite.
            HidePointer();
            FillArea(x + 22, y + 4, x + width - 4, y + 21, ToolkitColours.darkBlue);
            DrawRaised(x, y, width - 1, height - 1);
            DrawSunken(x + 3, y + 3, width - 6, height - 6);
            GfxSetColour(ToolkitColours.darkGrey);
            GfxLine(x + 5, y + 21, x + width - 4, y + 21);
            DrawText(x + 30, y + 4, w.caption, ToolkitColours.white);
        }
        ShowPointer();
        return index;
    }

    ForEachTable([](auto& table) { table.savedLastIndex = table.lastIndex; });
    WindowTable.savedLastIndex = static_cast<int16_t>(index - 1);
    w.kind = kind;
    if (!IsMainWindow(WindowTable[Events.currentWindow].kind))
        StopWith("Error: You can't have more that one dialog box");

    HidePointer();
    if (kind == kWindowCentredDialog) {
        x = static_cast<int16_t>((Toolkit.maxX - width) / 2);
        y = static_cast<int16_t>((Toolkit.maxY - height) / 2);
    }
    for (int n = 0; n < kStrips; ++n) {
        GfxGetImage(x, y + kStripRows * n, x + width, y + kStripRows * n + kStripRows - 1, Toolkit.stripBuffer);
        if (!XmsStore(Toolkit.stripBuffer, kStripImageSize, Toolkit.stripStoreHandle, n * kStripImageSize)) {
            ToolkitStop();
            EndProgram("", 1);
        }
    }
    Store(w, kind, x, y, width, height, caption);
    Events.currentWindow = index;
    DrawFramedWindow(w);
    ShowPointer();
    return index;
}

void CloseDialog() {
    if (IsMainWindow(WindowTable[Events.currentWindow].kind)) return;
    const WindowRec d = WindowTable[Events.currentWindow];
    for (int i = 0; i <= WindowTable.lastIndex; ++i)
        if (IsMainWindow(WindowTable[i].kind)) Events.currentWindow = static_cast<int16_t>(i);

    HidePointer();
    for (int n = 0; n < kStrips; ++n) {
        if (!XmsFetch(Toolkit.stripStoreHandle, n * kStripImageSize, kStripImageSize, Toolkit.stripBuffer)) {
            ToolkitStop();
            EndProgram("", 1);
        }
        GfxPutImage(d.x, d.y + kStripRows * n, Toolkit.stripBuffer, 0);
    }
    ShowPointer();
    ForEachTable([](auto& table) { table.lastIndex = table.savedLastIndex; });

    // A box of the dialog that was being edited is gone with it, and so is a
    // caret drawn inside the dialog: putting the screen back removed it.
    if (Events.editing && Events.editedBox > InputBoxTable.lastIndex) Events.editing = false;
    if (Caret.x >= d.x && Caret.x <= d.x + d.width && Caret.y >= d.y && Caret.y <= d.y + d.height)
        Caret = {kCaretParkedX, 0, false};
}
