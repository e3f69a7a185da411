#include "core/Text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace corvane {

namespace {

char UpperChar(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// value with decimals fixed digits, as std::to_chars writes it, for the common case of a
// modest value and few decimals; nullptr when that case does not apply or the value lies too
// close to a tie, and std::to_chars must decide from the full decimal expansion.
//
// Below 2^52 the rounded product p = |value| * 10^decimals is a multiple of its unit in the last
// place, which divides one half, and lies within half a unit of the exact product. So unless p
// is an integer plus exactly one half, the exact product lies on the same side of that half and
// rounds to the same integer.
char* WriteFixedExactly(char* out, double value, int decimals) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
  static constexpr double kScaledLimit = 4503599627370496.0;  // 2^52
  if (decimals > 9) return nullptr;
  const double scale = kPowersOfTen[decimals];
  const double p = std::fabs(value) * scale;
  if (!(p < kScaledLimit)) return nullptr;
  const double below = std::floor(p);
  const double fraction = p - below;  // exact
  if (fraction == 0.5) return nullptr;
  auto scaled = static_cast<std::uint64_t>(below);
  if (fraction > 0.5) ++scaled;

  if (std::signbit(value)) *out++ = '-';
  // The whole part by a division of doubles (scaled, at most 2^52, is one exactly), put right
  // where the quotient rounded up to the next whole number or fell short of it: an integer
  // division is slow on many processors.
  const auto unit = static_cast<std::uint64_t>(scale);
  auto whole = static_cast<std::uint64_t>(static_cast<double>(scaled) / scale);
  if (whole * unit > scaled) {
    --whole;
  } else if (scaled - whole * unit >= unit) {
    ++whole;
  }
  out = std::to_chars(out, out + 20, whole).ptr;
  if (decimals > 0) {
    *out++ = '.';
    std::uint64_t rest = scaled - whole * unit;
    for (int i = decimals - 1; i >= 0; --i) {
      out[i] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    }
    out += decimals;
  }
  return out;
}

}  // namespace

char* WriteFixed(char* out, char* end, double value, int decimals) {
  if (char* written = WriteFixedExactly(out, value, decimals)) return written;
  return std::to_chars(out, end, value, std::chars_format::fixed, decimals).ptr;
}

void AppendShortest(std::string& out, double value) {
  if (std::isnan(value)) {
    out += "nan";
    return;
  }
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

std::string ShortestText(double value) {
  std::string text;
  AppendShortest(text, value);
  return text;
}

void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  out += '"';
}

std::string Quoted(std::string_view text) {
  std::string quoted;
  AppendQuoted(quoted, text);
  return quoted;
}

void AppendName(std::string& out, std::string_view name) {
  if (!name.empty() && name.find_first_of(" \"\\\t\n\r") == std::string_view::npos) {
    out += name;
  } else {
    AppendQuoted(out, name);
  }
}

std::string NameText(std::string_view name) {
  std::string text;
  AppendName(text, name);
  return text;
}

namespace {

// The length of the UTF-8 sequence at text[i], or 0 when none starts there.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) return 0;
  for (std::size_t k = i + 2; k < i + length; ++k) {
    if (byte(k) < 0x80 || byte(k) > 0xBF) return 0;
  }
  return length;
}

}  // namespace

std::string TerminalText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += text[i++];
      continue;
    }
    if (const std::size_t length = c >= 0x80 ? Utf8Length(text, i) : 0; length > 0) {
      out += text.substr(i, length);
      i += length;
      continue;
    }
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
    out += escaped;
    ++i;
  }
  return out;
}

std::string InputExcerpt(std::string_view text) {
  constexpr std::size_t kShown = 80;
  if (text.size() <= kShown) return TerminalText(text);
  return TerminalText(text.substr(0, kShown)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string LowerAscii(std::string text) {
  for (char& c : text) c = text_detail::LowerChar(c);
  return text;
}

std::string UpperAscii(std::string text) {
  for (char& c : text) c = UpperChar(c);
  return text;
}

std::string HResultText(std::int32_t hr) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  auto bits = static_cast<std::uint32_t>(hr);
  std::string text = "0x00000000";
  for (std::size_t i = text.size(); i > 2; --i, bits >>= 4) text[i - 1] = kDigits[bits & 0xF];
  return text;
}

}  // namespace corvane
