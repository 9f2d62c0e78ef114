// pixdump's range numbers: any text parses exactly when the README's rule
// accepts it, to the same value, and a refused text leaves the value alone.
// Every value also reads back from its decimal and its '$' form.
#include <cstdio>
#include <string>

#include "check.h"
#include "numbers.h"
#include "range_numbers.h"

namespace {

void ExpectParses(const std::string& text, int expected) {
    int16_t value = 0;
    FUZZ_CHECK(ParseRangeNumber(text, value) && value == expected, "\"%s\" should give %d", text.c_str(), expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    constexpr int16_t kUntouched = 12345;
    int16_t value = kUntouched;
    bool parsed = ParseRangeNumber(text, value);
    std::optional<int> expected = ReferenceRangeNumber(text);
    FUZZ_CHECK(parsed == expected.has_value(), "parsed %d, the rule says %d (\"%.*s\")", parsed,
               expected.has_value(), static_cast<int>(size), text.data());
    if (!parsed) {
        FUZZ_CHECK(value == kUntouched, "a refused text changed the value to %d", value);
        return 0;
    }
    FUZZ_CHECK(value == *expected, "gave %d, the rule says %d", value, *expected);
    char hex[16];
    std::snprintf(hex, sizeof hex, "%s$%X", value < 0 ? "-" : "", value < 0 ? -value : value);
    ExpectParses(std::to_string(value), value);
    ExpectParses(hex, value);
    if (value != -32768) ExpectParses("  +" + std::to_string(value < 0 ? -value : value), value < 0 ? -value : value);
    return 0;
}
