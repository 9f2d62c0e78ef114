// Placeholder until the SDL2 window backend lands: no display.
#include "backend.h"

namespace {
class NoWindow final : public Backend {
public:
    bool Open() override { return false; }
    void Close() override {}
    void Pump(bool) override {}
};
NoWindow window;
}  // namespace

Backend& WindowBackend() { return window; }
