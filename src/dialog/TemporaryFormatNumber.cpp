#include "dialog/TemporaryFormatNumber.h"

#include <charconv>
#include <cmath>

namespace corvane {

std::string FormatNumber(const RegionalSettings& regional, double value, int decimals) {
  if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
  char buffer[400];
  const auto done =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  std::string text(buffer, done.ptr);
  bool negative = !text.empty() && text[0] == '-';
  if (negative) text.erase(0, 1);
  if (text.find_first_not_of("0.") == std::string::npos) negative = false;
  const auto point = text.find('.');
  if (point != std::string::npos) {
    if (point == 1 && text[0] == '0') text.erase(0, 1);
    const auto at = text.find('.');
    text.replace(at, 1, regional.DecimalSeparator());
  }
  return negative ? "-" + text : text;
}

}  // namespace corvane
