// The About box: its picture and greys, and the screen and colours it
// leaves behind.
#include <array>
#include <tuple>

#include "editor_fixture.h"

namespace {

// Opens the About box through the menu and compares the screen and the 256 DAC colours with copies
// taken earlier. SetUp first gives entries 128 to 155 colours of their own and a tile pixel an
// index among them, so that borrowing and giving back these entries can be seen. One test checks
// the open box and the state after Ok, the other that a second opening looks like the first.
constexpr int kBoxX = 109, kBoxY = 167;  // 420 x 145 centred on 640 x 480
// This is k = 12 of the 28 borrowed entries: SetUp writes (51, 12, 24) there, which is no grey, so
// a missing restore shows.
constexpr int kGreyIndex = 140;

using ColourTable = std::array<std::array<int, 3>, 256>;

ColourTable ReadColourTable() {
    ColourTable table;
    for (int i = 0; i < 256; ++i) DacRead(i, table[i][0], table[i][1], table[i][2]);
    return table;
}

class AboutBoxTest : public EditorTest {
protected:
    void SetUp() override {
        Start(1);
        // The user's own colours in the entries the box borrows, and a tile
        // pixel that shows one of them.
        for (int k = 0; k < 28; ++k) DacWrite(128 + k, 63 - k, k, 2 * k);
        setPixel(0, 0, kGreyIndex);
        RestAt({600, 20});
    }
    // Where the tile's pixel (0, 0) shows in the 2x preview, clear of the box.
    static int TilePixelOnScreen() { return Pixel(352, 147); }
};

TEST_F(AboutBoxTest, ShowsThePictureInGreysAndOkPutsEverythingBack) {
    ASSERT_EQ(TilePixelOnScreen(), kGreyIndex);
    std::vector<uint8_t> screenBefore = ScreenWithoutPointer();
    ColourTable coloursBefore = ReadColourTable();

    ChooseMenu("Help", "About...");
    ASSERT_TRUE(DialogOpen());
    const WindowRec& box = WindowTable[Events.currentWindow];
    EXPECT_EQ(std::tuple(box.x, box.y, box.width, box.height, box.kind), std::tuple(kBoxX, kBoxY, 420, 145, kWindowCentredDialog));
    EXPECT_EQ(box.caption.view(), "About...");

    std::vector<uint8_t> screen = ScreenWithoutPointer();
    // Mismatches are summed so that a shifted picture gives one failure and not up to 71 x 78 =
    // 5538.
    int wrong = 0;
    for (int y = 0; y < 78; ++y)
        for (int x = 0; x < 71; ++x)
            wrong += screen[(kBoxY + 58 + y) * kScreenWidth + kBoxX + 340 + x] != kAboutPicture[y * 71 + x];
    EXPECT_EQ(wrong, 0) << "picture pixels differ";

    ColourTable colours = ReadColourTable();
    for (int k = 0; k < 28; ++k) {
        int g = kAboutGreys[k];
        EXPECT_EQ(colours[128 + k], (std::array{g, g, g})) << "entry " << 128 + k;
    }
    // The box may change only 128 to 155: the entries below, and those from 128 + 28 = 156 on,
    // must be as before.
    EXPECT_TRUE(std::equal(colours.begin(), colours.begin() + 128, coloursBefore.begin()));
    EXPECT_TRUE(std::equal(colours.begin() + 156, colours.end(), coloursBefore.begin() + 156));
    EXPECT_EQ(TilePixelOnScreen(), kGreyIndex) << "the tile keeps its index and so shows grey";

    // Ok is expected as the newest entry of the button table.
    const PushButtonRec& ok = PushButtonTable[PushButtonTable.lastIndex];
    EXPECT_EQ(std::tuple(ok.x, ok.y, ok.width, ok.height, ok.style), std::tuple(kBoxX + 30, kBoxY + 100, 75, 24, kButtonDefault));
    EXPECT_EQ(ok.caption.view(), "Ok");
    PressButton("Ok");
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(DifferingPixels(ScreenWithoutPointer(), screenBefore), 0);
    EXPECT_EQ(ReadColourTable(), coloursBefore) << "the user's colours are back";
    EXPECT_EQ(TilePixelOnScreen(), kGreyIndex);
}

TEST_F(AboutBoxTest, OpeningAgainShowsTheSameBox) {
    ChooseMenu("Help", "About...");
    std::vector<uint8_t> first = ScreenWithoutPointer();
    ColourTable firstColours = ReadColourTable();
    ASSERT_TRUE(WriteScreenPng(ScreenshotPath("about_box")));
    PressButton("Ok");

    ChooseMenu("Help", "About...");
    EXPECT_EQ(DifferingPixels(ScreenWithoutPointer(), first), 0);
    EXPECT_EQ(ReadColourTable(), firstColours);
    PressButton("Ok");
}

}  // namespace
