#pragma once

// Stand-in for FormatNumber of platform/RegionalSettings.h until that lands on main; deleted
// then.
#include <string>

#include "platform/RegionalSettings.h"

namespace corvane {

// value with a fixed count of decimals, correctly rounded, the regional decimal separator, no
// grouping, no digit before the separator when the integer part is 0 and no sign on a value
// that rounds to zero.
std::string FormatNumber(const RegionalSettings& regional, double value, int decimals);

}  // namespace corvane
