// The mouse driver: host pointer positions become driver coordinates (x in
// quarter pixels), clamped to the ranges the program has set.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "backend.h"

namespace {

struct MouseDriver {
    bool present;
    int x, y;
    int minX, maxX, minY, maxY;
};

MouseDriver driver;

void Clamp() {
    driver.x = std::clamp(driver.x, driver.minX, std::max(driver.minX, driver.maxX));
    driver.y = std::clamp(driver.y, driver.minY, std::max(driver.minY, driver.maxY));
}

}  // namespace

bool MouseReset() {
    const char* setting = std::getenv("TESSARY_MOUSE");
    driver.present = !(setting && std::strcmp(setting, "none") == 0);
    // A reset centres the pointer on the default 640x200 range of a driver.
    driver.minX = 0;
    driver.maxX = kScreenWidth - 1;
    driver.minY = 0;
    driver.maxY = 199;
    driver.x = kScreenWidth / 2;
    driver.y = 100;
    return driver.present;
}

void MouseRead(int& x, int& y, int& buttons) {
    if (!driver.present) {
        x = driver.x;
        y = driver.y;
        buttons = 0;
        return;
    }
    driver.x = gDevice.hostX * 4;
    driver.y = gDevice.hostY;
    Clamp();
    x = driver.x;
    y = driver.y;
    buttons = gDevice.hostButtons & 3;
}

void MouseSetXRange(int minimum, int maximum) {
    driver.minX = std::min(minimum, maximum);
    driver.maxX = std::max(minimum, maximum);
    Clamp();
}

void MouseSetYRange(int minimum, int maximum) {
    driver.minY = std::min(minimum, maximum);
    driver.maxY = std::max(minimum, maximum);
    Clamp();
}

// The host reports absolute positions, so the ratio has nothing to scale.
void MouseSetRatio(int, int) {}
