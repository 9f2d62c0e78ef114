// The About box. Its picture needs 28 greys in colour-table entries
// 128..155, which may hold the user's colours: they are kept while the box
// is open and written back when it closes, so the tiles and the next saved
// file keep the user's palette.
#include "about_box.h"

#include "../data/data.h"
#include "../device/device.h"
#include "../toolkit/toolkit.h"
#include "commands.h"

namespace {

constexpr int16_t kWidth = 420, kHeight = 145;
// The picture stays inside the 420 by 145 box: its last column is 340 + 70 = 410 and its last row
// 58 + 77 = 135.
constexpr int kPictureX = 340, kPictureY = 58, kPictureWidth = 71, kPictureHeight = 78;
constexpr uint8_t kFirstGreyEntry = 128;
constexpr int kGreyCount = sizeof kAboutGreys;

constexpr const char* kTitle = "Tessary v0.1 - Game Boy tile editor";
constexpr const char* kCredits[] = {
    "Tiles of 8x8, 32x32 or 8x16 pixels",
    "in the four Game Boy shades.",
    "Toolkit, font and picture",
    "made for this program.",
};

bool aboutOpen;
// Holds the user's colours only while aboutOpen is set.
uint8_t usersEntries[kGreyCount][3];

}  // namespace

void openAboutBox() {
    // The index is set once; the DAC moves on after every third data access, so components must be
    // read in red, green, blue order.
    PortOut(kDacReadIndexPort, kFirstGreyEntry);
    for (auto& entry : usersEntries)
        for (uint8_t& component : entry) component = PortIn(kDacDataPort);

    int16_t window = OpenWindow(kWindowCentredDialog, 0, 0, kWidth, kHeight, "About...", kNoEvent);
    const WindowRec& box = WindowTable[window];
    DrawCentredText(window, static_cast<int16_t>(box.y + 25), kTitle);
    int16_t y = static_cast<int16_t>(box.y + 40);
    for (const char* line : kCredits) {
        DrawCentredText(window, y, line);
        y = static_cast<int16_t>(y + 15);
    }

    // Must come after the entries were read above, or the greys themselves would be kept as the
    // user's colours.
    PortOut(kDacWriteIndexPort, kFirstGreyEntry);
    // Equal red, green and blue make a grey, so one table byte serves all three components.
    for (uint8_t grey : kAboutGreys)
        for (int component = 0; component < 3; ++component) PortOut(kDacDataPort, grey);

    HidePointer();
    for (int row = 0; row < kPictureHeight; ++row)
        for (int column = 0; column < kPictureWidth; ++column)
            GfxPutPixel(box.x + kPictureX + column, box.y + kPictureY + row,
                        kAboutPicture[row * kPictureWidth + column]);
    ShowPointer();

    AddPushButton(window, kButtonDefault, 30, 100, 75, 24, "Ok", kCmdAboutOk);
    aboutOpen = true;
}

void putBackUsersColours() {
    // Without an open box the kept entries are zeros or out of date, and writing them would spoil
    // the palette.
    if (!aboutOpen) return;
    PortOut(kDacWriteIndexPort, kFirstGreyEntry);
    for (const auto& entry : usersEntries)
        for (uint8_t component : entry) PortOut(kDacDataPort, component);
}

void closeAboutBox() {
    if (!aboutOpen) return;
    CloseDialog();
    putBackUsersColours();
    // Cleared last, because putBackUsersColours does nothing once the flag is down.
    aboutOpen = false;
}
