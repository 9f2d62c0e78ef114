// The Open and Save dialogs, the unsaved-changes prompt and the way out.
// A load or save that fails keeps its dialog open and says why on one line
// below the name box; nothing the user has is given up until the file is
// safely read or written.
#include <string>
#include <tuple>

#include "../device/device.h"
#include "../toolkit/toolkit.h"
#include "commands.h"
#include "editor.h"
#include "history.h"
#include "main_window.h"
#include "tile_file.h"
#include "tile_store.h"

namespace {

constexpr int16_t kDialogWidth = 420, kDialogHeight = 145;
constexpr int16_t kFailureX = 25, kFailureY = 84, kFailureWidth = 370;
constexpr char kNoName[] = "Type a file name";

int16_t dialog = -1;
int16_t nameBox = -1;
// The Save dialog was opened by "Yes" to the question that Open asks: the
// Open dialog follows once the tiles are saved.
bool openAfterSave;

int16_t OpenDialog(const char* caption) {
    dialog = OpenWindow(kWindowCentredDialog, 0, 0, kDialogWidth, kDialogHeight, caption, kNoEvent);
    return dialog;
}

void AddDialogButton(int16_t x, const char* caption, int16_t code) {
    AddPushButton(dialog, kButtonDefault, x, 100, 75, 24, caption, code);
}

void AddNameBox(const char* caption, std::string_view text, int16_t code) {
    nameBox = AddInputBox(dialog, kCaptionAbove, kInputText, 25, 40, 365, 22, caption, text, 0, 0, 0, 1, code);
}

void ClearFailureLine() {
    const WindowRec& d = WindowTable[dialog];
    HidePointer();
    GfxSetFill(1, ToolkitColours.lightGrey);
    GfxBar(d.x + kFailureX, d.y + kFailureY, d.x + kFailureX + kFailureWidth, d.y + kFailureY + 15);
    ShowPointer();
}

// A line too wide for the dialog loses characters from its middle, so that
// both the file's name and the reason stay readable.
std::string Fitted(const std::string& line) {
    if (TextWidth(line) <= kFailureWidth) return line;
    for (size_t drop = 1; drop < line.size(); ++drop) {
        size_t start = (line.size() - drop) / 2;
        std::string shown = line.substr(0, start) + "..." + line.substr(start + drop);
        if (TextWidth(shown) <= kFailureWidth) return shown;
    }
    return "...";
}

void ShowFailure(const std::string& why) {
    const WindowRec& d = WindowTable[dialog];
    HidePointer();
    DrawText(static_cast<int16_t>(d.x + kFailureX), static_cast<int16_t>(d.y + kFailureY), Fitted(why),
             ToolkitColours.black);
    ShowPointer();
    FocusInputBox(nameBox);
}

void CloseFileDialog() {
    CloseDialog();
    dialog = nameBox = -1;
}

}  // namespace

void openSaveDialog() {
    int16_t code = quitRequested ? kCmdSaveOkThenQuit : kCmdSaveOk;
    quitRequested = false;
    OpenDialog("Save...");
    AddDialogButton(225, "Ok", code);
    // Without a name yet, one that a save can keep.
    bool untitled = EditorState.fileName.view() == kUntitled;
    AddNameBox("Save to file:", untitled ? std::string_view(kUntitledFile) : EditorState.fileName.view(), code);
    AddDialogButton(320, "Cancel", kCmdSaveCancel);
}

void openOpenDialog() {
    if (EditorState.modified) {
        int16_t answer = askToSave();
        if (answer == kCmdPromptCancel) return;
        if (answer == kCmdPromptYes) {
            openSaveDialog();
            openAfterSave = true;
            return;
        }
    }
    OpenDialog("Open...");
    AddDialogButton(225, "Ok", kCmdOpenOk);
    AddDialogButton(320, "Cancel", kCmdOpenCancel);
    AddNameBox("Open file:", EditorState.fileName, kCmdOpenOk);
}

void saveDialogOk(int16_t code) {
    if (dialog < 0) return;
    std::string name(InputBoxTable[nameBox].text.view());
    ClearFailureLine();
    if (name.empty()) return ShowFailure(kNoName);
    writeBackWorkTile();
    if (!SaveTileFile(name)) return ShowFailure(TileFileFailure());
    CloseFileDialog();
    SetInputText(MainWindow.fileNameBox, EditorState.fileName);
    if (code == kCmdSaveOkThenQuit) quitRequested = true;
    if (openAfterSave) {
        openAfterSave = false;
        openOpenDialog();
    }
}

void openDialogOk() {
    if (dialog < 0) return;
    std::string name(InputBoxTable[nameBox].text.view());
    ClearFailureLine();
    if (name.empty()) return ShowFailure(kNoName);
    if (!LoadTileFile(name)) return ShowFailure(TileFileFailure());
    EditorState.modified = false;
    resetHistory();
    CloseFileDialog();
    RefreshColourBoxes(kLeftSide);
    RefreshColourBoxes(kRightSide);
    selectTile(0, false);
    SetInputText(MainWindow.fileNameBox, EditorState.fileName);
}

void cancelFileDialog() {
    openAfterSave = false;
    if (dialog >= 0) CloseFileDialog();
}

void quitWithPrompt() {
    quitRequested = true;
    if (!EditorState.modified) return;
    int16_t answer = askToSave();
    if (answer == kCmdPromptYes) openSaveDialog();
    if (answer == kCmdPromptCancel) quitRequested = false;
}

int16_t askToSave() {
    int16_t prompt = OpenWindow(kWindowCentredDialog, 0, 0, kDialogWidth, kDialogHeight, "Arrrrrgggh!!!!", kNoEvent);
    const WindowRec& d = WindowTable[prompt];
    HidePointer();
    DrawText(static_cast<int16_t>(d.x + 40), static_cast<int16_t>(d.y + 40), "Tile file changed, save?",
             ToolkitColours.darkBlue);
    ShowPointer();
    for (auto [x, caption, code] : {std::tuple{130, "Yes", kCmdPromptYes}, {225, "No", kCmdPromptNo},
                                    {320, "Cancel", kCmdPromptCancel}})
        AddPushButton(prompt, kButtonDefault, static_cast<int16_t>(x), 100, 75, 24, caption, code);

    // The prompt waits for its own answer; only its buttons can respond.
    do {
        PollEvent();
        int16_t key = TakeKey();
        if (key == 'y' || key == 'Y') EventCode = kCmdPromptYes;
        if (key == 'n' || key == 'N') EventCode = kCmdPromptNo;
    } while (EventCode != kCmdPromptYes && EventCode != kCmdPromptNo && EventCode != kCmdPromptCancel);
    int16_t answer = EventCode;
    CloseDialog();
    return answer;
}
