// Keeping unsaved work when the program is made to end, and offering it at
// the next start. A recovery file is a plain tile file; beside it a file
// ending in ".name" holds the full name the tiles had, so that Save puts
// them back where they belong.
#include "recovery.h"

#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

#include "../device/device.h"
#include "../device/runtime.h"
#include "../toolkit/toolkit.h"
#include "about_box.h"
#include "commands.h"
#include "editor.h"
#include "main_window.h"
#include "tile_file.h"
#include "tile_store.h"

namespace fs = std::filesystem;

namespace {

constexpr int16_t kWidth = 420, kHeight = 145;
constexpr int16_t kTextX = 40, kTextWidth = 350;
// In bytes: 200, a dash, 15 for the stamp and ".til" make 220, and ".name" 225. That leaves room
// for a running number within the usual limit of 255.
constexpr size_t kLongestBase = 200;  // the stamp must still fit a file name

constexpr char kOriginSuffix[] = ".name";

// Parent folders first; those that exist are fine.
bool MakeFolders(const std::string& folder) {
    // Searching from 1 skips the leading slash: "/a/b" makes "/a", then "/a/b". With no slash
    // left, substr takes the whole path and that round is the last. On failure errno still tells
    // the caller why.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

// The longer of the two formats in use gives 22 characters. A result that does not fit in 32 bytes
// with its final zero would leave text unspecified.
std::string Stamp(std::time_t when, const char* format) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, format, &local);
    return text;
}

// The next start may be from another folder, so a relative name would then point elsewhere. It
// stays relative if the current folder cannot be found.
std::string Absolute(const std::string& name) {
    if (name.empty() || name[0] == '/') return name;
    char here[4096];
    if (!getcwd(here, sizeof here)) return name;
    return std::string(here) + "/" + name;
}

// The name the tiles had, kept beside the recovery file; "" for none.
std::string OriginOf(const std::string& path) {
    // Without such a file the stream fails to open and the iterator is at its end at once, which
    // gives the empty string.
    std::ifstream in(path + kOriginSuffix, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteOrigin(const std::string& path, const std::string& origin) {
    std::ofstream out(path + kOriginSuffix, std::ios::binary | std::ios::trunc);
    out << origin;
}

// Long names lose their beginning: the file's own name is at the end.
std::string Fitted(const std::string& text) {
    if (TextWidth(text) <= kTextWidth) return text;
    // Drops one more byte each time, so the first text that fits is the longest ending that does.
    for (size_t drop = 1; drop < text.size(); ++drop) {
        std::string shown = "..." + text.substr(drop);
        if (TextWidth(shown) <= kTextWidth) return shown;
    }
    return "...";
}

struct Recovered {
    std::string path;
    std::time_t when;
};

// Oldest first.
std::vector<Recovered> RecoveredFiles() {
    std::vector<Recovered> found;
    std::error_code error;
    // With the error code a folder that does not exist yet gives an empty list instead of an
    // exception.
    for (const fs::directory_entry& entry : fs::directory_iterator(recoveryFolder(), error)) {
        std::string path = entry.path().string();
        struct stat st{};
        // The ".name" files drop out here, since the extension of "set.til.name" is ".name".
        if (entry.path().extension() != ".til" || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        found.push_back({path, st.st_mtime});
    }
    // Equal times are ordered by path, so the order does not depend on the folder's own.
    std::sort(found.begin(), found.end(), [](const Recovered& a, const Recovered& b) {
        return std::tie(a.when, a.path) < std::tie(b.when, b.path);
    });
    return found;
}

// Runs its own event loop, as the main loop has not started yet, and returns only with one of the
// three answers.
int16_t Ask(const Recovered& file, const std::string& origin) {
    int16_t prompt = OpenWindow(kWindowCentredDialog, 0, 0, kWidth, kHeight, "Recovered tiles", kNoEvent);
    // DrawText takes screen positions, so the window's corner is added to them; the buttons are
    // placed relative to the prompt.
    const WindowRec& d = WindowTable[prompt];
    std::string name = origin.empty() ? std::string("untitled") : origin;
    HidePointer();
    DrawText(static_cast<int16_t>(d.x + kTextX), static_cast<int16_t>(d.y + 30), "Unsaved tiles were kept:",
             ToolkitColours.darkBlue);
    DrawText(static_cast<int16_t>(d.x + kTextX), static_cast<int16_t>(d.y + 50), Fitted(name), ToolkitColours.black);
    DrawText(static_cast<int16_t>(d.x + kTextX), static_cast<int16_t>(d.y + 70),
             Stamp(file.when, "at %Y-%m-%d %H:%M:%S"), ToolkitColours.black);
    ShowPointer();
    for (auto [x, caption, code] : {std::tuple{130, "Open", kCmdRecoveredOpen}, {225, "Keep", kCmdRecoveredKeep},
                                    {320, "Delete", kCmdRecoveredDelete}})
        AddPushButton(prompt, kButtonDefault, static_cast<int16_t>(x), 100, 75, 24, caption, code);
    do {
        PollEvent();
    } while (EventCode != kCmdRecoveredOpen && EventCode != kCmdRecoveredKeep && EventCode != kCmdRecoveredDelete);
    // Read before CloseDialog, so the answer cannot depend on what closing does to EventCode.
    int16_t answer = EventCode;
    CloseDialog();
    return answer;
}

bool OpenRecovered(const Recovered& file, const std::string& origin) {
    // A failed load leaves the bank and the file name as they were, so the next file can still be
    // offered.
    if (!LoadTileFile(file.path)) return false;
    // LoadTileFile has just set the recovery file's own path as the name; this replaces it. The
    // modified mark stays on because these tiles are not yet in the file they came from.
    EditorState.fileName = origin.empty() ? kUntitled : origin;
    EditorState.modified = true;
    RefreshColourBoxes(kLeftSide);
    RefreshColourBoxes(kRightSide);
    // No write-back: WorkTile still holds the tile from before the load and would overwrite one
    // just read.
    selectTile(0, false);
    SetInputText(MainWindow.fileNameBox, EditorState.fileName);
    updateWindowTitle();
    return true;
}

}  // namespace

// An unset or empty HOME falls back to the user's entry in the password database, and without one
// to "/".
std::string recoveryFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // Only an absolute path counts, as for every XDG folder.
    if (state && state[0] == '/') return std::string(state) + "/tessary";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : "/";
    }
    return std::string(home) + "/.local/state/tessary";
}

std::string recoveryFileName(std::string_view setName) {
    std::string base;
    if (setName != kUntitled) {
        size_t slash = setName.rfind('/');
        base = StripTileExtension(slash == std::string_view::npos ? setName : setName.substr(slash + 1));
    }
    // A name that is nothing but ".til" is empty once stripped.
    if (base.empty()) base = "untitled";
    if (base.size() > kLongestBase) base.resize(kLongestBase);
    std::string stem = recoveryFolder() + "/" + base + "-" + Stamp(std::time(nullptr), "%Y%m%d-%H%M%S");
    std::string path = stem + ".til";
    struct stat st{};
    // lstat also counts a link whose target is gone as a taken name. A second file in the same
    // second gets "-2", the next "-3". While the folder does not exist, the first name is free.
    for (int n = 2; lstat(path.c_str(), &st) == 0; ++n) path = stem + "-" + std::to_string(n) + ".til";
    return path;
}

// main calls this before GfxClose. TileBank is null if the end comes before the bank is set up,
// and then there is nothing to keep.
void keepUnsavedWork() {
    if (!TileBank || !EditorState.modified) return;
    // A second signal waits until the file is written.
    sigset_t ending, before;
    sigemptyset(&ending);
    for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, s);
    sigprocmask(SIG_BLOCK, &ending, &before);
    try {
        // The colour table written to the file is read from the display's palette registers, so
        // the user's colours must be back in them first.
        putBackUsersColours();
        // The latest edits are only in WorkTile, while the file is built from the bank.
        writeBackWorkTile();
        std::string folder = recoveryFolder();
        std::string path = recoveryFileName(EditorState.fileName.view());
        if (!MakeFolders(folder)) {
            std::fprintf(stderr, "tessary: the unsaved tiles could not be kept: cannot make %s: %s\n",
                         folder.c_str(), std::strerror(errno));
        } else if (!WriteTileFileCopy(path)) {
            std::fprintf(stderr, "tessary: the unsaved tiles could not be kept: %s\n", TileFileFailure().c_str());
        } else {
            // Written only after the tiles are, so a failed save leaves no lone name file. An
            // untitled set gets none, which OriginOf reads back as "".
            if (EditorState.fileName.view() != kUntitled)
                WriteOrigin(path, Absolute(std::string(EditorState.fileName.view())));
            std::fprintf(stderr, "tessary: unsaved tiles kept in %s\n", path.c_str());
        }
    } catch (const ProgramEnd& end) {
        std::fprintf(stderr, "tessary: the unsaved tiles could not be kept: %s\n", end.line.c_str());
    }
    std::fflush(stderr);
    // A signal held back since the block is delivered from here on.
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

void offerRecoveredWork() {
    for (const Recovered& file : RecoveredFiles()) {
        std::string origin = OriginOf(file.path);
        int16_t answer = Ask(file, origin);
        // Once a file is open the rest are left for the next start. If it cannot be loaded it
        // stays on disk and the loop goes on.
        if (answer == kCmdRecoveredOpen && OpenRecovered(file, origin)) return;
        if (answer == kCmdRecoveredDelete) {
            unlink(file.path.c_str());
            // For untitled tiles there is no such file; the failed unlink does no harm.
            unlink((file.path + kOriginSuffix).c_str());
        }
    }
}
