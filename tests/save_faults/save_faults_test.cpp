// Saves that go wrong: writes that stop after some bytes, a failing fsync,
// close or rename (tests/faults' libfail_io.so, preloaded), a full and a
// read-only file system (a small tmpfs; root only), a missing folder, a
// symbolic link, another user's file. A failed save must leave the folder
// exactly as it was, old bytes, owner, bits and names, with no temporary
// file, and tell the caller why.
#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include "editor/editor.h"
#include "editor/tile_file.h"
#include "editor/tile_store.h"
#include "harness.h"

namespace {

constexpr size_t kFileBytes = 768 + kTilePixelBytes;
constexpr uid_t kOwner = 4711, kEditorUser = 4712;
constexpr gid_t kGroup = 4811;

// Everything a save could change about one folder entry.
struct EntryRec {
    std::string link;  // target of a symbolic link
    std::vector<uint8_t> bytes;
    mode_t mode;
    uid_t uid;
    gid_t gid;
    ino_t inode;
    nlink_t links;
    bool operator==(const EntryRec&) const = default;
};

std::map<std::string, EntryRec> Snapshot(const std::string& dir) {
    std::map<std::string, EntryRec> entries;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
        struct stat st{};
        lstat(e.path().c_str(), &st);
        EntryRec r{{}, {}, st.st_mode, st.st_uid, st.st_gid, st.st_ino, st.st_nlink};
        if (S_ISLNK(st.st_mode)) r.link = std::filesystem::read_symlink(e.path());
        if (S_ISREG(st.st_mode)) r.bytes = ReadFileBytes(e.path());
        entries[e.path().lexically_relative(dir)] = r;
    }
    return entries;
}

std::vector<uint8_t> OldFile(size_t size = kFileBytes) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 3 + 1);
    return bytes;
}

class SaveFaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreshMachine();
        startEditor({1, {}});
        for (uint32_t i = 0; i < kTilePixelBytes; ++i) TileBank[i] = static_cast<uint8_t>(i * 7);
        EditorState.modified = true;
    }
    void TearDown() override {
        for (const std::string& m : mounts) umount2(m.c_str(), MNT_DETACH);
        ShutdownQuietly();
    }

    // SaveTileFile with the fault armed for files in the test's folder.
    static bool SaveWith(const std::string& fault, const std::string& error, const std::string& name) {
        setenv("FAIL_IO_PATH", name.substr(0, name.rfind('/')).c_str(), 1);
        setenv("FAIL_IO_ERRNO", error.c_str(), 1);
        setenv("FAIL_IO", fault.c_str(), 1);
        bool saved = SaveTileFile(name);
        unsetenv("FAIL_IO");
        unsetenv("FAIL_IO_ERRNO");
        unsetenv("FAIL_IO_PATH");
        return saved;
    }

    static bool ReportsFailure(const std::string& name, int error) {
        return TileFileFailure() == "Cannot save \"" + name + "\": " + std::strerror(error);
    }

    void ExpectRefused(bool saved, const std::string& name, int error, const std::map<std::string, EntryRec>& before) {
        EXPECT_FALSE(saved);
        EXPECT_TRUE(ReportsFailure(name, error)) << TileFileFailure();
        EXPECT_TRUE(EditorState.modified);
        EXPECT_EQ(EditorState.fileName.view(), kUntitled);
        ExpectFolderAsBefore(before);
    }

    void ExpectFolderAsBefore(const std::map<std::string, EntryRec>& before) {
        std::map<std::string, EntryRec> after = Snapshot(dir.path());
        for (const auto& [entry, was] : before) {
            auto now = after.find(entry);
            if (now == after.end()) ADD_FAILURE() << entry << " is gone";
            else EXPECT_TRUE(now->second == was) << entry << " changed";
        }
        for (const auto& [entry, now] : after) EXPECT_TRUE(before.count(entry)) << entry << " left behind";
    }

    // A small tmpfs at dir/name, unmounted at the end; "" when that fails.
    std::string Mount(const std::string& name, const char* options) {
        std::string point = dir / name;
        std::filesystem::create_directory(point);
        if (mount("tessary-test", point.c_str(), "tmpfs", 0, options) != 0) {
            ADD_FAILURE() << "cannot mount a tmpfs: " << std::strerror(errno);
            return "";
        }
        mounts.push_back(point);
        return point;
    }

    TempDir dir;
    std::vector<std::string> mounts;
};

struct FaultCase {
    const char* name;
    const char* fault;  // FAIL_IO
    const char* error;  // FAIL_IO_ERRNO
    int errorNumber;
    bool existing = true;     // an old file is there
    bool secondName = false;  // it has another name too, so it is written in place
    bool otherUser = false;   // another user saves it, who cannot give it to its owner
    bool throughLink = false; // the name is a symbolic link to it
};

TEST_F(SaveFaultTest, AFailedWriteSyncCloseOrRenameLeavesEverythingAsItWas) {
    const FaultCase cases[] = {
        {"new file, the first write fails", "write:0", "ENOSPC", ENOSPC, false},
        {"the colour table is cut short", "write:100", "EDQUOT", EDQUOT},
        {"the last byte does not fit", "write:17151", "ENOSPC", ENOSPC},
        {"fsync fails", "fsync:0", "EIO", EIO},
        {"close fails", "close:17152", "EIO", EIO},
        {"rename fails", "rename:0", "EIO", EIO},
        {"through a symbolic link", "write:500", "ENOSPC", ENOSPC, true, false, false, true},
        {"in place: a write fails once, the old bytes go back", "write:17252:1", "ENOSPC", ENOSPC, true, true},
        {"in place: fsync fails once, the old bytes go back", "fsync:17153:1", "EIO", EIO, true, true},
        {"in place: another user's file", "write:17252:1", "EDQUOT", EDQUOT, true, false, true},
    };
    for (const FaultCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directory(dir.path());
        std::string file = dir / "tiles.til", name = file;
        if (c.existing) WriteFileBytes(file, OldFile());
        if (c.secondName) {
            ASSERT_EQ(link(file.c_str(), (dir / "other.til").c_str()), 0);
        }
        if (c.throughLink) {
            name = dir / "link.til";
            ASSERT_EQ(symlink("tiles.til", name.c_str()), 0);
        }
        if (c.otherUser) {
            if (geteuid() != 0) continue;  // needs root to hand files out
            chmod(dir.path().c_str(), 0777);
            ASSERT_EQ(chown(file.c_str(), kOwner, kGroup), 0);
            chmod(file.c_str(), 0666);
            std::map<std::string, EntryRec> before = Snapshot(dir.path());
            EXPECT_TRUE(RunAs(kEditorUser, kEditorUser, [&] {
                return !SaveWith(c.fault, c.error, name) && ReportsFailure(name, c.errorNumber);
            })) << "the save is refused and says why";
            ExpectFolderAsBefore(before);
            continue;
        }
        std::map<std::string, EntryRec> before = Snapshot(dir.path());
        ExpectRefused(SaveWith(c.fault, c.error, name), name, c.errorNumber, before);
    }
}

TEST_F(SaveFaultTest, AMissingFolderIsReported) {
    std::string name = dir / "no-such-folder/tiles.til";
    ExpectRefused(SaveTileFile(name), name, ENOENT, Snapshot(dir.path()));
}

TEST_F(SaveFaultTest, ThroughASymbolicLinkTheFileItNamesIsSaved) {
    std::string file = dir / "tiles.til", name = dir / "link.til";
    WriteFileBytes(file, OldFile(100));
    chmod(file.c_str(), 0604);
    ASSERT_EQ(symlink("tiles.til", name.c_str()), 0);
    ASSERT_TRUE(SaveTileFile(name));
    EXPECT_EQ(std::filesystem::read_symlink(name), "tiles.til") << "the link stays a link";
    std::vector<uint8_t> saved = ReadFileBytes(file);
    ASSERT_EQ(saved.size(), kFileBytes);
    EXPECT_TRUE(std::equal(TileBank, TileBank + kTilePixelBytes, saved.begin() + 768));
    struct stat st{};
    stat(file.c_str(), &st);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(Snapshot(dir.path()).size(), 2u) << "no temporary left";
}

TEST_F(SaveFaultTest, AFullFileSystemLeavesTheOldFile) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs";
    // Eight pages: the old file takes five, so a whole new copy does not
    // fit beside it. A short old file with a second name is written in
    // place; its copy fits, but there is no room to make the file longer.
    struct Case {
        const char* name;
        size_t oldSize;
        bool secondName;
    } cases[] = {{"replaced", kFileBytes, false}, {"in-place", 1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string point = Mount(c.name, "size=32k,mode=0755");
        if (point.empty()) return;
        std::string file = point + "/tiles.til";
        WriteFileBytes(file, OldFile(c.oldSize));
        if (c.secondName) {
            ASSERT_EQ(link(file.c_str(), (point + "/other.til").c_str()), 0);
        }
        ExpectRefused(SaveTileFile(file), file, ENOSPC, Snapshot(dir.path()));
    }
}

TEST_F(SaveFaultTest, AReadOnlyFileSystemIsReported) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs";
    std::string point = Mount("read-only", "size=64k,mode=0755");
    if (point.empty()) return;
    WriteFileBytes(point + "/tiles.til", OldFile());
    ASSERT_EQ(mount("tessary-test", point.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    for (const std::string& name : {point + "/tiles.til", point + "/new.til"}) {
        SCOPED_TRACE(name);
        ExpectRefused(SaveTileFile(name), name, EROFS, Snapshot(dir.path()));
    }
}

}  // namespace

#include "faults/fail_io_main.h"
