// The one safe output, as each program that writes files uses it: the
// editor's save, pixdump and tilpng, each in a process of its own, meet the
// same table of targets and must keep the same guarantees. A refused target
// leaves the folder exactly as it was (bytes, owner, bits, inode, links,
// device numbers) and the program says why; a written one holds the new
// bytes with the old owner and bits, and no temporary file is left either
// way. Cases that need root (device nodes, other users, a tmpfs) skip with
// a note when the tests do not run as root.
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <thread>

#include "editor/editor.h"
#include "editor/tile_file.h"
#include "editor/tile_store.h"
#include "harness.h"
#include "tilefile/safe_output.h"

namespace {

// Runs a writer in a forked child inside a scratch folder and compares the folder's state before
// and after. Each row of kCases goes through SafeOutput::Run: prepare builds the scene, Snapshot
// records it, the writer's start function launches the child, Finish collects its end and output,
// and ExpectSnapshot compares. The snapshot has to come after prepare and before the start, so
// that the inputs and obstacles count as the old state. Faults and stalls are requested through
// FAIL_IO variables in the child's environment. The last two tests use the same helpers to call
// WriteFileSafely directly under a program's own signal settings.
constexpr uid_t kOwner = 4711, kOtherUser = 4712;
// Plain numbers are enough, since chown and setresuid need no account behind them. kOtherUser does
// not own the file in the cases that use it and reaches it through kGroup alone.
constexpr gid_t kGroup = 4811;

// ---- Running a writer in a process of its own --------------------------------

struct RunAsRec {
    // Start tests uid alone, so a gid without a uid has no effect.
    int uid = -1, gid = -1;  // -1: as the test runs
};

// Either status or signal is filled in, by the way the child ended. Both keep their defaults when
// no child could be started.
struct OutcomeRec {
    int status = -1;  // exit status, -1 when it did not exit
    int signal = 0;   // the signal that ended it
    std::string output;
};

// A child that writes what it says into a pipe.
struct ChildRec {
    // A pid of -1 tells Finish there is nothing to wait for. The pipe is the read end, which
    // Finish closes.
    pid_t pid = -1;
    int pipe = -1;
};

// In the child: its folder, environment and user, then body's status.
template <typename Body>
ChildRec Start(const std::string& dir, const std::vector<std::string>& environment, RunAsRec as, Body body) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    pid_t pid = fork();
    if (pid == 0) {
        close(ends[0]);
        // Standard output and standard error share the pipe, so a reason is caught whichever of
        // them the program uses.
        dup2(ends[1], 1);
        dup2(ends[1], 2);
        // putenv keeps the pointer instead of copying the text. The strings live in the child's
        // own copy of the vector, which lasts until it execs or exits.
        for (const std::string& e : environment) putenv(const_cast<char*>(e.c_str()));
        // The folder is entered before the user changes. Groups are dropped and set before the
        // user id, because after setresuid the process no longer has the right to change them.
        bool ready = chdir(dir.c_str()) == 0;
        if (as.uid >= 0)
            ready = ready && setgroups(0, nullptr) == 0 && setresgid(as.gid, as.gid, as.gid) == 0 &&
                    setresuid(as.uid, as.uid, as.uid) == 0;
        if (!ready) _exit(126);
        // _exit skips the exit handlers and stdio buffers inherited from the test process, which
        // would otherwise run or print twice. For the same reason a body that prints must flush
        // first.
        _exit(body());
    }
    // The parent has to drop its copy of the write end, or the read loop in Finish would never see
    // the end of the pipe.
    close(ends[1]);
    return {pid, ends[0]};
}

// Waits first and reads afterwards, so a child's output must fit in the pipe's buffer; a child
// that blocks on a full pipe would run into the deadline.
OutcomeRec Finish(ChildRec child) {
    OutcomeRec outcome;
    if (child.pid < 0) return outcome;
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (waitpid(child.pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child.pid, SIGKILL);
            // This wait blocks until the killed child is reaped and refreshes status, so a timeout
            // is reported as signal SIGKILL with exit status -1.
            waitpid(child.pid, &status, 0);
            outcome.output = "(killed after 20 s)";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    char buffer[4096];
    for (ssize_t n; (n = read(child.pipe, buffer, sizeof buffer)) > 0;) outcome.output.append(buffer, n);
    close(child.pipe);
    if (WIFEXITED(status)) outcome.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

int Exec(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // execv searches no PATH and returns only on failure. The 127 that follows is the shell's
    // customary status for a command that could not be run.
    execv(args[0], args.data());
    return 127;
}

// ---- The three writers ---------------------------------------------------------

std::vector<uint8_t> TileFileBytes() {
    std::vector<uint8_t> bytes(kTileFileBytes);
    // Palette bytes stay within 0 to 63, so byte 70 is 6; the pixel bytes after them wrap at 256.
    // The content is the same on each call, which lets outputs of separate runs be compared.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i < kPaletteBytes ? i % 64 : i * 7 + 3);
    return bytes;
}

// The start pointer doubles as the writer's identity: PutInputs and Run compare it to choose
// inputs and checks.
struct WriterRec {
    const char* name;
    const char* extension;  // of the file it writes
    // Writes stem + extension in dir; the inputs it needs are there.
    ChildRec (*start)(const std::string& dir, const std::string& stem, const std::vector<std::string>& environment,
                      RunAsRec as);
};

ChildRec StartEditorSave(const std::string& dir, const std::string& stem, const std::vector<std::string>& environment,
                         RunAsRec as) {
    return Start(dir, environment, as, [stem] {
        FreshMachine();
        startEditor({1, {}});
        // A fixed pattern, so that the reference run in NewBytes and the run under test save the
        // same tiles.
        for (uint32_t i = 0; i < kTilePixelBytes; ++i) TileBank[i] = static_cast<uint8_t>(i * 5 + 1);
        EditorState.modified = true;
        bool saved = SaveTileFile(stem + ".til");
        std::printf("%s", saved ? "" : TileFileFailure().c_str());
        // The child ends through _exit, which would drop text still in the buffer.
        std::fflush(stdout);
        return saved ? 0 : 1;
    });
}

ChildRec StartPixdump(const std::string& dir, const std::string& stem, const std::vector<std::string>& environment,
                      RunAsRec as) {
    // The stem is relative to the folder Start has entered. One argument names both files:
    // stem.til is read and stem.asm written.
    return Start(dir, environment, as, [stem] { return Exec({PIXDUMP_BINARY, stem, "0", "3"}); });
}

ChildRec StartTilpng(const std::string& dir, const std::string& stem, const std::vector<std::string>& environment,
                     RunAsRec as) {
    // The input has a fixed name, so a long stem puts only the output's name to the test.
    return Start(dir, environment, as, [stem] { return Exec({TILPNG_BINARY, "input.til", stem + ".png"}); });
}

// GoogleTest finds this by argument-dependent lookup and prints the writer's name where it would
// otherwise dump the bytes of the structure.
void PrintTo(const WriterRec& writer, std::ostream* out) { *out << writer.name; }

const WriterRec kWriters[] = {
    {"EditorSave", ".til", StartEditorSave},
    {"Pixdump", ".asm", StartPixdump},
    {"Tilpng", ".png", StartTilpng},
};

// The inputs each writer reads, put in every case's folder.
void PutInputs(const std::string& dir, const WriterRec& writer, const std::string& stem) {
    if (writer.start == StartPixdump) WriteFileBytes(dir + "/" + stem + ".til", TileFileBytes());
    if (writer.start == StartTilpng) WriteFileBytes(dir + "/input.til", TileFileBytes());
}

// What the writer writes where nothing is in its way (pixdump's label is
// the stem).
std::vector<uint8_t> NewBytes(const WriterRec& writer, const std::string& stem) {
    // Reference outputs are kept for the life of the process, one per writer and stem. The stem
    // belongs in the key because it shows up in pixdump's output.
    static std::map<std::string, std::vector<uint8_t>> made;
    std::string key = writer.name + stem;
    auto known = made.find(key);
    if (known != made.end()) return known->second;
    TempDir dir;
    PutInputs(dir.path(), writer, stem);
    // No faults and no change of user here: this run shows what success looks like.
    OutcomeRec outcome = Finish(writer.start(dir.path(), stem, {}, {}));
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    return made[key] = ReadFileBytes(dir / (stem + writer.extension));
}

// ---- Folders before and after ----------------------------------------------------

struct EntryRec {
    std::string link;  // target of a symbolic link
    std::vector<uint8_t> bytes;
    // Holds the file type as well as the permission bits, so a link or FIFO replaced by a regular
    // file shows up as a difference.
    mode_t mode;
    uid_t uid;
    gid_t gid;
    ino_t inode;
    nlink_t links;
    dev_t device;  // of a device node
    // Compares each field, so one added later takes part by itself. File times are not recorded
    // and may change.
    bool operator==(const EntryRec&) const = default;
};
using SnapshotRec = std::map<std::string, EntryRec>;

SnapshotRec Snapshot(const std::string& dir) {
    SnapshotRec entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        struct stat st{};
        // lstat describes a symbolic link itself and not what it points to, so a link that was
        // overwritten is noticed even when the bytes look right.
        lstat(e.path().c_str(), &st);
        EntryRec r{{}, {}, st.st_mode, st.st_uid, st.st_gid, st.st_ino, st.st_nlink, st.st_rdev};
        if (S_ISLNK(st.st_mode)) r.link = std::filesystem::read_symlink(e.path());
        // Contents are read from regular files alone; opening a FIFO here would block, waiting for
        // a writer.
        if (S_ISREG(st.st_mode)) r.bytes = ReadFileBytes(e.path());
        // Keys are relative to the folder, so they equal the bare names that SceneRec::Sibling
        // returns.
        entries[e.path().lexically_relative(dir)] = r;
    }
    return entries;
}

std::string Describe(const EntryRec& e) {
    char text[160];
    std::snprintf(text, sizeof text, "mode %o uid %u gid %u inode %lu links %lu device %lx, %zu bytes%s%s", e.mode,
                  e.uid, e.gid, static_cast<unsigned long>(e.inode), static_cast<unsigned long>(e.links),
                  static_cast<unsigned long>(e.device), e.bytes.size(), e.link.empty() ? "" : ", link to ",
                  e.link.c_str());
    return text;
}

// Looks both ways: the first loop finds entries gone or changed, the second finds new ones such as
// a temporary file. The failures are not fatal, so one run lists all differences.
void ExpectSnapshot(const SnapshotRec& expected, const SnapshotRec& actual) {
    for (const auto& [name, want] : expected) {
        auto got = actual.find(name);
        if (got == actual.end()) ADD_FAILURE() << name << " is gone";
        else EXPECT_TRUE(got->second == want) << name << ": " << Describe(got->second) << ", not " << Describe(want);
    }
    for (const auto& [name, e] : actual)
        EXPECT_TRUE(expected.count(name)) << name << " left behind (" << Describe(e) << ")";
}

// ---- The cases -------------------------------------------------------------------

const std::vector<uint8_t> kOldBytes = {'o', 'l', 'd', '\r', '\n', 0, 1, 2};

// A case's folder, where the program writes `target` (stem + extension).
struct SceneRec {
    // target is a full path, while Sibling gives a bare name that File can turn into a path.
    std::string dir, target;
    const WriterRec* writer;
    std::string File(const std::string& name) const { return dir + "/" + name; }
    std::string Sibling(const std::string& stem) const { return stem + writer->extension; }
};

void OldFile(const SceneRec& s, const std::string& name, mode_t mode) {
    WriteFileBytes(s.File(name), kOldBytes);
    // The bits are set separately because the umask trims those given at creation: 0664 would
    // become 0644 under a umask of 022.
    chmod(s.File(name).c_str(), mode);
}

// kKilled means the child died of the signal it was sent and the folder is as before.
enum Outcome { kRefused, kWritten, kKilled };

// Rows name just the fields they need, and in this order, because designated initialisers must
// follow the declaration. prepare and outcome have no default here and are set in each row.
struct CaseRec {
    const char* name;
    bool needsRoot = false;
    bool onTmpfs = false;  // the folder is a small tmpfs of its own
    std::string stem = "out";  // of the target
    void (*prepare)(const SceneRec&);  // makes the target and whatever is around it
    Outcome outcome;
    // Refused: the reason given and pixdump's error number for it.
    const char* reason = "";
    int pixdumpCode = 0;
    // Written: where the new bytes go ("" for the target), whether that file
    // keeps its inode, and a second name that shows them too.
    std::string writtenStem = "";
    bool sameInode = false;
    std::string alsoStem = "";
    RunAsRec as = {};
    int signal = 0;  // sent while the output is fsynced
    const char* failIo = "";  // libfail_io's fault for the folder, with its error
    const char* failErrno = "";
};

// Nothing can be appended to such a name, so a temporary file named by lengthening it could not be
// created.
const std::string kLongStem(251, 'n');  // with its extension, 255 characters: the longest name

// The group may write the file and anyone may write the folder, so neither stands in the way. A
// group member still cannot give a new file to kOwner, which is why that case expects the old
// inode to be kept, while root may replace the file.
void AnotherUsersFile(const SceneRec& s) {
    chmod(s.dir.c_str(), 0777);
    OldFile(s, s.Sibling("out"), 0664);
    chown(s.target.c_str(), kOwner, kGroup);
}

// Whatever room is left is taken.
void FillTheRest(const SceneRec& s) {
    // Whole blocks come first, then single bytes for what a block no longer fits. The filler stays
    // in the folder and so becomes part of the snapshot.
    int fd = open(s.File("filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    std::vector<char> block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, block.data(), 1) > 0) {
    }
    close(fd);
}

// The same rows serve the three writers: reason is checked for the editor and tilpng, pixdumpCode
// for pixdump. A row's name usually becomes its folder's name too, so it must hold no slash.
const CaseRec kCases[] = {
    {.name = "a device node",
     .needsRoot = true,
     .prepare = [](const SceneRec& s) { mknod(s.target.c_str(), S_IFCHR | 0666, makedev(1, 3)); },
     .outcome = kRefused,
     .reason = "Not a regular file",
     .pixdumpCode = 5},
    {.name = "a FIFO",
     .prepare = [](const SceneRec& s) { mkfifo(s.target.c_str(), 0666); },
     .outcome = kRefused,
     .reason = "Not a regular file",
     .pixdumpCode = 5},
    {.name = "a folder",
     .prepare = [](const SceneRec& s) { mkdir(s.target.c_str(), 0777); },
     .outcome = kRefused,
     .reason = "Is a directory",
     .pixdumpCode = 5},
    {.name = "a symbolic link",
     .prepare =
         [](const SceneRec& s) {
             // The link holds a bare name, resolved from the link's own folder. The new bytes must
             // land in the file it names, and the link's own entry must stay as it was.
             OldFile(s, s.Sibling("real"), 0640);
             symlink(s.Sibling("real").c_str(), s.target.c_str());
         },
     .outcome = kWritten,
     .writtenStem = "real"},
    {.name = "a dangling symbolic link",
     .prepare = [](const SceneRec& s) { symlink(s.Sibling("real").c_str(), s.target.c_str()); },
     .outcome = kWritten,
     .writtenStem = "real"},
    {.name = "no write bits",
     .prepare = [](const SceneRec& s) { OldFile(s, s.Sibling("out"), 0444); },
     .outcome = kRefused,
     .reason = "Permission denied",
     .pixdumpCode = 5},
    {.name = "another user's file, saved by root",
     .needsRoot = true,
     .prepare = AnotherUsersFile,
     .outcome = kWritten},
    {.name = "another user's file, saved by a member of its group",
     .needsRoot = true,
     .prepare = AnotherUsersFile,
     .outcome = kWritten,
     .sameInode = true,
     .as = {static_cast<int>(kOtherUser), static_cast<int>(kGroup)}},
    {.name = "two hard links",
     .prepare =
         [](const SceneRec& s) {
             // Renaming a new file over the target would leave the second name on the old bytes,
             // so this case demands the same inode and new bytes under both names.
             OldFile(s, s.Sibling("out"), 0604);
             link(s.target.c_str(), s.File(s.Sibling("other")).c_str());
         },
     .outcome = kWritten,
     .sameInode = true,
     .alsoStem = "other"},
    {.name = "a 255-character name", .stem = kLongStem, .prepare = [](const SceneRec&) {}, .outcome = kWritten},
    {.name = "a 255-character name over an old file",
     .stem = kLongStem,
     .prepare = [](const SceneRec& s) { OldFile(s, s.Sibling(kLongStem), 0640); },
     .outcome = kWritten},
    {.name = "a full tmpfs",
     .needsRoot = true,
     .onTmpfs = true,
     .prepare =
         [](const SceneRec& s) {
             // The old file goes in first, as the filler leaves no room for it.
             OldFile(s, s.Sibling("out"), 0644);
             FillTheRest(s);
         },
     .outcome = kRefused,
     .reason = "No space left on device",
     .pixdumpCode = 101},
    {.name = "a socket",
     .prepare =
         [](const SceneRec& s) {
             sockaddr_un address{};
             address.sun_family = AF_UNIX;
             // bind creates the socket's file, which stays after close. A path too long for
             // sun_path is cut, so no file appears under the target's name and Run notes the case
             // as skipped.
             std::snprintf(address.sun_path, sizeof address.sun_path, "%s", s.target.c_str());
             int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
             bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
             close(fd);
         },
     .outcome = kRefused,
     .reason = "Not a regular file",
     .pixdumpCode = 5},
    {.name = "a write fails half way",
     .prepare = [](const SceneRec& s) { OldFile(s, s.Sibling("out"), 0644); },
     .outcome = kRefused,
     .reason = "No space left on device",
     .pixdumpCode = 101,
     .failIo = "write:150",
     .failErrno = "ENOSPC"},
    {.name = "the fsync fails",
     .prepare = [](const SceneRec&) {},
     .outcome = kRefused,
     .reason = "Input/output error",
     .pixdumpCode = 5,
     .failIo = "fsync:0",
     .failErrno = "EIO"},
    {.name = "the rename fails",
     .prepare = [](const SceneRec& s) { OldFile(s, s.Sibling("out"), 0644); },
     .outcome = kRefused,
     .reason = "Input/output error",
     .pixdumpCode = 5,
     .failIo = "rename:0",
     .failErrno = "EIO"},
    {.name = "SIGTERM during the fsync",
     .prepare = [](const SceneRec& s) { OldFile(s, s.Sibling("out"), 0644); },
     .outcome = kKilled,
     .signal = SIGTERM},
    {.name = "SIGINT during the fsync, into a new file",
     .prepare = [](const SceneRec&) {},
     .outcome = kKilled,
     .signal = SIGINT},
    {.name = "SIGHUP during the fsync, two hard links",
     .prepare =
         [](const SceneRec& s) {
             // With two names the inode must survive, and the signal arrives during the fsync; the
             // old bytes must nevertheless be there under both names once the child is dead.
             OldFile(s, s.Sibling("out"), 0604);
             link(s.target.c_str(), s.File(s.Sibling("other")).c_str());
         },
     .outcome = kKilled,
     .signal = SIGHUP},
};

// One instance serves one test for one writer. RunAll picks the rows and calls Run for each;
// mounts and skipped carry over what must be undone or reported afterwards.
class SafeOutput : public ::testing::TestWithParam<WriterRec> {
protected:
    void TearDown() override {
        // Runs before dir is destroyed, so no mount is left inside it. MNT_DETACH takes the mount
        // out of the tree even if something still uses it.
        for (const std::string& m : mounts) umount2(m.c_str(), MNT_DETACH);
    }

    // A small tmpfs at dir/name; "" when the system allows none.
    std::string Mount(const std::string& name) {
        std::string point = dir / name;
        mkdir(point.c_str(), 0777);
        // On failure errno is left as mount set it, and Run puts it into the skip note straight
        // away.
        if (mount("tessary-test", point.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0) return "";
        mounts.push_back(point);
        return point;
    }

    void Run(const CaseRec& c);
    void RunAll(bool rootCases);

    TempDir dir;
    std::vector<std::string> mounts;
    std::string skipped;
};

// Sets up one row, runs the writer on it and judges the result by the row's outcome. A scene the
// system will not allow is added to skipped and is not a failure.
void SafeOutput::Run(const CaseRec& c) {
    const WriterRec& writer = GetParam();
    // Both rows with the long stem share the folder "long"; it is emptied and made anew below, so
    // nothing passes from one to the other.
    std::string folder = dir / (c.stem == kLongStem ? "long" : c.name);
    if (c.onTmpfs) {
        folder = Mount("tmpfs");
        if (folder.empty()) {
            skipped += std::string(" ") + c.name + " (cannot mount a tmpfs: " + std::strerror(errno) + ")";
            return;
        }
    } else {
        std::filesystem::remove_all(folder);
        mkdir(folder.c_str(), 0755);
    }
    chmod(dir.path().c_str(), 0755);  // for the other user
    SceneRec scene{folder, folder + "/" + c.stem + writer.extension, &writer};
    PutInputs(folder, writer, c.stem);
    c.prepare(scene);
    struct stat st{};
    // A refusal depends on something being in the way. If prepare could not create it, the writer
    // would rightly succeed, so the case is skipped. Rows with an injected fault are exempt, since
    // "the fsync fails" starts without a target.
    if (c.outcome == kRefused && !*c.failIo && lstat(scene.target.c_str(), &st) != 0) {
        // Making device nodes takes more than root in some containers.
        skipped += std::string(" ") + c.name + " (cannot be set up here: " + std::strerror(errno) + ")";
        return;
    }
    SnapshotRec before = Snapshot(folder);

    std::vector<std::string> environment;
    // The mark lies beside the case's folder and not in it, so it stays out of the snapshots.
    std::string mark = dir.path() + "/stalled";
    if (c.signal) environment = {"FAIL_IO=stall", "FAIL_IO_PATH=" + folder, "FAIL_IO_MARK=" + mark};
    if (*c.failIo)
        environment = {"FAIL_IO=" + std::string(c.failIo), "FAIL_IO_PATH=" + folder,
                       "FAIL_IO_ERRNO=" + std::string(c.failErrno)};
    ChildRec child = writer.start(folder, c.stem, environment, c.as);
    if (c.signal) {
        // Waits up to 2000 * 5 ms = 10 s for the mark, so that the signal arrives while the output
        // is stalled in its fsync and not before it.
        for (int wait = 0; wait < 2000 && access(mark.c_str(), F_OK) != 0; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_EQ(access(mark.c_str(), F_OK), 0) << "the output never reached its fsync";
        kill(child.pid, c.signal);
    }
    OutcomeRec outcome = Finish(child);
    // A mark left behind would make the next signal case send its signal too early.
    unlink(mark.c_str());
    SnapshotRec after = Snapshot(folder);

    if (c.outcome == kKilled) {
        // The child must really die of the signal; an exit with status 128 + the number would
        // leave outcome.signal at 0.
        EXPECT_EQ(outcome.signal, c.signal) << "status " << outcome.status << ": " << outcome.output;
        ExpectSnapshot(before, after);
        return;
    }
    if (c.outcome == kRefused) {
        EXPECT_NE(outcome.status, 0);
        if (writer.start == StartPixdump) {
            char line[64];
            // The number is padded to three digits, so code 5 is looked for as "Runtime error 005
            // at ". The same code must also be the exit status.
            std::snprintf(line, sizeof line, "Runtime error %03d at ", c.pixdumpCode);
            EXPECT_EQ(outcome.status, c.pixdumpCode);
            EXPECT_NE(outcome.output.find(line), std::string::npos) << outcome.output;
        } else {
            EXPECT_NE(outcome.output.find(std::string(": ") + c.reason), std::string::npos)
                << "the reason is given: " << outcome.output;
        }
        ExpectSnapshot(before, after);
        return;
    }

    EXPECT_EQ(outcome.status, 0) << outcome.output;
    // Starts from the old state and changes only what a successful write may change; owner, bits
    // and neighbouring files are thereby checked as well.
    SnapshotRec expected = before;
    std::string written = c.writtenStem.empty() ? c.stem + writer.extension : scene.Sibling(c.writtenStem);
    std::vector<uint8_t> bytes = NewBytes(writer, c.stem);
    // An empty reference would let an empty output pass as correct.
    ASSERT_FALSE(bytes.empty());
    auto got = after.find(written);
    ASSERT_NE(got, after.end()) << written << " was not written";
    auto was = before.find(written);
    if (was == before.end()) {
        // A new file: the writer's own, with the bits its umask allows.
        mode_t mask = umask(022);
        // umask can be read only by setting it, so the real mask is put back at once. A mask of
        // 022 gives a new file 0644.
        umask(mask);
        // Inode, links and group of a new file cannot be foretold and are taken as found; type,
        // bits and owner are checked by the next two lines.
        expected[written] = got->second;
        EXPECT_EQ(got->second.mode, S_IFREG | (0666 & ~mask));
        EXPECT_EQ(got->second.uid, c.as.uid >= 0 ? static_cast<uid_t>(c.as.uid) : geteuid());
    } else {
        // Where the row asks for the same inode, the old number stays in expected and a replaced
        // file fails. Elsewhere either way of writing is accepted.
        if (!c.sameInode) expected[written].inode = got->second.inode;
    }
    expected[written].bytes = bytes;
    // The other name's inode and link count stay as expected from before, so a copy in place of
    // the link would fail.
    if (!c.alsoStem.empty()) expected[scene.Sibling(c.alsoStem)].bytes = bytes;
    ExpectSnapshot(expected, after);
}

void SafeOutput::RunAll(bool rootCases) {
    // GTEST_SKIP returns from this function at once, so without root none of these rows is tried.
    if (rootCases && geteuid() != 0) GTEST_SKIP() << "needs root: device nodes, other users' files, a tmpfs";
    for (const CaseRec& c : kCases) {
        if (c.needsRoot != rootCases) continue;
        SCOPED_TRACE(c.name);
        Run(c);
        // Unmounted after each row, so that a later one can mount at the same place.
        for (const std::string& m : mounts) umount2(m.c_str(), MNT_DETACH);
        mounts.clear();
    }
    // Reported after the loop, so one row that cannot be set up does not stop the others. A
    // failure already recorded still counts over the skip.
    if (!skipped.empty()) GTEST_SKIP() << "skipped:" << skipped;
}

TEST_P(SafeOutput, KeepsItsGuarantees) { RunAll(false); }
TEST_P(SafeOutput, KeepsItsGuaranteesWhereOnlyRootCanSetThemUp) { RunAll(true); }

// The writer's name becomes the end of the test's name, so it must be unique and made of letters
// and digits.
INSTANTIATE_TEST_SUITE_P(Writers, SafeOutput, ::testing::ValuesIn(kWriters),
                         [](const auto& row) { return std::string(row.param.name); });

// ---- The signal contract with a program's own handler ----------------------------

volatile sig_atomic_t handled;
// Does no more than set a flag, which a signal handler may do at any moment. The child sets its
// own copy; the test process's stays 0.
void OnTerm(int) { handled = 1; }

// A program with a handler of its own: the handler is called, the output
// fails and leaves the old file, and the program goes on.
TEST(SafeOutputSignals, AProgramsOwnHandlerIsCalledAndTheOutputFails) {
    TempDir dir;
    // The mark is named next to the folder, because here the whole of dir is compared.
    std::string target = dir / "tiles.til", mark = dir.path() + "-stalled";
    WriteFileBytes(target, kOldBytes);
    SnapshotRec before = Snapshot(dir.path());
    ChildRec child = Start(dir.path(), {"FAIL_IO=stall", "FAIL_IO_MARK=" + mark, "FAIL_IO_PATH=" + dir.path()}, {},
                           [target] {
                               // Installed before the write, so WriteFileSafely meets a handler
                               // that is already in place.
                               signal(SIGTERM, OnTerm);
                               std::vector<uint8_t> bytes(100, 'n');
                               OutputResult result = WriteFileSafely(target.c_str(), bytes.data(), bytes.size());
                               // Printed before the raise below, so a leading 1 shows the handler
                               // ran during the output itself.
                               std::printf("%d %d %s", handled, result.error, result.reason);
                               std::fflush(stdout);
                               // The handler is the program's again.
                               raise(SIGTERM);
                               // Getting here at all shows the handler is back in place, since the
                               // default action of SIGTERM would have ended the child at the
                               // raise.
                               return handled == 1 && !result.ok() ? 0 : 1;
                           });
    for (int wait = 0; wait < 2000 && access(mark.c_str(), F_OK) != 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    kill(child.pid, SIGTERM);
    OutcomeRec outcome = Finish(child);
    unlink(mark.c_str());
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    // On Linux EINTR is 4, so the text begins with "1 4 ": handler called, output interrupted.
    EXPECT_EQ(outcome.output, std::string("1 ") + std::to_string(EINTR) + " " + std::strerror(EINTR));
    ExpectSnapshot(before, Snapshot(dir.path()));
}

// An ignored signal stays ignored, and the output completes.
TEST(SafeOutputSignals, AnIgnoredSignalLeavesTheOutputAlone) {
    TempDir dir;
    std::string target = dir / "tiles.til", mark = dir.path() + "-stalled";
    // The stall is given a length of 300 ms because the ignored signal will not break it off.
    ChildRec child = Start(dir.path(),
                           {"FAIL_IO=stall", "FAIL_IO_MARK=" + mark, "FAIL_IO_PATH=" + dir.path(),
                            "FAIL_IO_STALL_MS=300"},
                           {}, [target] {
                               signal(SIGHUP, SIG_IGN);
                               std::vector<uint8_t> bytes(100, 'n');
                               return WriteFileSafely(target.c_str(), bytes.data(), bytes.size()).ok() ? 0 : 1;
                           });
    for (int wait = 0; wait < 2000 && access(mark.c_str(), F_OK) != 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Sent during the stall, when a signal that was not ignored would make the output fail.
    kill(child.pid, SIGHUP);
    // The stall ends after its time; no signal ends it early.
    OutcomeRec outcome = Finish(child);
    unlink(mark.c_str());
    EXPECT_EQ(outcome.signal, 0);
    EXPECT_EQ(outcome.status, 0) << outcome.output;
    EXPECT_EQ(ReadFileBytes(target), std::vector<uint8_t>(100, 'n'));
}

}  // namespace

#include "faults/fail_io_main.h"
