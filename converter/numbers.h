// Range numbers as typed on the command line.
#pragma once

#include <cstdint>
#include <string_view>

// Leading blanks, an optional sign, then decimal digits or '$' and hex
// digits, and nothing after. False (value untouched) when the text does not
// have that form or the value lies outside -32768..32767.
bool ParseRangeNumber(std::string_view text, int16_t& value);
