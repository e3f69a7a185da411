#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace corvane::host {

// One call of a session script.
struct Call {
  enum class Verb { GetNum, SetNum, GetStr, SetStr, Dialog };
  Verb verb = Verb::GetNum;
  std::string verbText;
  std::string name;
  std::int16_t num = 0;
  std::int16_t idnum = 0;
  double number = 0.0;  // value= or result= of the number verbs
  std::string text;     // value= or result= of the string verbs
};

// Parses one line. Returns nullopt for a line with no call (empty or a comment); throws
// MalformedLine for a line that breaks the format.
std::optional<Call> ParseCall(const std::string& line);

struct MalformedLine {
  std::string what;
};

}  // namespace corvane::host
