// The six colour-value boxes: the red, green and blue of the left and the
// right drawing colour, read from and written to the colour table at once.
// While "Lock" is checked the colours below 16 cannot be changed.
#include <string>

#include "../device/device.h"
#include "../toolkit/toolkit.h"
#include "editor.h"
#include "main_window.h"

namespace {

constexpr int16_t kLockedColours = 16;

}  // namespace

void RefreshColourBoxes(Side side) {
    const int16_t* boxes = MainWindow.colourBoxes[side];
    int16_t colour = sideColour(side);
    int value[3];
    DacRead(colour, value[0], value[1], value[2]);
    bool locked = CheckBoxTable[MainWindow.lockBox].checked == 1 && colour < kLockedColours;
    // A locked colour's boxes show its values too, greyed out: they are
    // drawn enabled with the new values, then greyed again.
    if (InputBoxTable[boxes[0]].enabled == 0)
        for (int k = 0; k < 3; ++k) EnableControl(kKindInputBox, boxes[k]);
    for (int k = 0; k < 3; ++k) SetInputText(boxes[k], std::to_string(value[k]));
    if (locked)
        for (int k = 0; k < 3; ++k) DisableControl(kKindInputBox, boxes[k]);
}

void ApplyColourValue(int16_t box, int16_t colour, int16_t component) {
    EditorState.modified = true;
    int32_t value = 0;
    if (!ParseInteger(InputBoxTable[box].text, value)) value = 0;
    if (value > 63) {
        SetInputText(box, "63");
        value = 63;
    } else if (value < 0) {
        SetInputText(box, "0");
        value = 0;
    }
    int rgb[3];
    DacRead(colour, rgb[0], rgb[1], rgb[2]);
    rgb[component - 1] = value;
    DacWrite(colour, rgb[0], rgb[1], rgb[2]);
}

bool colourBoxOf(int16_t box, Side& side, int16_t& component) {
    for (int s = 0; s < 2; ++s) {
        for (int k = 0; k < 3; ++k) {
            if (box < 0 || MainWindow.colourBoxes[s][k] != box) continue;
            side = static_cast<Side>(s);
            component = static_cast<int16_t>(k + 1);
            return true;
        }
    }
    return false;
}
