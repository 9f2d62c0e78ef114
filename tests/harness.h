// Shared set-up for tests on the headless device.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/data.h"
#include "scratch_files.h"
#include "device/backend.h"
#include "device/device.h"
#include "device/runtime.h"
#include "editor/editor.h"
#include "toolkit/toolkit.h"
#include "xms/xms.h"
#include "xms/xms_driver.h"

// A fresh machine: headless screen, empty heap, a new extended-memory driver
// of the default size, a mouse.
inline void FreshMachine() {
    unsetenv("TESSARY_XMS_KB");
    unsetenv("TESSARY_MOUSE");
    HeadlessReset();
    HeapReset();
    XmsDriverReset();
    Toolkit = {};
}

// The toolkit started on a fresh machine, stopped again at the end.
class ToolkitTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshMachine();
        ToolkitStart(2, kGlyphSet, nullptr, "VESA");
    }
    void TearDown() override { ToolkitStop(); }
};

// Ends an editor that a test started, swallowing the number it prints.
inline void ShutdownQuietly() {
    testing::internal::CaptureStdout();
    if (Toolkit.started) shutdownEditor();
    testing::internal::GetCapturedStdout();
}

// The screen as the toolkit drew it, without the pointer sprite.
inline std::vector<uint8_t> ScreenWithoutPointer() {
    bool shown = Pointer.shown;
    HidePointer();
    std::vector<uint8_t> screen = CaptureScreen();
    if (shown) ShowPointer();
    return screen;
}

inline int Pixel(int x, int y) { return GfxGetPixel(x, y); }

// Runs f and returns the ProgramEnd it threw; fails the test if none.
template <typename F>
ProgramEnd ExpectEnd(F&& f) {
    try {
        f();
    } catch (const ProgramEnd& end) {
        return end;
    }
    ADD_FAILURE() << "the program did not end";
    return {"", -1};
}

// A temporary directory removed at the end of the test.
class TempDir {
public:
    TempDir() : path_(MakeScratchDir()) {}
    ~TempDir() { RemoveTree(path_); }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::vector<uint8_t> ReadFileBytes(const std::string& path) { return ReadBytes(path); }
inline void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) { WriteBytes(path, bytes); }

// Runs f in a child process under another user and group (needs root);
// true when f returned true there.
template <typename F>
bool RunAs(uid_t uid, gid_t gid, F&& f) {
    pid_t pid = fork();
    if (pid == 0) {
        bool ok = setgroups(0, nullptr) == 0 && setresgid(gid, gid, gid) == 0 && setresuid(uid, uid, uid) == 0 && f();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline std::string ScreenshotPath(const std::string& name) {
    std::string dir = TEST_OUTPUT_DIR;
    std::system(("mkdir -p '" + dir + "'").c_str());
    return dir + "/" + name + ".png";
}
