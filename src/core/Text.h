#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace corvane {

// The shortest text that reads back as the same double (std::to_chars without a format);
// "nan" for every NaN whatever its sign.
std::string ShortestText(double value);
void AppendShortest(std::string& out, double value);

// value, finite, with decimals digits after the point (and no point for none) into out..end, as
// std::to_chars writes it in fixed format and printf's "%.*f" does; returns the end of the text.
// Room for 330 characters and the decimals is always enough.
char* WriteFixed(char* out, char* end, double value, int decimals);

// The text in double quotes with the escapes \" \\ \n \t \r.
std::string Quoted(std::string_view text);
void AppendQuoted(std::string& out, std::string_view text);

// A property name as session scripts write it: bare when non-empty with no blank, quote,
// backslash, tab, line break or carriage return; quoted otherwise.
std::string NameText(std::string_view name);
void AppendName(std::string& out, std::string_view name);

// Text as a terminal or a message may show it: control characters and bytes that are not UTF-8
// are written \xNN, so that junk read from a file cannot drive the terminal.
std::string TerminalText(std::string_view text);

// A piece of a file, a path or a command as a message quotes it: TerminalText of its first 80
// bytes, followed for a longer one by its whole length ("... (N bytes)"), so that no input can
// flood a message or put control codes into it.
std::string InputExcerpt(std::string_view text);

// Letter case of the ASCII letters only: names and keywords are ASCII, and the result must not
// depend on the locale of the process the link runs in.
std::string LowerAscii(std::string text);
std::string UpperAscii(std::string text);

namespace text_detail {

constexpr char LowerChar(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether a and b, of the same size, are alike: a word of bytes at a time is compared as it is,
// the last word overlapping those before, and only a word that differs goes to alike(from, to),
// which decides for the bytes from `from` to `to` (for a text under four bytes, all of them).
// In line, with no call into the C library: the link, the server and the tool compare names and
// tags in every call, and for a few words of bytes a call costs more than the comparing does.
template <typename Alike>
bool SameSizeAlike(std::string_view a, std::string_view b, Alike&& alike) {
  const std::size_t n = a.size();
  const auto inWords = [&](auto word) {
    constexpr std::size_t kBytes = sizeof word;
    const auto same = [&](std::size_t from) {
      decltype(word) x;
      decltype(word) y;
      std::memcpy(&x, a.data() + from, kBytes);
      std::memcpy(&y, b.data() + from, kBytes);
      return x == y || alike(from, from + kBytes);
    };
    for (std::size_t i = 0; i + kBytes < n; i += kBytes) {
      if (!same(i)) return false;
    }
    return same(n - kBytes);
  };
  if (n >= 8) return inWords(std::uint64_t{});
  if (n >= 4) return inWords(std::uint32_t{});
  return alike(0, n);
}

}  // namespace text_detail

// Whether a and b hold the same bytes.
inline bool EqualBytes(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return text_detail::SameSizeAlike(a, b, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  });
}

// Whether a and b are the same text but for the letter case of ASCII letters. Names mostly come
// in the case they are listed in, so only a word of bytes that differs is compared letter by
// letter.
inline bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return text_detail::SameSizeAlike(a, b, [&](std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to; ++i) {
      if (a[i] != b[i] && text_detail::LowerChar(a[i]) != text_detail::LowerChar(b[i])) {
        return false;
      }
    }
    return true;
  });
}

// "0x" and eight upper-case hex digits, as HRESULTs are written.
std::string HResultText(std::int32_t hr);

}  // namespace corvane
