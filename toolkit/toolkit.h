// The windowing toolkit: the operations the editor calls. Controls are small
// indices into the fixed tables of records.h; positions given to constructors
// are relative to the owning window (check boxes: to their group).
#pragma once

#include <cstdint>
#include <string_view>

#include "records.h"

// ---- Start-up and shutdown --------------------------------------------------
constexpr uint32_t kGlyphSetSize = 51200;
constexpr uint32_t kDriverImageSize = 7588;

void ToolkitStart(int16_t mode, const uint8_t* glyphSet, const uint8_t* driverImage,
                  std::string_view driverName);
void ToolkitStop();
[[noreturn]] void InternalError(int n);
std::string_view InternalErrorMessage(int n);
bool FileExists(std::string_view name);

// ---- Text and primitives ----------------------------------------------------
void DrawText(int16_t x, int16_t y, std::string_view text, uint8_t colour);
void DrawGlyphs(int16_t x, int16_t y, std::string_view text);
int16_t TextWidth(std::string_view text);
void DrawCentredText(int16_t window, int16_t y, std::string_view text);
void DrawRect(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t colour);
void DrawDefaultFrame(int16_t x, int16_t y, int16_t w, int16_t h);
void DrawRaised(int16_t x, int16_t y, int16_t w, int16_t h);
void DrawSunken(int16_t x, int16_t y, int16_t w, int16_t h);
void DrawStipple(int16_t x, int16_t y, int16_t w, int16_t h, uint8_t colour);

// ---- Pointer and caret ------------------------------------------------------
bool InitPointer();
void ShowPointer();
void HidePointer();
void PollPointer();
void PointerFullRange();
void PointerLimit(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void CaretOn();
void CaretOff();
void MoveCaret(int16_t x, int16_t y);

// ---- Windows and dialog boxes -----------------------------------------------
int16_t OpenWindow(WindowKind kind, int16_t x, int16_t y, int16_t width, int16_t height,
                   std::string_view caption, int16_t titleCode);
void CloseDialog();

// ---- Controls ---------------------------------------------------------------
int16_t AddPushButton(int16_t window, ButtonStyle style, int16_t x, int16_t y, int16_t width,
                      int16_t height, std::string_view caption, int16_t eventCode);
int16_t AddCheckGroup(int16_t window, int16_t x, int16_t y, int16_t width, int16_t height,
                      std::string_view caption, int16_t ignored);
int16_t AddCheckBox(int16_t window, int16_t group, int16_t x, int16_t y, uint8_t checked,
                    std::string_view caption, int16_t eventCode);
void DrawGroupFrame(int16_t window, int16_t x, int16_t y, int16_t width, int16_t height,
                    std::string_view caption);

int16_t AddInputBox(int16_t window, CaptionStyle style, InputKind kind, int16_t x, int16_t y,
                    int16_t width, int16_t height, std::string_view caption,
                    std::string_view text, int16_t minimum, int16_t maximum, int16_t step,
                    uint8_t focus, int16_t eventCode);
void SetInputText(int16_t box, std::string_view text);
void DrawInputChar(int16_t box);
void EraseInputChar(int16_t box, char removed);
int16_t NextEventCode();
// Gives a text box of the current window the keyboard, caret at its end.
void FocusInputBox(int16_t box);
// The run time's integer conversion: leading blanks, an optional sign, then
// decimal digits or "$" and hexadecimal digits, nothing after.
bool ParseInteger(std::string_view text, int32_t& value);

enum class ControlKind : int16_t {
    kKindPushButton = 1,
    kKindCheckBox = 3,
    kKindInputBox = 5,
};
using enum ControlKind;
void DisableControl(ControlKind kind, int16_t index);
void EnableControl(ControlKind kind, int16_t index);

int16_t AddClickBox(int16_t window, ClickStyle style, int16_t dx, int16_t dy, int16_t width,
                    int16_t height, int16_t columns, int16_t rows, int16_t cellSize,
                    int16_t leftCode, int16_t rightCode);

int16_t AddMenuBar(int16_t window);
int16_t AddMenuHeader(int16_t window, int16_t bar, std::string_view caption);
int16_t AddMenuItem(int16_t window, int16_t bar, int16_t header, std::string_view caption,
                    int16_t eventCode);
void OpenMenu(int16_t header);
void CloseMenu(int16_t header);

// ---- Events -----------------------------------------------------------------
void PollEvent();
// The key of the last PollEvent that no box, menu or dialog took: a code
// 1..255, or kExtendedKey plus the scan code; kNoKey when there was none.
// Taking it once clears it.
constexpr int16_t kNoKey = -1;
constexpr int16_t kExtendedKey = 0x100;
int16_t TakeKey();
// True while a menu opened by a click or a key stays open between polls.
bool MenuStaysOpen();
bool PointerInRect(int16_t x, int16_t y, int16_t w, int16_t h);
void CallEventHandler();
void IgnoreEvent();
void SpinDown();
void SpinUp();
