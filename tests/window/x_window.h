// Small X11 client helpers for the window tests and benchmarks: finding a
// program's top-level window, closing it as a window manager does, reading
// its pixels.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

std::string WindowTitle(Display* display, Window window);
// A viewable window titled title, anywhere below parent; 0 when there is none.
Window FindWindow(Display* display, Window parent, const std::string& title);
// Waits up to seconds for FindWindow from the root; prints why on failure.
Window WaitForWindow(Display* display, const std::string& title, double seconds);
// A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, as a window
// manager's close button sends; false when the window does not take it.
bool AskToClose(Display* display, Window window);

// The window's pixels as 0xRRGGBB, row by row.
struct WindowPixels {
    int width = 0, height = 0;
    std::vector<uint32_t> rgb;
    uint32_t at(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
};
WindowPixels ReadWindow(Display* display, Window window);

// Where the window's top-left pixel lies on the root window.
void WindowOrigin(Display* display, Window window, int& x, int& y);
