// The extended memory client against the stand-in driver.
#include "harness.h"

namespace {

// Exercises the extended memory client for sizes, error codes, moves and its banner. Tests that
// need the driver call Driver, which sets the size in KB, or "none", in the environment, then
// resets the driver and the client in turn. Blocks are sized in KB, but moves count bytes.
class XmsTest : public ::testing::Test {
protected:
    void SetUp() override { FreshMachine(); }
    void TearDown() override {
        // Unset before the reset, so that the next test does not inherit this size.
        unsetenv("TESSARY_XMS_KB");
        XmsDriverReset();
    }
    void Driver(const char* kb) {
        setenv("TESSARY_XMS_KB", kb, 1);
        XmsDriverReset();
        XmsInitUnit();  // forgets the entry found by an earlier test
    }
};

TEST_F(XmsTest, NoDriverFailsWithoutAnErrorCode) {
    Driver("none");
    EXPECT_FALSE(XmsInstalled());
    EXPECT_EQ(XmsLargestFree(), 0);
    EXPECT_EQ(XmsAllocate(10), 0);
    EXPECT_FALSE(XmsRelease(1));
    // The code stays 0 without a driver, so only the return values show the failure.
    EXPECT_EQ(XmsErrorCode, 0);
}

TEST_F(XmsTest, OperationsFindTheDriverThemselves) {
    Driver("1000");
    EXPECT_EQ(XmsLargestFree(), 1000) << "without an XmsInstalled call first";
    uint16_t a = XmsAllocate(600);
    ASSERT_NE(a, 0);
    EXPECT_EQ(XmsLargestFree(), 400);
    // 1000 - 600 leaves 400, so 401 is the smallest request that must fail.
    EXPECT_EQ(XmsAllocate(401), 0);
    EXPECT_EQ(XmsErrorCode, 0xA0) << "all extended memory is allocated";
    EXPECT_TRUE(XmsRelease(a));
    EXPECT_EQ(XmsErrorCode, 0);
    EXPECT_FALSE(XmsRelease(a));
    EXPECT_EQ(XmsErrorCode, 0xA2) << "invalid handle";
    EXPECT_EQ(XmsLargestFree(), 1000);
}

TEST_F(XmsTest, StripsRoundTripWithoutOverlapping) {
    Driver("400");
    // Six strips of 51204 bytes take 307224, which is 24 more than 300 KB holds; 310 KB is 317440.
    uint16_t h = XmsAllocate(310);
    ASSERT_NE(h, 0);
    // Conventional memory is the heap: moves take buffers from it.
    auto* out = static_cast<uint8_t*>(HeapAlloc(51204, 0));
    auto* in = static_cast<uint8_t*>(HeapAlloc(51204, 0));
    for (uint32_t k = 0; k < 6; ++k) {
        // The k * 7 term makes the strips differ: their first bytes are 0, 7, 14 and so on to 35.
        for (uint32_t i = 0; i < 51204; ++i) out[i] = static_cast<uint8_t>(i * 31 + k * 7);
        ASSERT_TRUE(XmsStore(out, 51204, h, k * 51204)) << "strip " << k;
    }
    // Reading starts only after every strip is stored, so a store that spilled into a neighbour
    // shows up here.
    for (uint32_t k = 0; k < 6; ++k) {
        ASSERT_TRUE(XmsFetch(h, k * 51204, 51204, in));
        uint32_t wrong = 0;
        for (uint32_t i = 0; i < 51204; ++i) wrong += in[i] != static_cast<uint8_t>(i * 31 + k * 7);
        EXPECT_EQ(wrong, 0u) << "strip " << k;
    }
}

TEST_F(XmsTest, MovesPastTheBlockOrWithBadArgumentsAreRefused) {
    Driver("400");
    uint16_t h = XmsAllocate(310);
    auto* buffer = static_cast<uint8_t*>(HeapAlloc(64000, 0));
    uint8_t outside[16] = {};
    struct Case {
        const char* what;
        bool store;
        uint16_t handle;
        uint32_t offset, length;
        uint8_t* conventional;
        uint8_t code;
    };
    // The first store would end at 317442, two bytes past the block; its length is even so that
    // the odd-length refusal cannot hide the range check. Range and handle codes depend on which
    // side of the move is wrong, hence 0xA6 for a store's offset but 0xA4 for a fetch's.
    const Case cases[] = {
        {"store past the end", true, h, 310 * 1024 - 100, 102, buffer, 0xA6},
        {"fetch past the end", false, h, 310 * 1024, 2, buffer, 0xA4},
        {"store to a bad handle", true, 77, 0, 2, buffer, 0xA5},
        {"fetch from a bad handle", false, 77, 0, 2, buffer, 0xA3},
        {"odd length", true, h, 0, 3, buffer, 0xA7},
        {"memory outside the heap", true, h, 0, 16, outside, 0xA4},
    };
    for (const Case& c : cases) {
        bool ok = c.store ? XmsStore(c.conventional, c.length, c.handle, c.offset)
                          : XmsFetch(c.handle, c.offset, c.length, c.conventional);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(XmsErrorCode, c.code) << c.what;
    }
    // Ends exactly at 317440, and must also clear the code left by the last refused move.
    EXPECT_TRUE(XmsStore(buffer, 2, h, 310 * 1024 - 2)) << "the last two bytes are inside";
    EXPECT_EQ(XmsErrorCode, 0);
}

TEST_F(XmsTest, BannerIsTwoLines) {
    testing::internal::CaptureStdout();
    XmsInitUnit();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2);
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << "the screen is cleared only on a terminal";
}

}  // namespace
