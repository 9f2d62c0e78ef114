// One measured run of a windowed program in an X server: starts the command,
// and reports how long its first drawn frame took to reach the X server
// (the first damage whose pixels are not all black), how many windows it
// created and mapped, its CPU use and wake-ups idle and while the pointer
// circles in the window at 120 Hz (XTest motion, as a real mouse sends), its
// peak resident memory, and then closes it as a window manager would.
//   window_measure IDLE_SECONDS MOVE_SECONDS -- COMMAND [ARG...]
// Prints one line of name=value figures.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <thread>

#include "x_window.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// CPU time (ns) and times scheduled in, summed over the process's threads.
struct CpuSample {
    double ns = 0;
    long slices = 0;
};

CpuSample SampleCpu(pid_t pid) {
    CpuSample s;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(dir.c_str());
    if (!d) return s;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(dir + "/" + e->d_name + "/schedstat");
        double ns = 0, delay = 0;
        long slices = 0;
        if (in >> ns >> delay >> slices) {
            s.ns += ns;
            s.slices += slices;
        }
    }
    closedir(d);
    return s;
}

long StatusField(pid_t pid, const char* name) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    size_t n = std::strlen(name);
    while (std::getline(in, line))
        if (line.compare(0, n, name) == 0 && line.size() > n && line[n] == ':') return std::atol(line.c_str() + n + 1);
    return -1;
}

bool AllBlack(const WindowPixels& p) {
    for (uint32_t v : p.rgb)
        if (v != 0) return false;
    return !p.rgb.empty();
}

struct Run {
    Display* display;
    int damageEvent;
    pid_t pid;
    Clock::time_point start;
    std::map<Window, Damage> damages;
    Window shown = 0;
    int windows = 0, maps = 0, blackPresents = 0;
    double firstFrameMs = -1;
};

void Watch(Run& run, Window w) {
    if (run.damages.count(w)) return;
    run.damages[w] = XDamageCreate(run.display, w, XDamageReportNonEmpty);
}

// Takes X events until the first drawn frame (or the deadline).
void AwaitFirstFrame(Run& run, double seconds) {
    auto deadline = run.start + std::chrono::duration<double>(seconds);
    int fd = ConnectionNumber(run.display);
    while (run.firstFrameMs < 0 && Clock::now() < deadline) {
        if (!XPending(run.display)) {
            fd_set set;
            FD_ZERO(&set);
            FD_SET(fd, &set);
            timeval tv{0, 10000};
            select(fd + 1, &set, nullptr, nullptr, &tv);
            continue;
        }
        XEvent event;
        XNextEvent(run.display, &event);
        auto at = Clock::now();
        if (event.type == CreateNotify) {
            ++run.windows;
            Watch(run, event.xcreatewindow.window);
        } else if (event.type == MapNotify) {
            ++run.maps;
            Watch(run, event.xmap.window);
        } else if (event.type == run.damageEvent + XDamageNotify) {
            const auto& d = reinterpret_cast<const XDamageNotifyEvent&>(event);
            XDamageSubtract(run.display, d.damage, None, None);
            if (AllBlack(ReadWindow(run.display, d.drawable))) {
                ++run.blackPresents;
            } else {
                run.shown = d.drawable;
                run.firstFrameMs = 1000 * Seconds(at - run.start);
            }
        }
    }
}

void Drain(Display* display) {
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
    }
}

// Idles for seconds and returns CPU percent of one core and wake-ups a second.
void MeasureIdle(Run& run, double seconds, double& cpu, double& wakeups) {
    CpuSample a = SampleCpu(run.pid);
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    CpuSample b = SampleCpu(run.pid);
    double wall = Seconds(Clock::now() - t0);
    cpu = 100 * (b.ns - a.ns) / 1e9 / wall;
    wakeups = (b.slices - a.slices) / wall;
    Drain(run.display);
}

// The pointer circles the window's middle at 120 motion events a second.
void MeasureMoving(Run& run, double seconds, double& cpu, double& wakeups) {
    XWindowAttributes attributes;
    XGetWindowAttributes(run.display, run.shown, &attributes);
    int ox, oy;
    WindowOrigin(run.display, run.shown, ox, oy);
    double scale = attributes.width / 640.0;
    double cx = ox + attributes.width / 2.0, cy = oy + attributes.height / 2.0, radius = 120 * scale;
    auto point = [&](double t, int& x, int& y) {
        double a = 2 * M_PI * t / 2.0;  // a turn every two seconds
        x = static_cast<int>(std::lround(cx + radius * std::cos(a)));
        y = static_cast<int>(std::lround(cy + radius * std::sin(a)));
    };
    int x, y;
    point(0, x, y);
    XTestFakeMotionEvent(run.display, -1, x, y, CurrentTime);
    XFlush(run.display);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    CpuSample a = SampleCpu(run.pid);
    timespec next;
    clock_gettime(CLOCK_MONOTONIC, &next);
    int events = static_cast<int>(seconds * 120);
    for (int i = 1; i <= events; ++i) {
        next.tv_nsec += 1000000000L / 120;
        if (next.tv_nsec >= 1000000000L) {
            next.tv_nsec -= 1000000000L;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        point(i / 120.0, x, y);
        XTestFakeMotionEvent(run.display, -1, x, y, CurrentTime);
        XFlush(run.display);
    }
    // Time for the last events to be handled, counted against the moving time.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    CpuSample b = SampleCpu(run.pid);
    cpu = 100 * (b.ns - a.ns) / 1e9 / seconds;
    wakeups = (b.slices - a.slices) / seconds;
    Drain(run.display);
}

bool AwaitExit(pid_t pid, double seconds) {
    auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < deadline) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
        std::fprintf(stderr, "usage: %s IDLE_SECONDS MOVE_SECONDS -- COMMAND [ARG...]\n", argv[0]);
        return 2;
    }
    double idleSeconds = std::atof(argv[1]), moveSeconds = std::atof(argv[2]);
    Run run{};
    run.display = XOpenDisplay(nullptr);
    if (!run.display) return 1;
    int damageError, xtestEvent, xtestError, major, minor;
    if (!XDamageQueryExtension(run.display, &run.damageEvent, &damageError) ||
        !XTestQueryExtension(run.display, &xtestEvent, &xtestError, &major, &minor)) {
        std::fprintf(stderr, "the X server lacks DAMAGE or XTEST\n");
        return 1;
    }
    XSelectInput(run.display, DefaultRootWindow(run.display), SubstructureNotifyMask);
    XSync(run.display, False);

    run.start = Clock::now();
    run.pid = fork();
    if (run.pid == 0) {
        freopen("/dev/null", "w", stdout);
        execvp(argv[4], argv + 4);
        _exit(127);
    }
    AwaitFirstFrame(run, 10);
    if (run.firstFrameMs < 0) {
        std::fprintf(stderr, "no drawn frame within 10 s\n");
        AwaitExit(run.pid, 0);
        return 1;
    }

    std::this_thread::sleep_for(std::chrono::seconds(1));  // let start-up settle
    Drain(run.display);
    double idleCpu, idleWakeups, moveCpu, moveWakeups;
    MeasureIdle(run, idleSeconds, idleCpu, idleWakeups);
    MeasureMoving(run, moveSeconds, moveCpu, moveWakeups);
    long rss = StatusField(run.pid, "VmHWM"), threads = StatusField(run.pid, "Threads");

    AskToClose(run.display, run.shown);
    bool closed = AwaitExit(run.pid, 5);
    std::printf("first_frame_ms=%.1f black_presents=%d windows=%d maps=%d idle_cpu=%.3f idle_wakeups=%.1f "
                "move_cpu=%.2f move_wakeups=%.1f peak_rss_kib=%ld threads=%ld closed=%d\n",
                run.firstFrameMs, run.blackPresents, run.windows, run.maps, idleCpu, idleWakeups, moveCpu,
                moveWakeups, rss, threads, closed ? 1 : 0);
    XCloseDisplay(run.display);
    return 0;
}
