#pragma once

#include <string>
#include <vector>

namespace corvane::host {

// One token of a session script or scripted-server line.
struct Token {
  enum class Kind {
    Bare,      // text with no blank and no quote
    Quoted,    // a quoted string, escapes resolved
    KeyQuoted  // key="quoted string": key holds the text before '=', text the string
  };
  Kind kind = Kind::Bare;
  std::string key;
  std::string text;
};

// Splits one line into tokens. Returns false with a description in error for a malformed
// line (an unknown escape, a missing closing quote, a quote inside bare text). A line that is
// empty or whose first non-blank character is '#' gives no tokens.
bool LexLine(const std::string& line, std::vector<Token>& tokens, std::string& error);

}  // namespace corvane::host
