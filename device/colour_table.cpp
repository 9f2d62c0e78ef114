// The VGA colour table as the adapter presents it: a read index port, a write
// index port and a data port whose index advances after every third access.
#include "backend.h"

namespace {

struct DacPorts {
    int index;      // entry reached by the next data access
    int component;  // 0 red, 1 green, 2 blue
};

DacPorts ports;
bool retraceBit;

void Advance() {
    if (++ports.component == 3) {
        ports.component = 0;
        ports.index = (ports.index + 1) & 0xFF;
    }
}

}  // namespace

void PortOut(uint16_t port, uint8_t value) {
    switch (port) {
    case kDacWriteIndexPort:
    case kDacReadIndexPort:
        ports = {value, 0};
        break;
    case kDacDataPort:
        gDevice.dac[ports.index][ports.component] = value & 0x3F;
        MarkScreenChanged();
        Advance();
        break;
    default:
        break;
    }
}

uint8_t PortIn(uint16_t port) {
    if (port == kDacDataPort) {
        uint8_t v = gDevice.dac[ports.index][ports.component];
        Advance();
        return v;
    }
    if (port == kInputStatusPort) {
        // No real beam here: the bit toggles on every read, so a wait for the
        // retrace ends after a couple of reads.
        retraceBit = !retraceBit;
        return retraceBit ? 0x08 : 0x00;
    }
    return 0xFF;
}

void DacWrite(int index, int r, int g, int b) {
    PortOut(kDacWriteIndexPort, static_cast<uint8_t>(index));
    PortOut(kDacDataPort, static_cast<uint8_t>(r));
    PortOut(kDacDataPort, static_cast<uint8_t>(g));
    PortOut(kDacDataPort, static_cast<uint8_t>(b));
}

void DacRead(int index, int& r, int& g, int& b) {
    PortOut(kDacReadIndexPort, static_cast<uint8_t>(index));
    r = PortIn(kDacDataPort);
    g = PortIn(kDacDataPort);
    b = PortIn(kDacDataPort);
}

void WaitRetrace() {
    while (PortIn(kInputStatusPort) & 0x08) {
    }
    while (!(PortIn(kInputStatusPort) & 0x08)) {
    }
}
