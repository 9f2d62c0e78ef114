// pixdump's output file: what it may replace and how, and what a failure on
// the way leaves behind: the old file byte for byte or the new one complete,
// no temporary file, the old file's owner and bits, and the failure reported
// as the run-time error stop.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <regex>

#include "console.h"
#include "files.h"
#include "pixdump.h"
#include "pixdump_harness.h"
#include "runstop.h"

namespace {

// Runs pixdump on a 3000-block tile file in scratch folders and compares names, bytes and file
// attributes with a state recorded before the run. The usual order is to set up the folder and the
// old target, take Stat and ListTree, run, and compare; a listing taken earlier would miss part of
// the set-up. NewOutput supplies the bytes that successful runs are held to, and
// ExpectFailureLeftTheOld holds checks shared by failing ones. Two tests call Pixdump and
// CreateOutput inside the test process, where descriptors can be counted and ProgramEnd caught.
constexpr int kBlocks = 3000;  // some 190 KB of output: several buffers' worth
const std::vector<uint8_t> kOld = {'o', 'l', 'd', '\r', '\n'};

std::vector<uint8_t> Tiles() {
    std::vector<std::vector<uint8_t>> blocks(kBlocks, std::vector<uint8_t>(64));
    for (int n = 0; n < kBlocks; ++n)
        for (int i = 0; i < 64; ++i) blocks[n][i] = static_cast<uint8_t>(n * 7 + i * 13);
    return TileFile(blocks);
}

const std::vector<std::string> kArgs = {"tiles", "0", std::to_string(kBlocks - 1)};

// The output of a run that nothing disturbs.
const std::vector<uint8_t>& NewOutput() {
    // The first call fills the static with one extra run in a folder of its own; later calls
    // return the same bytes, and the reference stays valid.
    static const std::vector<uint8_t> bytes = [] {
        std::string dir = MakeScratchDir();
        WriteBytes(dir + "/tiles.til", Tiles());
        RunPixdump(dir, kArgs);
        std::vector<uint8_t> out = ReadBytes(dir + "/tiles.asm");
        RemoveTree(dir);
        return out;
    }();
    return bytes;
}

// The number of the run-time error stop reported, or -1 for none.
int StopCode(const RunResult& run) {
    std::smatch match;
    // The report must be the last line of the output and follow a line break; with text after it
    // the result is -1. Ending in "Runtime error 101 at 0000:0000." gives 101.
    static const std::regex report("\nRuntime error ([0-9]{3}) at [0-9A-F]{4}:[0-9A-F]{4}\\.\n$");
    return std::regex_search(run.output, match, report) ? std::stoi(match[1]) : -1;
}

struct stat Stat(const std::string& path) {
    struct stat st{};
    // lstat does not follow a link, so a symbolic link is reported as itself. If the call fails,
    // as for the empty path that means no old file, the zeroed struct is returned.
    lstat(path.c_str(), &st);
    return st;
}

// A scratch folder holding tiles.til, removed at the end.
struct FolderRec {
    // The destructor deletes the tree, so helpers take the record by reference; a copy would
    // delete the folder when it ends.
    std::string dir = MakeScratchDir();
    FolderRec() { WriteBytes(dir + "/tiles.til", Tiles()); }
    ~FolderRec() { RemoveTree(dir); }
    std::string operator/(const std::string& name) const { return dir + "/" + name; }
};

bool IsRoot() { return geteuid() == 0; }

// Root may open a file for writing whatever its mode, so for root the refusal has to come from a
// look at the mode bits and not from a failed open.
TEST(PixdumpOutput, AReadOnlyTargetIsRefusedForEveryUser) {
    for (mode_t mode : {0444, 0400, 0555}) {
        SCOPED_TRACE(mode);
        FolderRec folder;
        WriteBytes(folder / "tiles.asm", kOld);
        chmod((folder / "tiles.asm").c_str(), mode);
        std::vector<std::string> before = ListTree(folder.dir);
        RunResult run = RunPixdump(folder.dir, kArgs);
        EXPECT_EQ(run.status, 5);
        EXPECT_EQ(StopCode(run), 5);
        EXPECT_EQ(ReadBytes(folder / "tiles.asm"), kOld);
        EXPECT_EQ(Stat(folder / "tiles.asm").st_mode & 07777, mode);
        EXPECT_EQ(ListTree(folder.dir), before);
    }
}

// A rename onto tiles.asm would replace the link and leave gfx/real.asm old, so both the link's
// type and the bytes behind it are checked.
TEST(PixdumpOutput, WritesThroughASymbolicLink) {
    FolderRec folder;
    mkdir((folder / "gfx").c_str(), 0777);
    WriteBytes(folder / "gfx/real.asm", kOld);
    chmod((folder / "gfx/real.asm").c_str(), 0640);
    ASSERT_EQ(symlink("gfx/real.asm", (folder / "tiles.asm").c_str()), 0);
    std::vector<std::string> before = ListTree(folder.dir);

    RunResult run = RunPixdump(folder.dir, kArgs);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(S_ISLNK(Stat(folder / "tiles.asm").st_mode)) << "the link stays a link";
    EXPECT_EQ(ReadBytes(folder / "gfx/real.asm"), NewOutput());
    EXPECT_EQ(Stat(folder / "gfx/real.asm").st_mode & 07777, 0640u);
    EXPECT_EQ(ListTree(folder.dir), before);
}

// The output's name has no room for a suffix, so a temporary name made by lengthening it would
// fail. Both passes share the folder: the first creates the .asm, the second starts with kOld in
// its place.
TEST(PixdumpOutput, ALongInputNameWorksWhileTheAsmNameIsValid) {
    FolderRec folder;
    std::string label(250, 'x');  // label.asm is 254 characters, the longest a name may be
    WriteBytes(folder / (label + ".til"), Tiles());
    for (bool oldAsm : {false, true}) {
        SCOPED_TRACE(oldAsm ? "replacing an old one" : "a new one");
        if (oldAsm) WriteBytes(folder / (label + ".asm"), kOld);
        RunResult run = RunPixdump(folder.dir, {label, "0", "0"});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(ReadBytes(folder / (label + ".asm")), kOld);
        EXPECT_EQ(ListTree(folder.dir).size(), 3u) << "tiles.til, the input and its output";
    }
}

// The iterator holds /proc/self/fd open while it counts and so counts itself. That adds the same
// to each result, and only the difference between two counts matters.
int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

// Pixdump is called as a function because the descriptors counted are those of this process. A
// stop arrives as a ProgramEnd, whose status takes the place of the return value.
TEST(PixdumpOutput, TheInputIsClosedOnEveryPath) {
    struct Case {
        const char* what;
        const char* first;
        const char* last;
        bool readOnlyTarget;
        int status;  // the exit status
    };
    // The file has blocks 0 to 2999, so 3000 is the first past the end. Block n starts at byte 768
    // + 64 * n: for -13 that is 768 - 832 = -64, before the file.
    const Case cases[] = {
        {"converted", "0", "1", false, 0},
        {"a block past the end", "0", "3000", false, 1},
        {"a start before the file", "-13", "0", false, 1},
        {"a target that may not be written", "0", "1", true, 5},
    };
    FolderRec folder;
    int console = open("/dev/null", O_WRONLY | O_CLOEXEC);
    ConsoleStart(console, false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left. unlink needs write permission on the folder and not on
        // the file, so a read-only output goes too; on the first pass there is none and the call
        // fails without effect.
        unlink((folder / "tiles.asm").c_str());
        if (c.readOnlyTarget) {
            WriteBytes(folder / "tiles.asm", kOld);
            chmod((folder / "tiles.asm").c_str(), 0444);
        }
        PixdumpOptions options;
        options.argumentCount = 3;
        options.tileFile = folder / "tiles";
        options.rangeStart = c.first;
        options.rangeEnd = c.last;
        int before = OpenDescriptors();
        int status = 0;
        try {
            status = Pixdump(options);
        } catch (const ProgramEnd& end) {
            status = end.status;
        }
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(OpenDescriptors(), before);
    }
    close(console);
}

// status starts at 0, so a CreateOutput that returned without throwing would fail the check for 3.
// The fd still at -1 shows that the record holds no descriptor.
TEST(PixdumpOutput, AMissingFolderIsPathNotFound) {
    FolderRec folder;
    std::vector<std::string> before = ListTree(folder.dir);
    OutputFileRec output;
    int status = 0;
    try {
        CreateOutput(output, folder / "missing/tiles.asm");
    } catch (const ProgramEnd& end) {
        status = end.status;
    }
    EXPECT_EQ(status, 3);
    EXPECT_EQ(output.fd, -1);
    EXPECT_EQ(ListTree(folder.dir), before);
}

// The old file, where there is one, as a test leaves it for a run.
enum Target { kNoTarget, kOldFile, kOldFileThroughLink };
// Indexed by Target, so the names keep the order of the enumerators.
const char* const kTargetNames[] = {"no old output", "an old output", "an old output through a link"};

// Where the old output lies for the target kind ("" for none).
std::string PrepareTarget(const FolderRec& folder, Target target) {
    // The path returned is the one that holds the bytes: with a link it is gfx/real.asm, not
    // tiles.asm. The empty string tells ExpectFailureLeftTheOld to expect no output.
    if (target == kNoTarget) return "";
    std::string old = folder / "tiles.asm";
    if (target == kOldFileThroughLink) {
        mkdir((folder / "gfx").c_str(), 0777);
        old = folder / "gfx/real.asm";
        symlink("gfx/real.asm", (folder / "tiles.asm").c_str());
    }
    WriteBytes(old, kOld);
    chmod(old.c_str(), 0604);  // bits that a new file would not get
    return old;
}

// After a failed run: the stop with its number, the old file untouched (or
// no output at all), nothing else left.
void ExpectFailureLeftTheOld(const RunResult& run, int status, const FolderRec& folder, const std::string& old,
                             const struct stat& oldStat, const std::vector<std::string>& before) {
    // oldStat and before must be taken after the target is prepared and before the run. With no
    // old file, oldStat is all zeros and goes unused.
    EXPECT_EQ(run.status, status) << run.output;
    EXPECT_EQ(StopCode(run), status);
    if (old.empty()) {
        EXPECT_FALSE(Exists(folder / "tiles.asm"));
    } else {
        EXPECT_EQ(ReadBytes(old), kOld);
        struct stat now = Stat(old);
        // An equal copy renamed into place would pass the byte check; the inode number tells it
        // apart.
        EXPECT_EQ(now.st_ino, oldStat.st_ino);
        EXPECT_EQ(now.st_mode, oldStat.st_mode);
        EXPECT_EQ(now.st_uid, oldStat.st_uid);
        EXPECT_EQ(now.st_gid, oldStat.st_gid);
    }
    EXPECT_EQ(ListTree(folder.dir), before) << "a temporary file was left";
}

// Ten failures with three targets each make thirty runs. ENOSPC and EDQUOT are expected to stop
// with 101, and EIO with 5 whichever call it comes from.
TEST(PixdumpOutput, AFailedWriteFsyncCloseOrRenameLeavesTheOldFile) {
    struct Case {
        const char* what;
        const char* op;
        long bytes;  // how far the writes get; below 0: that many short of the whole output
        const char* error;
        int status;
    };
    const long size = static_cast<long>(NewOutput().size());
    // Above 131072 bytes of output, the limits 65536 and 70000 both fall in the middle of the
    // writing; a much smaller output would be complete before the failure.
    ASSERT_GT(size, 2 * 65536);
    const Case cases[] = {
        {"the first write fails", "write", 0, "ENOSPC", 101},
        {"one byte gets written", "write", 1, "ENOSPC", 101},
        {"a full disk inside the first buffer", "write", 1000, "ENOSPC", 101},
        {"a full disk at the end of a buffer", "write", 65536, "ENOSPC", 101},
        {"a full disk one byte short", "write", -1, "ENOSPC", 101},
        {"over quota", "write", 70000, "EDQUOT", 101},
        {"an input/output error", "write", 70000, "EIO", 5},
        {"fsync fails", "fsync", 0, "EIO", 5},
        {"close fails", "close", 0, "EIO", 5},
        {"rename fails", "rename", 0, "EIO", 5},
    };
    for (const Case& c : cases)
        for (Target target : {kNoTarget, kOldFile, kOldFileThroughLink}) {
            SCOPED_TRACE(std::string(c.what) + ", " + kTargetNames[target]);
            FolderRec folder;
            std::string old = PrepareTarget(folder, target);
            struct stat oldStat = Stat(old);
            std::vector<std::string> before = ListTree(folder.dir);
            RunSetting setting;
            setting.failIo = true;
            // -1 becomes size - 1, so all but the last byte gets written before the error.
            long bytes = c.bytes < 0 ? size + c.bytes : c.bytes;
            setting.environment = {"FAIL_IO=" + std::string(c.op) + ":" + std::to_string(bytes),
                                   "FAIL_IO_ERRNO=" + std::string(c.error)};
            RunResult run = RunPixdump(folder.dir, kArgs, setting);
            ExpectFailureLeftTheOld(run, c.status, folder, old, oldStat, before);
        }
}

// Two names for one file: the rename would part them, so the file is
// rewritten in place, and a failure there puts the old bytes back.
TEST(PixdumpOutput, AFileWithTwoNamesIsRewrittenInPlace) {
    // Both names share one inode. Success is therefore checked under both names and with the inode
    // number unchanged: after a rename, other.asm would still hold the old bytes.
    const long size = static_cast<long>(NewOutput().size());
    struct Case {
        const char* what;
        std::string failIo;  // "" for none
        int status;
    };
    // The limits exceed size, the bytes that go into the temporary copy, so its writes and its
    // fsync come through; size + 10 is reached ten bytes into the rewrite of the old file.
    const Case cases[] = {
        {"no failure", "", 0},
        // The temporary copy is complete; the writes over the old file fail.
        {"a write over the old file fails", "write:" + std::to_string(size + 10) + ":1", 5},
        {"the old file's fsync fails", "fsync:" + std::to_string(size + 1) + ":1", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderRec folder;
        std::string old = PrepareTarget(folder, kOldFile);
        ASSERT_EQ(link(old.c_str(), (folder / "other.asm").c_str()), 0);
        struct stat oldStat = Stat(old);
        std::vector<std::string> before = ListTree(folder.dir);
        RunSetting setting;
        if (!c.failIo.empty()) {
            setting.failIo = true;
            setting.environment = {"FAIL_IO=" + c.failIo, "FAIL_IO_ERRNO=EIO"};
        }
        RunResult run = RunPixdump(folder.dir, kArgs, setting);
        if (c.status != 0) {
            ExpectFailureLeftTheOld(run, c.status, folder, old, oldStat, before);
            EXPECT_EQ(ReadBytes(folder / "other.asm"), kOld);
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(ReadBytes(folder / "tiles.asm"), NewOutput());
        EXPECT_EQ(ReadBytes(folder / "other.asm"), NewOutput());
        struct stat now = Stat(old);
        EXPECT_EQ(now.st_ino, oldStat.st_ino);
        EXPECT_EQ(now.st_mode, oldStat.st_mode);
        EXPECT_EQ(ListTree(folder.dir), before);
    }
}

// Another user's file keeps its owner, group and bits: given to the new
// file where the system allows (root), else by rewriting the old one.
TEST(PixdumpOutput, AnotherUsersFileKeepsItsOwner) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to make files of other users";
    const uid_t owner = 4242, runner = 4444;
    const gid_t group = 4343;
    struct Case {
        const char* what;
        int uid, gid;  // who runs pixdump; -1: root
        bool sameFile;  // the old file rewritten, not replaced
    };
    // Root can give a new file to 4242:4343, so a replacement can keep the owner. User 4444 may
    // write the old file through its group bit but may not give files away, so the owner survives
    // only if the file is rewritten and its inode stays.
    const Case cases[] = {
        {"run by root", -1, -1, false},
        {"run by a member of the file's group", static_cast<int>(runner), static_cast<int>(group), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FolderRec folder;
        // The scratch folder belongs to root here; opening it to all lets the other user create
        // files in it.
        chmod(folder.dir.c_str(), 0777);
        WriteBytes(folder / "tiles.asm", kOld);
        ASSERT_EQ(chown((folder / "tiles.asm").c_str(), owner, group), 0);
        chmod((folder / "tiles.asm").c_str(), 0664);
        struct stat oldStat = Stat(folder / "tiles.asm");
        std::vector<std::string> before = ListTree(folder.dir);
        RunSetting setting;
        setting.uid = c.uid;
        setting.gid = c.gid;
        RunResult run = RunPixdump(folder.dir, kArgs, setting);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(ReadBytes(folder / "tiles.asm"), NewOutput());
        struct stat now = Stat(folder / "tiles.asm");
        EXPECT_EQ(now.st_uid, owner);
        EXPECT_EQ(now.st_gid, group);
        EXPECT_EQ(now.st_mode & 07777, 0664u);
        if (c.sameFile) {
            EXPECT_EQ(now.st_ino, oldStat.st_ino);
        }
        EXPECT_EQ(ListTree(folder.dir), before);
    }
}

// A small file system of its own under a scratch folder, gone at the end.
struct MountRec {
    // point is built from folder, so folder comes first. The destructor's body unmounts before
    // folder is destroyed, so RemoveTree meets an ordinary folder and not a live mount.
    FolderRec folder;
    std::string point = folder / "fs";
    bool mounted = false;
    explicit MountRec(const char* options) {
        mkdir(point.c_str(), 0777);
        mounted = mount("tmpfs", point.c_str(), "tmpfs", 0, options) == 0;
    }
    ~MountRec() {
        if (mounted) umount2(point.c_str(), MNT_DETACH);
    }
};

TEST(PixdumpOutput, AFullOrReadOnlyFileSystemLeavesTheOldFile) {
    if (!IsRoot()) GTEST_SKIP() << "needs root to mount a file system";
    const long size = static_cast<long>(NewOutput().size());
    struct Case {
        const char* what;
        bool readOnly;
        int status;
    };
    const Case cases[] = {
        {"full", false, 101},
        {"read-only", true, 5},
    };
    for (const Case& c : cases)
        for (bool oldAsm : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (oldAsm ? ", an old output" : ", no old output"));
            // Room for the input and half of the new output.
            long room = static_cast<long>(Tiles().size()) + size / 2;
            // The input takes 768 + 3000 * 64 = 192768 bytes, which leaves about half of what the
            // output needs, so the writing runs out of space partway.
            MountRec fs(("size=" + std::to_string(room)).c_str());
            if (!fs.mounted) GTEST_SKIP() << "this system does not let tests mount a file system";
            WriteBytes(fs.point + "/tiles.til", Tiles());
            if (oldAsm) WriteBytes(fs.point + "/tiles.asm", kOld);
            if (c.readOnly) {
                // The remount comes after the input and the old output are written, as nothing can
                // be put there later.
                ASSERT_EQ(mount(nullptr, fs.point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
            }
            std::vector<std::string> before = ListTree(fs.point);
            RunResult run = RunPixdump(fs.point, kArgs);
            EXPECT_EQ(run.status, c.status) << run.output;
            EXPECT_EQ(StopCode(run), c.status);
            if (oldAsm) {
                EXPECT_EQ(ReadBytes(fs.point + "/tiles.asm"), kOld);
            } else {
                EXPECT_FALSE(Exists(fs.point + "/tiles.asm"));
            }
            EXPECT_EQ(ListTree(fs.point), before) << "a temporary file was left";
        }
}

}  // namespace
