// The main of a test program whose faults need libfail_io.so preloaded:
// without it, the program starts itself again with it. FAIL_IO_LIBRARY is
// the library's path, defined by the program's build.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

int main(int argc, char** argv) {
    const char* preload = std::getenv("LD_PRELOAD");
    if (!preload || !std::strstr(preload, "libfail_io")) {
        setenv("LD_PRELOAD", FAIL_IO_LIBRARY, 1);
        // A sanitizer's run time would refuse a library loaded before it.
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
        execv("/proc/self/exe", argv);
        std::perror("cannot start again with libfail_io.so");
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
