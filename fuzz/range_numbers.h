// pixdump's range numbers as the README describes them, written without the
// converter's code: leading blanks, an optional sign, then decimal digits or
// '$' and hexadecimal digits, nothing after, from -32768 to 32767.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

inline std::optional<int> ReferenceRangeNumber(std::string_view text) {
    size_t i = text.find_first_not_of(" \t");
    if (i == std::string_view::npos) return std::nullopt;
    int sign = 1;
    if (text[i] == '+' || text[i] == '-') sign = text[i++] == '-' ? -1 : 1;
    int base = 10;
    if (i < text.size() && text[i] == '$') base = 16, ++i;
    if (i == text.size()) return std::nullopt;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0'
                    : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                         : -1;
        if (digit < 0) return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > 1'000'000) magnitude = 1'000'000;  // far out of range either way
    }
    int64_t value = sign * magnitude;
    if (value < -32768 || value > 32767) return std::nullopt;
    return static_cast<int>(value);
}
