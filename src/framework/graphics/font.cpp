/*
 * Scales an integer by a fraction, holding the product in 64 bits so that it cannot overflow.
 */
#include "framework/graphics/font.h"

#include <cstdlib>

namespace fw {

std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
    if (denominator == 0) return -1;
    const std::int64_t product = std::int64_t{number} * numerator;
    std::int64_t q = product / denominator;
    const std::int64_t r = product % denominator;
    // -11 * 3 / 2 gives -16 remainder -1; 2 >= 2, so the result is -17.
    if (std::llabs(r) * 2 >= std::llabs(denominator))
        q += ((product < 0) != (denominator < 0)) ? -1 : 1;
    return static_cast<std::int32_t>(q);
}

} // namespace fw
