#pragma once

#include <array>
#include <cstdint>

namespace vantelor {

// NearestGreyIndex for every sum red + green + blue (0 to 765), for the conversion loops.
const std::array<std::uint8_t, 766>& GreyIndexBySum();

}  // namespace vantelor
