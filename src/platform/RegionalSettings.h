#pragma once

#include <optional>
#include <string>

namespace corvane {

struct CalendarDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
};

// Everything the link takes from the user's regional settings. It is the only place in the
// core that knows a decimal separator, a month name or a number syntax.
class RegionalSettings {
 public:
  virtual ~RegionalSettings() = default;

  virtual std::string DecimalSeparator() const = 0;
  virtual int DefaultDecimals() const = 0;
  // Reads a number as the system reads a server's answer: error 13 for text that is not a
  // number (the empty text included), error 6 for one beyond the double range.
  virtual double ReadNumber(const std::string& text) const = 0;
  // Reads a date; nullopt when the text is not a date.
  virtual std::optional<CalendarDate> ReadDate(const std::string& text) const = 0;
  // The abbreviated name of month 1..12 ("Jan" ... "Dec" in English).
  virtual std::string MonthAbbreviation(int month) const = 0;
};

// The defaults of a system without regional settings (the C locale).
class PortableRegionalSettings : public RegionalSettings {
 public:
  std::string DecimalSeparator() const override;
  int DefaultDecimals() const override;
  double ReadNumber(const std::string& text) const override;
  std::optional<CalendarDate> ReadDate(const std::string& text) const override;
  std::string MonthAbbreviation(int month) const override;
};

}  // namespace corvane
