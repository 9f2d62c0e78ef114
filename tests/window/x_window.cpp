/*
 * Finds a program's window by its title and works on it from outside, as another X client.
 * WaitForWindow repeats FindWindow from the root until a title matches on a viewable window; the
 * handle it returns is what AskToClose, ReadWindow and WindowOrigin take. The search swaps the
 * process-wide X error handler while it runs and keeps the previous one, with its recursion depth,
 * in two file-level variables, so only one search may run at a time.
 */
#include "x_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <thread>

// Prefers the UTF-8 _NET_WM_NAME and falls back to WM_NAME when that is absent or empty; a window
// with neither gives an empty string.
std::string WindowTitle(Display* display, Window window) {
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    std::string title;
    // The length 256 counts 32-bit units, so up to 1024 bytes of title are read.
    if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format, &count, &remaining,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
        if (!title.empty()) return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

namespace {

// IsViewable also requires each ancestor to be mapped. A window that has vanished fails the query
// and counts as not viewable.
bool Viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// A window listed by XQueryTree may be gone by the time it is asked about
// (SDL makes and destroys windows of its own while it starts); that is no
// error of the search, whose outermost call catches it.
XErrorHandler otherErrors;
// The number of FindWindow calls in progress; zero marks the outermost one, which sets and
// restores the error handler.
int searchDepth;

// BadDrawable is ignored as well because XGetWindowAttributes also asks for the geometry, which
// reports a lost window that way. Other errors go on to the previous handler.
int IgnoreVanished(Display* display, XErrorEvent* error) {
    if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
    return otherErrors ? otherErrors(display, error) : 0;
}

}  // namespace

// Depth-first, so that a window manager's frame around the window is no obstacle.
Window FindWindow(Display* display, Window parent, const std::string& title) {
    if (searchDepth == 0) otherErrors = XSetErrorHandler(IgnoreVanished);
    ++searchDepth;
    Window root, parentOut, *children = nullptr;
    unsigned int count = 0;
    Window found = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) count = 0;
    // A child is tested before its own children, and the first match stops the search at each
    // level.
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (WindowTitle(display, children[i]) == title && Viewable(display, children[i]))
            found = children[i];
        else
            found = FindWindow(display, children[i], title);
    }
    if (children) XFree(children);
    if (--searchDepth == 0) {
        // Errors arrive late, so the sync collects those still on their way while IgnoreVanished
        // is in place.
        XSync(display, False);
        XSetErrorHandler(otherErrors);
    }
    return found;
}

Window WaitForWindow(Display* display, const std::string& title, double seconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Window window = 0;
    while (!(window = FindWindow(display, DefaultRootWindow(display), title))) {
        // Checked after a search, so even a wait of 0 seconds looks once.
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "no viewable window titled \"%s\"\n", title.c_str());
            return 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return window;
}

bool AskToClose(Display* display, Window window) {
    Atom protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Atom* protocols = nullptr;
    int count = 0;
    bool supported = false;
    if (XGetWMProtocols(display, window, &protocols, &count)) {
        for (int i = 0; i < count; ++i) supported = supported || protocols[i] == deleteWindow;
        XFree(protocols);
    }
    // Nothing is sent to a window that does not list the protocol.
    if (!supported) return false;

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocolsAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    return true;
}

// A failure gives a size of 0 x 0 and no pixels.
WindowPixels ReadWindow(Display* display, Window window) {
    WindowPixels pixels;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) return pixels;
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return pixels;
    pixels.width = attributes.width;
    pixels.height = attributes.height;
    pixels.rgb.resize(static_cast<size_t>(pixels.width) * pixels.height);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            pixels.rgb[static_cast<size_t>(y) * pixels.width + x] =
                static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    // Frees the pixel data together with the image.
    XDestroyImage(image);
    return pixels;
}

void WindowOrigin(Display* display, Window window, int& x, int& y) {
    Window child;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
}
