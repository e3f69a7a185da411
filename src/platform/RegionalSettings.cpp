#include "platform/RegionalSettings.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <system_error>

#include "core/Calendar.h"
#include "core/RuntimeError.h"
#include "core/Text.h"

namespace corvane {

namespace {

constexpr int kMaxDecimals = 99;

constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Consumes a run of digits at pos; returns how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& pos) {
  const std::size_t start = pos;
  while (pos < text.size() && IsDigit(text[pos])) ++pos;
  return pos - start;
}

int DigitsValue(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

CalendarDate FromYearMonthDay(std::chrono::year_month_day date) {
  return CalendarDate{static_cast<int>(date.year()), static_cast<int>(unsigned{date.month()}),
                      static_cast<int>(unsigned{date.day()})};
}

// A real date of year 1 or later (the days of the month as the calendar has them).
std::optional<CalendarDate> CheckedDate(int year, int month, int day) {
  if (year < 1 || month < 1 || day < 1) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;
  return FromYearMonthDay(date);
}

bool AllDigits(std::string_view text) {
  for (char c : text) {
    if (!IsDigit(c)) return false;
  }
  return !text.empty();
}

// "d mmm yyyy" / "dd mmm yyyy", the parts parted by runs of blanks or hyphens.
std::optional<CalendarDate> ReadDayMonthYear(std::string_view text) {
  const auto isSeparator = [](char c) { return c == ' ' || c == '-'; };
  std::size_t pos = 0;
  const std::size_t dayDigits = SkipDigits(text, pos);
  if (dayDigits < 1 || dayDigits > 2) return std::nullopt;
  const int day = DigitsValue(text.substr(0, dayDigits));

  const std::size_t afterDay = pos;
  while (pos < text.size() && isSeparator(text[pos])) ++pos;
  if (pos == afterDay) return std::nullopt;

  const std::size_t monthStart = pos;
  while (pos < text.size() && !isSeparator(text[pos])) ++pos;
  const std::string_view monthText = text.substr(monthStart, pos - monthStart);
  int month = 0;
  for (std::size_t m = 0; m < kMonthNames.size(); ++m) {
    if (EqualIgnoringCase(monthText, kMonthNames[m]) ||
        EqualIgnoringCase(monthText, kMonthNames[m].substr(0, 3))) {
      month = static_cast<int>(m) + 1;
      break;
    }
  }
  if (month == 0) return std::nullopt;

  const std::size_t afterMonth = pos;
  while (pos < text.size() && isSeparator(text[pos])) ++pos;
  if (pos == afterMonth) return std::nullopt;

  const std::string_view year = text.substr(pos);
  if (year.size() != 4 || !AllDigits(year)) return std::nullopt;
  return CheckedDate(DigitsValue(year), month, day);
}

}  // namespace

std::string PortableRegionalSettings::DecimalSeparator() const {
  return ".";
}

int PortableRegionalSettings::DefaultDecimals() const {
  return 2;
}

double PortableRegionalSettings::ReadNumber(const std::string& text) const {
  const std::string_view number = TrimBlanks(text);
  std::size_t pos = 0;
  bool negative = false;
  if (pos < number.size() && (number[pos] == '+' || number[pos] == '-')) {
    negative = number[pos] == '-';
    ++pos;
  }
  const std::size_t mantissaStart = pos;
  const std::size_t integerDigits = SkipDigits(number, pos);
  std::size_t fractionDigits = 0;
  if (pos < number.size() && number[pos] == '.') {
    ++pos;
    fractionDigits = SkipDigits(number, pos);
  }
  if (integerDigits + fractionDigits == 0) Raise(kErrorTypeMismatch);
  const std::size_t mantissaEnd = pos;

  // Decimal exponent of the leading nonzero digit, to tell an overflow from an underflow.
  long exponent = 0;
  if (pos < number.size() && (number[pos] == 'e' || number[pos] == 'E')) {
    ++pos;
    bool negativeExponent = false;
    if (pos < number.size() && (number[pos] == '+' || number[pos] == '-')) {
      negativeExponent = number[pos] == '-';
      ++pos;
    }
    const std::size_t exponentStart = pos;
    if (SkipDigits(number, pos) == 0) Raise(kErrorTypeMismatch);
    for (std::size_t i = exponentStart; i < pos && exponent < 100000; ++i) {
      exponent = exponent * 10 + (number[i] - '0');
    }
    if (negativeExponent) exponent = -exponent;
  }
  if (pos != number.size()) Raise(kErrorTypeMismatch);

  // The syntax is checked; the conversion starts at the first digit or point (no sign).
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(number.data() + mantissaStart, number.data() + number.size(), value);
  if (error == std::errc::result_out_of_range) {
    long leading = 0;  // position of the leading nonzero digit relative to the point
    const std::string_view mantissa = number.substr(mantissaStart, mantissaEnd - mantissaStart);
    const std::size_t point = integerDigits;
    for (std::size_t i = 0; i < mantissa.size(); ++i) {
      if (mantissa[i] != '.' && mantissa[i] != '0') {
        leading = i < point ? static_cast<long>(point - i) : -static_cast<long>(i - point) + 1;
        break;
      }
    }
    if (leading + exponent > 0) Raise(kErrorOverflow);
    value = 0.0;  // too small for a double: underflows to zero
  } else if (error != std::errc() || end != number.data() + number.size()) {
    Raise(kErrorTypeMismatch);
  }
  return negative ? -value : value;
}

std::optional<CalendarDate> PortableRegionalSettings::ReadDate(const std::string& text) const {
  const std::string_view date = TrimBlanks(text);
  if (const auto iso = ReadIsoDate(date)) return FromYearMonthDay(*iso);
  return ReadDayMonthYear(date);
}

std::string PortableRegionalSettings::MonthAbbreviation(int month) const {
  if (month < 1 || month > 12) return {};
  return std::string(kMonthNames[static_cast<std::size_t>(month - 1)].substr(0, 3));
}

void AppendNumber(std::string& text, const RegionalSettings& regional, double value, int decimals) {
  if (std::isnan(value)) {
    text += "nan";
    return;
  }
  if (std::isinf(value)) {
    text += value < 0 ? "-inf" : "inf";
    return;
  }
  if (decimals < 0) decimals = regional.DefaultDecimals();
  if (decimals < 0) decimals = 0;
  if (decimals > kMaxDecimals) decimals = kMaxDecimals;

  // The largest double has 309 integer digits; add the sign, the point and the decimals. Only
  // the characters written are read, so the buffer is not cleared.
  char buffer[320 + kMaxDecimals];
  char* end = WriteFixed(buffer, buffer + sizeof buffer, value, decimals);
  std::string_view digits(buffer, static_cast<std::size_t>(end - buffer));

  bool negative = false;
  if (!digits.empty() && digits.front() == '-') {
    negative = true;
    digits.remove_prefix(1);
  }
  // Fixed text has exactly decimals digits after the point, and no point without decimals.
  const std::size_t point = decimals == 0 ? std::string_view::npos
                                          : digits.size() - static_cast<std::size_t>(decimals) - 1;
  std::string_view integerPart = digits.substr(0, point);
  const std::string_view fractionPart =
      point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);

  bool zero = true;
  for (char c : digits) {
    if (c != '0' && c != '.') zero = false;
  }
  if (zero) negative = false;
  if (integerPart == "0" && !fractionPart.empty()) integerPart = {};

  if (negative) text += '-';
  text += integerPart;
  if (!fractionPart.empty()) {
    text += regional.DecimalSeparator();
    text += fractionPart;
  }
}

std::string FormatNumber(const RegionalSettings& regional, double value, int decimals) {
  std::string text;
  AppendNumber(text, regional, value, decimals);
  return text;
}

}  // namespace corvane
