// The toolkit's records and fixed tables, its buffers and its event state.
// The editor reads records directly (positions, texts, states); tests may
// read and write anything here.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

// ---- Strings ----------------------------------------------------------------
// A length-prefixed string of at most N characters; longer text is cut.
// Characters are glyph codes.
template <int N>
struct PString {
    uint8_t length = 0;
    char chars[N] = {};

    static constexpr int kMax = N;

    PString() = default;
    PString(std::string_view s) { assign(s); }  // NOLINT: strings convert freely
    PString& operator=(std::string_view s) {
        assign(s);
        return *this;
    }
    void assign(std::string_view s) {
        length = static_cast<uint8_t>(s.size() < size_t(N) ? s.size() : size_t(N));
        std::memcpy(chars, s.data(), length);
    }
    std::string_view view() const { return {chars, length}; }
    operator std::string_view() const { return view(); }  // NOLINT
    bool empty() const { return length == 0; }
    bool append(char c) {
        if (length >= N) return false;
        chars[length++] = c;
        return true;
    }
    char removeLast() { return length ? chars[--length] : 0; }
    // Puts c before character `at`; false when the string is full.
    bool insert(int at, char c) {
        if (length >= N || at < 0 || at > length) return false;
        std::memmove(chars + at + 1, chars + at, length - at);
        chars[at] = c;
        ++length;
        return true;
    }
    // Takes out character `at` and returns it (0 when there is none).
    char removeAt(int at) {
        if (at < 0 || at >= length) return 0;
        char c = chars[at];
        std::memmove(chars + at, chars + at + 1, length - at - 1);
        --length;
        return c;
    }
};

// ---- Colours ----------------------------------------------------------------
struct ToolkitColoursRec {
    uint8_t white, lightGrey, darkGrey, black, darkBlue, lightYellow;
};
extern ToolkitColoursRec ToolkitColours;

// ---- Records ----------------------------------------------------------------
// Each field that holds a kind or a style has its own type, named values
// brought into scope with using enum.
enum class WindowKind : int16_t {
    kWindowMain = 1,
    kWindowDialog = 2,
    kWindowCentredDialog = 3,
    kWindowMainWithButton = 4,  // a title-bar button that reports a code
};
using enum WindowKind;

struct WindowRec {
    int16_t x, y, width, height;
    PString<255> caption;
    WindowKind kind;
    uint8_t active;
};

struct MenuBarRec {
    int16_t x, y, width, height;
    int16_t window;
};

struct MenuHeaderRec {
    int16_t x, y, width, height;
    int16_t window;
    PString<50> caption;
    int16_t bar;
    uint8_t enabled;
};

struct MenuItemRec {
    int16_t x, y, width, height;
    int16_t window;
    PString<50> caption;
    int16_t bar, header;
    uint8_t enabled;
    int16_t eventCode;
};

enum class ButtonStyle : int16_t {
    kButtonDefault = 1,  // with the extra outline
    kButtonPlain = 2,
};
using enum ButtonStyle;

struct PushButtonRec {
    int16_t x, y, width, height;
    PString<255> caption;
    int16_t window;
    uint8_t enabled;
    int16_t eventCode;
    ButtonStyle style;
};

struct CheckGroupRec {
    int16_t x, y, width, height;
    PString<100> caption;
    int16_t window;
};

struct CheckBoxRec {
    int16_t x, y, width, height;
    PString<100> caption;
    uint8_t checked;
    int16_t window, group;
    uint8_t enabled;
    int16_t eventCode;
};

enum class CaptionStyle : int16_t {
    kCaptionAbove = 1,
    kCaptionLeft = 2,
};
using enum CaptionStyle;

enum class InputKind : int16_t {
    kInputText = 1,
    kInputTextSpin = 2,  // a number with two spin buttons
    kInputSpin = 3,
    kInputDisplay = 4,  // shows text, never takes the focus
};
using enum InputKind;

struct InputBoxRec {
    int16_t x, y, width, height;
    PString<90> caption;
    int16_t captionWidth;
    PString<255> text;  // as long as a file name
    int16_t window;
    CaptionStyle style;
    uint8_t enabled;
    InputKind kind;
    int16_t maximum, minimum, step;
    int16_t eventCode;
    int16_t upButton, downButton;
    int16_t firstShown;  // the text is drawn from this character on, clipped to the field
};

enum class ClickStyle : int16_t {
    kClickArea = 1,
    kClickGrid = 2,  // ruled into square cells
};
using enum ClickStyle;

struct ClickBoxRec {
    int16_t x, y, width, height;
    int16_t window;
    int16_t clickX, clickY;
    int16_t leftCode, rightCode;
    uint8_t enabled;
    ClickStyle style;
    int16_t cellSize, columns, rows;
};

// Kinds that this system never creates keep empty tables.
struct UnusedRec {};

// ---- Tables -----------------------------------------------------------------
template <typename Rec, int Entries, int FullMessage>
struct ControlTable {
    static constexpr int kEntries = Entries;
    static constexpr int kFullMessage = FullMessage;  // InternalError number
    Rec rec[Entries];
    int16_t lastIndex = -1;
    int16_t savedLastIndex = -1;

    Rec& operator[](int i) { return rec[i]; }
    const Rec& operator[](int i) const { return rec[i]; }
};

extern ControlTable<WindowRec, 4, 2> WindowTable;
extern ControlTable<MenuBarRec, 3, 12> MenuBarTable;
extern ControlTable<MenuHeaderRec, 11, 14> MenuHeaderTable;
extern ControlTable<MenuItemRec, 51, 15> MenuItemTable;
extern ControlTable<PushButtonRec, 31, 3> PushButtonTable;
extern ControlTable<CheckGroupRec, 6, 7> CheckGroupTable;
extern ControlTable<CheckBoxRec, 16, 6> CheckBoxTable;
extern ControlTable<UnusedRec, 6, 5> RadioGroupTable;
extern ControlTable<UnusedRec, 16, 4> RadioButtonTable;
extern ControlTable<InputBoxRec, 16, 8> InputBoxTable;
extern ControlTable<UnusedRec, 6, 9> ListBoxTable;
extern ControlTable<UnusedRec, 7, 10> ScrollBarTable;
extern ControlTable<ClickBoxRec, 6, 13> ClickBoxTable;

// Calls f(table) for each of the thirteen tables.
template <typename F>
void ForEachTable(F&& f) {
    f(WindowTable);
    f(MenuBarTable);
    f(MenuHeaderTable);
    f(MenuItemTable);
    f(PushButtonTable);
    f(CheckGroupTable);
    f(CheckBoxTable);
    f(RadioGroupTable);
    f(RadioButtonTable);
    f(InputBoxTable);
    f(ListBoxTable);
    f(ScrollBarTable);
    f(ClickBoxTable);
}

// ---- Toolkit state ----------------------------------------------------------
constexpr uint32_t kStripBufferSize = 64000;
constexpr uint32_t kMenuBufferSize = 64000;
constexpr uint32_t kListBufferSize = 21504;
constexpr uint32_t kItemBufferSize = 5005;
constexpr uint16_t kScreenStripStoreKb = 310;
constexpr uint32_t kStripImageSize = 51204;  // one 640 x 80 ScreenImage

struct ToolkitStateRec {
    bool started;
    int16_t maxX, maxY;
    bool sixteenColours;
    const uint8_t* glyphSet;  // 200 glyphs of 16 x 16 bytes
    uint16_t stripStoreHandle;
    uint8_t* stripBuffer;
    uint8_t* menuBuffer;
    uint8_t* listBuffer;
    uint8_t* itemBuffer;
};
extern ToolkitStateRec Toolkit;

// ---- Event state ------------------------------------------------------------
constexpr int16_t kNoEvent = 30000;
constexpr int kFirstAutoCode = 30001;
constexpr int kLastAutoCode = 32767;
constexpr int kAutoCodes = kLastAutoCode - kFirstAutoCode + 1;  // 2767

using EventHandler = void (*)();

struct EventStateRec {
    bool leftDown, rightDown;
    bool leftWasDown, rightWasDown;
    bool editing;
    int16_t editedBox;
    int16_t caretIndex;  // the caret stands before this character of the edited box's text
    int16_t currentWindow;
    uint8_t lastKey;
    char lastRemovedChar;
    int16_t nextAutoCode;  // last code handed out; 30000 after start-up
    // Menu tracking.
    int16_t openHeader, highlightedItem, highlightedItemHeader;
};
extern EventStateRec Events;

extern int16_t EventCode;
extern bool quitRequested;
extern bool leftHeld, rightHeld;
extern EventHandler EventHandlerTable[kAutoCodes];  // index: code - 30001
extern int16_t EventOwnerTable[kAutoCodes];

// ---- Pointer and caret ------------------------------------------------------
struct PointerStateRec {
    int driverX, driverY;  // x in quarter pixels
    int previousDriverX, previousDriverY;
    int16_t x, y;  // pixels
    uint8_t left, right;
    bool shown;
    bool mousePresent;
    uint8_t background[4 + 16 * 16];  // ScreenImage of the area under the sprite
};
extern PointerStateRec Pointer;

constexpr int16_t kCaretParkedX = 1800;

struct CaretStateRec {
    int16_t x, y;
    bool shown;
};
extern CaretStateRec Caret;
