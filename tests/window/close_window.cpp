// Closes a top-level X11 window the way a window manager's close button
// does: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
//   close_window probe               exit 0 when $DISPLAY answers
//   close_window wait TITLE SECONDS  wait for a viewable window titled TITLE
//                                    and print its size (WxH)
//   close_window close TITLE SECONDS the same, then ask the window to close
#include <cstdio>
#include <cstdlib>
#include <string>

#include "x_window.h"

namespace {

int WaitAndClose(Display* display, const std::string& title, double seconds, bool close) {
    Window window = WaitForWindow(display, title, seconds);
    if (!window) return 1;
    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    std::printf("%dx%d\n", attributes.width, attributes.height);
    std::fflush(stdout);
    if (!close) return 0;
    if (!AskToClose(display, window)) {
        std::fprintf(stderr, "window \"%s\" does not take WM_DELETE_WINDOW\n", title.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string command = argc > 1 ? argv[1] : "";
    bool probe = command == "probe" && argc == 2;
    if (!probe && !((command == "wait" || command == "close") && argc == 4)) {
        std::fprintf(stderr, "usage: %s probe | wait TITLE SECONDS | close TITLE SECONDS\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 1;
    int status = probe ? 0 : WaitAndClose(display, argv[2], std::atof(argv[3]), command == "close");
    XCloseDisplay(display);
    return status;
}
