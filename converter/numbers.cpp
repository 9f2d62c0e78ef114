/*
 * Turns one typed range number into a 16-bit value in a single pass: blanks, sign, base mark,
 * digits. The result is stored after every check has passed, so a refused text leaves the caller's
 * variable alone.
 */
#include "numbers.h"

namespace {

int DigitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') v = c - 'A' + 10;
    return v;
}

}  // namespace

bool ParseRangeNumber(std::string_view text, int16_t& value) {
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    }
    // Refuses blank text, a lone sign and a lone '$', which would otherwise count as 0.
    if (i == text.size()) return false;
    // Saturates just past the largest magnitude, so long runs of digits
    // cannot overflow and still count as out of range.
    long magnitude = 0;
    for (; i < text.size(); ++i) {
        int d = DigitValue(text[i], base);
        if (d < 0) return false;
        magnitude = magnitude * base + d;
        if (magnitude > 32768) magnitude = 32769;
    }
    long signedValue = negative ? -magnitude : magnitude;
    // The limits differ by one: -$8000 is accepted as -32768, while $8000 is refused.
    if (signedValue < -32768 || signedValue > 32767) return false;
    value = static_cast<int16_t>(signedValue);
    return true;
}
