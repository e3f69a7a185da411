#pragma once

#include <cstdint>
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
bool EqualIgnoringCase(std::string_view a, std::string_view b);

// "0x" and eight upper-case hex digits, as HRESULTs are written.
std::string HResultText(std::int32_t hr);

}  // namespace corvane
