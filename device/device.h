// The platform the editor runs on: a 640x480 screen of 256 palette colours,
// the colour-table ports, a mouse driver and a keyboard. What a PC had in
// hardware and drivers lives here, behind one of two backends (a window for
// people, a headless device for tests). Nothing outside device/ sees SDL.
#pragma once

#include <cstdint>

// ---- Graphics library -------------------------------------------------------
// Rectangles are given by two corners, both inclusive. Everything is clipped
// to the screen: nothing is ever written outside the framebuffer.

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

int GfxInstallDriver(const char* name);
void GfxInit(int driver, int mode, const char* directory);
int GfxResult();  // 0 = success
void GfxClose();
int GfxMaxX();
int GfxMaxY();
int GfxMaxColour();
void GfxSetFill(int pattern, int colour);
void GfxBar(int x1, int y1, int x2, int y2);
void GfxSetColour(int colour);
void GfxLine(int x1, int y1, int x2, int y2);
void GfxPutPixel(int x, int y, int colour);
int GfxGetPixel(int x, int y);  // 0 outside the screen

// A ScreenImage: 2-byte width, 2-byte height (little-endian), then one byte
// per pixel row by row; 4 + width x height bytes. Parts of the rectangle
// outside the screen read as 0 and are not written back.
uint32_t GfxImageSize(int x1, int y1, int x2, int y2);
void GfxGetImage(int x1, int y1, int x2, int y2, uint8_t* buffer);
void GfxPutImage(int x, int y, const uint8_t* buffer, int op);

// ---- Colour table (VGA DAC) -------------------------------------------------
constexpr uint16_t kDacReadIndexPort = 0x3C7;
constexpr uint16_t kDacWriteIndexPort = 0x3C8;
constexpr uint16_t kDacDataPort = 0x3C9;
constexpr uint16_t kInputStatusPort = 0x3DA;

void PortOut(uint16_t port, uint8_t value);
uint8_t PortIn(uint16_t port);
void DacWrite(int index, int r, int g, int b);
void DacRead(int index, int& r, int& g, int& b);
void WaitRetrace();

// ---- Mouse driver -----------------------------------------------------------
// Driver x is in quarter pixels, y in pixels. The ranges clamp the position.
bool MouseReset();  // service 00h: true when a driver (and mouse) is present
void MouseRead(int& x, int& y, int& buttons);  // service 03h; bit 0 left, bit 1 right
void MouseSetXRange(int minimum, int maximum);  // service 07h
void MouseSetYRange(int minimum, int maximum);  // service 08h
void MouseSetRatio(int horizontal, int vertical);  // service 0Fh

// ---- Keyboard ---------------------------------------------------------------
// Printable ASCII as itself, Enter 13, Backspace 8, Tab 9, Escape 27; an
// extended key reads as 0 and then its PC scan code (Up 72, Down 80, ...).
bool KeyPressed();  // never waits
uint8_t ReadKey();  // waits for a key
// Ctrl with a letter reads as its control code (Ctrl+A 1 ... Ctrl+Z 26),
// Alt with a letter as 0 and the letter's scan code. A BIOS reads
// Ctrl+Shift+Z as Ctrl+Z; here it reads as 0 and Z's scan code with bit 7
// set (0xAC), a code no BIOS hands out, so that it can mean redo.
constexpr uint8_t kScanUp = 72, kScanDown = 80, kScanLeft = 75, kScanRight = 77;
constexpr uint8_t kScanPageUp = 73, kScanPageDown = 81, kScanCtrlPageUp = 0x84, kScanCtrlPageDown = 0x76;
constexpr uint8_t kScanF10 = 68;
constexpr uint8_t kScanCtrlShiftZ = 0xAC;
// The scan code of a letter key (either case), 0 for anything else.
uint8_t ScanCodeOfLetter(char letter);

// ---- Host window ------------------------------------------------------------
// Gives the host a turn: pointer movement and keys arrive (what the mouse
// and keyboard interrupts did), and the screen is presented when it changed.
// When nothing new has happened it may hold the caller: a few milliseconds
// just after input or while a button is held, otherwise until the next
// input, so that a polling loop sleeps. The headless device takes
// one scripted mouse state per call.
void HostPoll();

// True once when the user has asked the system to close the window; the
// toolkit turns it into a press of the main window's title-bar button.
bool TakeCloseRequest();

// The title of the system window around the screen (the 640 x 480 screen
// itself is not touched). Kept across opening and closing the window.
void HostSetTitle(const char* title);

// ---- Asked to end from outside ----------------------------------------------
// SIGINT, SIGTERM and SIGHUP, and a display connection that is lost, only
// set a note; the program ends at its next host poll, from whatever loop it
// is in, as a ProgramEnd with status 128 + the signal (1 for the display),
// so that main can keep the user's work first.
void CatchEndSignals();
int HostEndStatus();      // 0 while nothing asks the program to end
bool HostDisplayLost();   // the display connection went away
void NoteDisplayLost();   // the window backend's part
void CheckHostEnd();      // throws the ProgramEnd once something asks
int HostEndWakeFd();      // readable once a signal came; -1 before CatchEndSignals
void ForgetHostEnd();     // tests: back to nothing asked, default signals
