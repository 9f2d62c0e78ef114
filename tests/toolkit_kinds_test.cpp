// The toolkit's kinds and styles are types of their own: a raw number is
// neither compared with one nor passed as one, and the records keep their
// 16-bit fields.
#include <concepts>

#include "toolkit/toolkit.h"

namespace {

template <typename T>
concept TakesRawNumbers = std::convertible_to<int, T> || requires(T v) { v == 1; };

template <typename T>
constexpr bool kOwnType = !TakesRawNumbers<T> && sizeof(T) == sizeof(int16_t);

static_assert(kOwnType<WindowKind>);
static_assert(kOwnType<ButtonStyle>);
static_assert(kOwnType<CaptionStyle>);
static_assert(kOwnType<InputKind>);
static_assert(kOwnType<ClickStyle>);
static_assert(kOwnType<ControlKind>);
static_assert(TakesRawNumbers<int16_t>, "the check itself sees a raw number");

}  // namespace
