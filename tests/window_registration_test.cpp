// The tests link no window: the window kind has nothing to open on until a
// window is registered, as the tessary program registers its SDL window.
#include "harness.h"

namespace {

struct FakeWindow final : Backend {
    bool Open() override {
        ++opens;
        return true;
    }
    void Close() override {}
    void Pump(bool) override { ++pumps; }
    void SetTitle(const char* t) override { title = t; }
    bool CanWaitForInput() override { return false; }
    int opens = 0, pumps = 0;
    std::string title;
};

TEST(WindowRegistration, GraphicsOpenOnTheWindowOnlyOnceOneIsRegistered) {
    FreshMachine();
    SelectBackend(BackendKind::Window);
    ProgramEnd end = ExpectEnd([] { ToolkitStart(2, kGlyphSet, nullptr, "VESA"); });
    EXPECT_EQ(end.line, "Error initialising graphics");
    EXPECT_FALSE(gDevice.graphicsOn);
    EXPECT_EQ(ReadKey(), 0) << "with nothing to wait on, reading a key returns at once";

    static FakeWindow window;
    RegisterWindowBackend(window);
    GfxInit(GfxInstallDriver("VESA"), 2, "");
    EXPECT_EQ(GfxResult(), 0);
    EXPECT_EQ(window.opens, 1);
    HostSetTitle("Tessary - a.til");
    HostPoll();
    EXPECT_EQ(window.title, "Tessary - a.til");
    EXPECT_EQ(window.pumps, 1);
    EXPECT_EQ(HeadlessPolls(), 0) << "the headless device took no turn";
    GfxClose();
    HeadlessReset();  // back on the headless device for the tests after this one
}

}  // namespace
