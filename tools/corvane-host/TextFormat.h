#pragma once

#include <string>

namespace corvane::host {

// A string in double quotes with the escapes \" \\ \n \t \r.
std::string Quote(const std::string& text);
// A property name as printed: bare when non-empty with no blank, quote, backslash, tab, line
// break or carriage return; quoted otherwise.
std::string NameText(const std::string& name);
// The shortest text that reads back as the same double (std::to_chars without a format);
// "nan" for every NaN whatever its sign.
std::string NumberText(double value);

}  // namespace corvane::host
