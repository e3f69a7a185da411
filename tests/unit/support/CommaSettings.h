#pragma once

#include <string>

#include "platform/RegionalSettings.h"

namespace corvane::testing {

// Regional settings of a locale with a comma separator and three default decimals.
class CommaSettings : public PortableRegionalSettings {
 public:
  std::string DecimalSeparator() const override { return ","; }
  int DefaultDecimals() const override { return 3; }
};

}  // namespace corvane::testing
