// Keeping unsaved work when the program is made to end, and the prompt that
// offers it at the next start.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "editor/about_box.h"
#include "editor/recovery.h"
#include "editor_fixture.h"

namespace {

namespace fs = std::filesystem;

class Recovery : public EditorTest {
protected:
    void SetUp() override {
        setenv("XDG_STATE_HOME", dir.path().c_str(), 1);
        ForgetHostEnd();
        Start(1);
    }
    void TearDown() override {
        ForgetHostEnd();
        EditorTest::TearDown();
        unsetenv("XDG_STATE_HOME");
    }
    std::vector<std::string> Kept() const {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& e : fs::directory_iterator(dir / "tessary", error)) names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // What keepUnsavedWork says on standard error.
    static std::string Keep() {
        testing::internal::CaptureStderr();
        keepUnsavedWork();
        return testing::internal::GetCapturedStderr();
    }
    TempDir dir;
};

// NAME-YYYYMMDD-HHMMSS.til after the set's name, in the state folder; the
// file holds what a save would write; the set keeps its name and stays
// marked changed; one line names the file.
TEST_F(Recovery, UnsavedWorkIsKeptAsATileFileNamedAfterTheSetAndTheTime) {
    EXPECT_EQ(recoveryFolder(), dir / "tessary");
    EXPECT_EQ(Keep(), "") << "no changes, nothing kept";
    EXPECT_FALSE(fs::exists(dir / "tessary"));

    Click(Cell(2, 3));
    EditorState.fileName = "sub/My tiles.til";
    std::string said = Keep();
    std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 2u) << said;
    const std::string& file = kept[0];
    std::string name = fs::path(file).filename().string();
    ASSERT_EQ(name.size(), std::string("My tiles-20261225-143000.til").size()) << name;
    EXPECT_EQ(name.substr(0, 9), "My tiles-");
    EXPECT_EQ(name.find_first_not_of("0123456789", 9), 17u);
    EXPECT_EQ(name.substr(17, 1), "-");
    EXPECT_EQ(name.find_first_not_of("0123456789", 18), 24u);
    EXPECT_EQ(said, "tessary: unsaved tiles kept in " + file + "\n");
    EXPECT_EQ(kept[1], file + ".name");
    std::vector<uint8_t> origin = ReadFileBytes(kept[1]);
    EXPECT_EQ(std::string(origin.begin(), origin.end()), fs::current_path().string() + "/sub/My tiles.til");
    EXPECT_TRUE(EditorState.modified);
    EXPECT_EQ(EditorState.fileName.view(), "sub/My tiles.til");

    std::vector<uint8_t> bytes = ReadFileBytes(file);
    ASSERT_EQ(bytes.size(), 17152u);
    EXPECT_EQ(bytes[768 + 3 * 8 + 2], 3) << "the work tile as drawn";
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 768, gDevice.dac[0]));

    // Untitled, and without a name sidecar.
    EditorState.fileName = "(untitled)";
    Keep();
    std::vector<std::string> now = Kept();
    ASSERT_EQ(now.size(), 3u);
    EXPECT_EQ(fs::path(now[2]).filename().string().substr(0, 9), "untitled-");

    // A name already taken in the same second gets a number.
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::string first = recoveryFileName("x.til");
        WriteFileBytes(first, {1});
        std::string second = recoveryFileName("x.til");
        if (second.substr(0, second.size() - 6) != first.substr(0, first.size() - 4)) continue;  // a new second
        EXPECT_EQ(second, first.substr(0, first.size() - 4) + "-2.til");
        break;
    }
}

// While the About box is open the colour table holds its greys; the file
// keeps the user's colours.
TEST_F(Recovery, TheAboutBoxGreysAreNotKept) {
    DacWrite(140, 1, 2, 3);
    Click(Cell(0, 0));
    ChooseMenu("Help", "About...");
    ASSERT_EQ(DialogCaption(), "About...");
    ASSERT_NE(gDevice.dac[140][0], 1);
    Keep();
    ASSERT_FALSE(Kept().empty());
    std::vector<uint8_t> bytes = ReadFileBytes(Kept()[0]);
    EXPECT_EQ(bytes[3 * 140], 1);
    EXPECT_EQ(bytes[3 * 140 + 2], 3);
}

// A signal only sets a note: the next poll ends the program with 128 + the
// signal, from the main loop or from a loop inside a command (the prompt).
TEST_F(Recovery, SignalsEndTheProgramAtItsNextPoll) {
    CatchEndSignals();
    for (int s : {SIGTERM, SIGHUP, SIGINT}) {
        ForgetHostEnd();
        CatchEndSignals();
        raise(s);
        EXPECT_EQ(HostEndStatus(), 128 + s);
        pollfd wake{HostEndWakeFd(), POLLIN, 0};
        EXPECT_EQ(poll(&wake, 1, 0), 1) << "a sleeping wait would come back";
        ProgramEnd end = ExpectEnd([] { PollEvent(); });
        EXPECT_EQ(end.status, 128 + s);
        EXPECT_EQ(end.line, "");
    }
    // The display gone: status 1.
    ForgetHostEnd();
    NoteDisplayLost();
    EXPECT_EQ(ExpectEnd([] { PollEvent(); }).status, 1);
    ForgetHostEnd();
    CatchEndSignals();
    Click(Cell(1, 1));
    EventCode = kCmdQuit;
    onPoll = [polls = 0]() mutable {
        if (++polls == 5) raise(SIGTERM);
    };
    ProgramEnd end = ExpectEnd([] { dispatchCommand(); });
    EXPECT_EQ(end.status, 128 + SIGTERM);
    EXPECT_EQ(DialogCaption(), "Arrrrrgggh!!!!") << "ended from inside the prompt";
}

// A SIGTERM at some moment of a save: the save is finished or abandoned,
// the file is whole (old or new), no temporary file is left, and the program
// ends at its next poll.
TEST_F(Recovery, ASaveUnderWayWhenASignalComesIsFinishedOrAbandoned) {
    std::string target = dir / "t.til";
    timer_t timer;
    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGTERM;
    ASSERT_EQ(timer_create(CLOCK_MONOTONIC, &event, &timer), 0);
    int finished = 0, abandoned = 0;
    for (int round = 0; round < 40; ++round) {
        ForgetHostEnd();
        CatchEndSignals();
        std::vector<uint8_t> before = ReadFileBytes(target);
        WorkTile[0] = static_cast<uint8_t>(round + 1);
        itimerspec when{};
        when.it_value.tv_nsec = 20000 + 7919 * (round % 40);  // somewhere in the save, or after it
        timer_settime(timer, 0, &when, nullptr);
        writeBackWorkTile();
        bool saved = SaveTileFile(target);
        while (HostEndStatus() == 0) {
        }
        std::vector<uint8_t> after = ReadFileBytes(target);
        ASSERT_EQ(after.size(), 17152u) << round;
        if (saved) {
            EXPECT_EQ(after[768], round + 1) << round;
            ++finished;
        } else {
            EXPECT_EQ(after, before) << round;
            ++abandoned;
        }
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"t.til"}) << "round " << round;
        EXPECT_EQ(ExpectEnd([] { PollEvent(); }).status, 128 + SIGTERM);
    }
    timer_delete(timer);
    std::printf("signal during a save: %d finished, %d abandoned\n", finished, abandoned);
}

// At start-up each recovered file is offered in turn: Keep leaves it, Delete
// removes it (and only then), Open loads it under its original name, marked
// changed, and asks nothing more.
TEST_F(Recovery, TheNextStartOffersEachFileWithOpenKeepAndDelete) {
    Click(Cell(4, 4));
    EditorState.fileName = "first.til";
    Keep();
    Click(Cell(5, 5), kRightButton);
    Click(Cell(6, 6));
    EditorState.fileName = "(untitled)";
    Keep();
    std::vector<std::string> kept = Kept();
    ASSERT_EQ(kept.size(), 3u);  // first-*.til, its .name, untitled-*.til
    // Oldest first, whatever the names say.
    struct timespec old[2] = {{1000000, 0}, {1000000, 0}};
    utimensat(AT_FDCWD, kept[2].c_str(), old, 0);

    Start(1);
    QueueClick(DialogButton(225));  // Keep both
    QueueClick(DialogButton(225));
    std::vector<std::string> shown;
    onPoll = [&] {
        if (!DialogOpen() || DialogCaption() != "Recovered tiles") return;
        if (!shown.empty() && shown.back() == "open") return;
        shown.push_back("open");
        HidePointer();
        WriteScreenPng(ScreenshotPath("recovered_tiles_prompt_" + std::to_string(shown.size())));
        ShowPointer();
    };
    offerRecoveredWork();
    EXPECT_EQ(Kept(), kept);
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(getPixel(4, 4), 0) << "nothing opened";

    Start(1);
    QueueClick(DialogButton(320));  // Delete the untitled one, offered first
    QueueClick(DialogButton(225));
    onPoll = nullptr;
    offerRecoveredWork();
    EXPECT_EQ(Kept(), (std::vector<std::string>{kept[0], kept[1]})) << "only the chosen file is deleted";

    Start(1);
    QueueClick(DialogButton(130));  // Open
    offerRecoveredWork();
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(getPixel(4, 4), 3);
    EXPECT_TRUE(EditorState.modified);
    EXPECT_EQ(EditorState.fileName.view(), fs::current_path().string() + "/first.til");
    EXPECT_EQ(InputBoxTable[MainWindow.fileNameBox].text.view(), EditorState.fileName.view());
    EXPECT_EQ(HeadlessTitle(), "*Tessary - first.til");
    EXPECT_EQ(Kept().size(), 2u) << "opening deletes nothing";
}

}  // namespace
