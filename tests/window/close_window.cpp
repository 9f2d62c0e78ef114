// Closes a top-level X11 window the way a window manager's close button
// does: a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW.
//   close_window probe               exit 0 when $DISPLAY answers
//   close_window wait TITLE SECONDS  wait for a viewable window titled TITLE
//                                    and print its size (WxH)
//   close_window close TITLE SECONDS the same, then ask the window to close
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::string WindowTitle(Display* display, Window window) {
    Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type;
    int format;
    unsigned long count, remaining;
    unsigned char* data = nullptr;
    std::string title;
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

bool Viewable(Display* display, Window window) {
    XWindowAttributes attributes;
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// Depth-first, so that a window manager's frame around the window is no obstacle.
Window FindWindow(Display* display, Window parent, const std::string& title) {
    Window root, parentOut, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &parentOut, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        if (WindowTitle(display, children[i]) == title && Viewable(display, children[i]))
            found = children[i];
        else
            found = FindWindow(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

bool SupportsDelete(Display* display, Window window, Atom deleteWindow) {
    Atom* protocols = nullptr;
    int count = 0;
    bool supported = false;
    if (XGetWMProtocols(display, window, &protocols, &count)) {
        for (int i = 0; i < count; ++i) supported = supported || protocols[i] == deleteWindow;
        XFree(protocols);
    }
    return supported;
}

int WaitAndClose(Display* display, const std::string& title, double seconds, bool close) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    Window window = 0;
    while (!(window = FindWindow(display, DefaultRootWindow(display), title))) {
        if (std::chrono::steady_clock::now() > deadline) {
            std::fprintf(stderr, "no viewable window titled \"%s\"\n", title.c_str());
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }

    XWindowAttributes attributes;
    XGetWindowAttributes(display, window, &attributes);
    std::printf("%dx%d\n", attributes.width, attributes.height);
    std::fflush(stdout);
    if (!close) return 0;

    Atom protocolsAtom = XInternAtom(display, "WM_PROTOCOLS", False);
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    if (!SupportsDelete(display, window, deleteWindow)) {
        std::fprintf(stderr, "window \"%s\" does not take WM_DELETE_WINDOW\n", title.c_str());
        return 1;
    }

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = protocolsAtom;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(deleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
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
