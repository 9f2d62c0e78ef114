// A screen with every kind of control, written as a PNG into the build
// folder for a person to look at: a main window with its menu bar and an open
// menu, grids, spin boxes (one disabled), a display field, check boxes, arrow
// buttons, the whole font, and a centred dialog box on top.
#include <cstring>

#include "toolkit_marks.h"

namespace {

void SetEditorColours() {
    for (int i = 0; i < 249; ++i)
        DacWrite(i, kDefaultColourTable[3 * i], kDefaultColourTable[3 * i + 1], kDefaultColourTable[3 * i + 2]);
    const uint8_t shades[4][3] = {{47, 47, 7}, {31, 42, 5}, {16, 36, 2}, {0, 31, 0}};
    for (int i = 0; i < 4; ++i) DacWrite(i, shades[i][0], shades[i][1], shades[i][2]);
}

// Fills cell (column, row) of a grid with a colour, inside its lines.
void FillCell(int16_t grid, int column, int row, int colour) {
    const ClickBoxRec& g = ClickBoxTable[grid];
    int x = g.x + 3 + column * g.cellSize, y = g.y + 2 + row * g.cellSize;
    FillArea(x, y, x + g.cellSize - 2, y + g.cellSize - 2, static_cast<uint8_t>(colour));
}

std::string Range(int first, int last) {
    std::string s;
    for (int c = first; c <= last; ++c) s += static_cast<char>(c);
    return s;
}

void BuildShowcase() {
    SetEditorColours();
    OpenWindow(kWindowMainWithButton, 0, 0, 639, 479, "Tessary - toolkit showcase", 1);
    AddMenuBar(0);
    const std::vector<std::vector<const char*>> menus = {
        {"File", "New", "Open...", "Save...", "Save as...", "Quit"},
        {"Edit", "Copy", "Paste"},
        {"Options", "Palette..."},
        {"Drawing Mode", "*Dot", "xFill", "yFill", "Pick"},
        {"Help", "About..."},
    };
    int code = 100;
    for (const auto& m : menus) {
        int16_t h = AddMenuHeader(0, 0, m[0]);
        for (size_t i = 1; i < m.size(); ++i) AddMenuItem(0, 0, h, m[i], static_cast<int16_t>(code++));
    }

    // An edit grid holding a small picture in the four shades, and a palette.
    int16_t grid = AddClickBox(0, kClickGrid, 12, 165, 0, 0, 8, 8, 10, 4, 5);
    const char* tile[8] = {"00333300", "03111130", "31211213", "31111113",
                           "31211213", "31122113", "03111130", "00333300"};
    int16_t palette = AddClickBox(0, kClickGrid, 12, 255, 0, 0, 4, 1, 20, 6, 7);
    HidePointer();
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) FillCell(grid, c, r, tile[r][c] - '0');
    for (int c = 0; c < 4; ++c) FillCell(palette, c, 0, c);
    ShowPointer();

    const char* arrows[6] = {"\x18", "\x19", "\x1A", "\x1B", "\x80", "\x81"};
    for (int i = 0; i < 6; ++i) AddPushButton(0, kButtonPlain, 12 + i % 3 * 24, 290 + i / 3 * 24, 19, 19, arrows[i], 20);

    // Colour components with spin buttons, one disabled, and display fields.
    AddInputBox(0, kCaptionLeft, kInputTextSpin, 545, 170, 31, 21, "R:", "42", 0, 63, 2, 0, 30000);
    AddInputBox(0, kCaptionLeft, kInputTextSpin, 545, 200, 31, 21, "G:", "21", 0, 63, 2, 0, 30000);
    int16_t blue = AddInputBox(0, kCaptionLeft, kInputTextSpin, 545, 230, 31, 21, "B:", "63", 0, 63, 2, 0, 30000);
    DisableControl(kKindInputBox, blue);
    AddInputBox(0, kCaptionLeft, kInputDisplay, 545, 270, 40, 21, "Tile:", "17", 0, 0, 0, 0, 30000);

    int16_t view = AddCheckGroup(0, 445, 345, 180, 55, "View", 30000);
    AddCheckBox(0, view, 10, 12, 1, "Grid", 8);
    int16_t repeat = AddCheckBox(0, view, 10, 32, 0, "Repeat 3x3", 9);
    DisableControl(kKindCheckBox, repeat);

    DrawGroupFrame(0, 12, 345, 420, 120, "Font");
    HidePointer();
    DrawGlyphs(22, 355, Range(33, 79));
    DrawGlyphs(22, 375, Range(80, 126));
    DrawGlyphs(22, 395, "The quick brown fox jumps over the lazy dog.");
    DrawGlyphs(22, 415, "0O 1lI|  \"quotes\" {x} [y] (z) ~^`_ @#$%&*");
    DrawGlyphs(22, 437, "\x02 \x03 \x04 \x05  \x0C \x0D  \x16 \x17  \x18 \x19 \x1A \x1B \x80 \x81");
    ShowPointer();

    OpenMenu(0);  // "File", open over the window

    int16_t d = OpenWindow(kWindowCentredDialog, 0, 0, 420, 145, "Save tile file", 30000);
    AddInputBox(d, kCaptionAbove, kInputText, 25, 30, 365, 22, "File name:", "TILES.TIL", 0, 0, 0, 1, 30000);
    int16_t options = AddCheckGroup(d, 25, 85, 200, 40, "Options", 30000);
    AddCheckBox(d, options, 10, 14, 1, "Backup", 10);
    AddCheckBox(d, options, 100, 14, 0, "Palette", 11);
    AddPushButton(d, kButtonDefault, 245, 95, 75, 24, "Ok", 1);
    AddPushButton(d, kButtonPlain, 330, 95, 75, 24, "Cancel", 2);
    MovePointer(400, 277);  // over "Ok"
}

TEST_F(ToolkitTest, ShowcaseScreen) {
    BuildShowcase();
    std::string path = ScreenshotPath("toolkit_showcase");
    ASSERT_TRUE(WriteScreenPng(path)) << path;
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char signature[8] = {};
    EXPECT_EQ(std::fread(signature, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8), 0);
    // The dialog box is where it should be, on top of everything.
    EXPECT_EQ(Pixel(109, 167), ToolkitColours.darkGrey);
    EXPECT_EQ(Pixel(528, 311), ToolkitColours.darkGrey);

    // And closing it gives back the window below, menu still open.
    std::vector<uint8_t> withDialog = CaptureScreen();
    CloseDialog();
    EXPECT_FALSE(SameScreen(CaptureScreen(), withDialog));
    ASSERT_TRUE(WriteScreenPng(ScreenshotPath("toolkit_showcase_no_dialog")));
}

}  // namespace
