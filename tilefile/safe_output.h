// Safe output: how every file of the editor, pixdump and tilpng is written,
// so that a failure, a full disk or a signal never leaves half a file, a
// changed old file, or a temporary file behind.
//
// The bytes go to a temporary file beside the target, fsynced, then renamed
// over it, and the folder is fsynced. The target:
// - must be a regular file, or not exist: a folder, device node, FIFO or
//   socket is refused and left alone;
// - is reached through symbolic links: the file a link names is replaced,
//   and a dangling link's target is created;
// - without any write bit is refused, for root too;
// - keeps its owner, group and permission bits. Where the system will not
//   give them to a new file (another user's file) or where other names share
//   it (hard links), the old file is rewritten in place from the complete,
//   fsynced temporary copy, and its old bytes are put back if that fails.
//
// SIGINT, SIGTERM and SIGHUP while an output is open remove the temporary
// file. A signal the program left at its default then ends the program as it
// would have; where the program has a handler of its own, that handler is
// called and the output fails (the old file stays), so the program can go on
// to its own orderly end. One output is open at a time.
#pragma once

#include <sys/types.h>

#include <climits>
#include <cstddef>

struct OutputResult {
    int error;           // 0 when it worked, else the errno of the step that failed
    const char* reason;  // the system's words for it, e.g. "No space left on device"
    bool ok() const { return error == 0; }
};

struct SafeOutputRec {
    int fd = -1;  // the temporary file; -1 when no output is open
    char target[PATH_MAX] = "";  // the file replaced, links followed
    bool exists = false, inPlace = false;
    uid_t uid = 0;
    gid_t gid = 0;
    mode_t mode = 0;
};

// Opens the temporary file for target; on failure nothing is left open.
OutputResult BeginSafeOutput(SafeOutputRec& output, const char* target);
// Writes all of count bytes to the temporary file.
OutputResult WriteSafeOutput(SafeOutputRec& output, const void* bytes, size_t count);
// Puts the complete temporary file in the target's place; whether it works
// or not, the output is closed and no temporary file is left.
OutputResult FinishSafeOutput(SafeOutputRec& output);
// Closes the output and removes the temporary file; never fails.
void AbandonSafeOutput(SafeOutputRec& output);

// The three steps for bytes that are all at hand.
OutputResult WriteFileSafely(const char* target, const void* bytes, size_t count);
