#include "corvane-host/replay/SessionScript.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <set>
#include <vector>

#include "core/Text.h"
#include "corvane-host/shared/SessionLexer.h"

namespace corvane::host {

namespace {

[[noreturn]] void Malformed(const std::string& what) {
  throw MalformedLine{what};
}

std::int16_t ReadInteger(const std::string& key, const std::string& text) {
  std::size_t i = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
  if (i == text.size())
    Malformed(key + "= needs a decimal integer, not \"" + InputExcerpt(text) + "\"");
  for (std::size_t k = i; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') {
      Malformed(key + "= needs a decimal integer, not \"" + InputExcerpt(text) + "\"");
    }
  }
  std::string digits = text.substr(i);
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
  const long long magnitude = digits.size() > 6 ? 9999999 : std::stoll(digits);
  const long long value = text[0] == '-' ? -magnitude : magnitude;
  if (value < -32768 || value > 32767)
    Malformed(key + "= " + InputExcerpt(text) + " is outside -32768..32767");
  return static_cast<std::int16_t>(value);
}

double ReadNumber(const std::string& key, const std::string& text) {
  if (text.empty()) Malformed(key + "= needs a number");
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size())
    Malformed(key + "= needs a number, not \"" + InputExcerpt(text) + "\"");
  return value;
}

Call::Verb VerbOf(const std::string& word) {
  if (word == "getnum") return Call::Verb::GetNum;
  if (word == "setnum") return Call::Verb::SetNum;
  if (word == "getstr") return Call::Verb::GetStr;
  if (word == "setstr") return Call::Verb::SetStr;
  if (word == "dialog") return Call::Verb::Dialog;
  Malformed("unknown verb \"" + InputExcerpt(word) + "\"");
}

}  // namespace

std::optional<Call> ParseCall(const std::string& line) {
  std::vector<Token> tokens;
  std::string error;
  if (!LexLine(line, tokens, error)) Malformed(error);
  if (tokens.empty()) return std::nullopt;

  if (tokens[0].kind != Token::Kind::Bare) Malformed("a line must begin with a verb");
  Call call;
  call.verbText = tokens[0].text;
  call.verb = VerbOf(call.verbText);
  if (call.verb == Call::Verb::Dialog) {
    if (tokens.size() > 1) Malformed("dialog takes no property name and no arguments");
    return call;
  }
  if (tokens.size() < 2 || tokens[1].kind == Token::Kind::KeyQuoted) {
    Malformed(call.verbText + " needs a property name");
  }
  call.name = tokens[1].text;

  const bool numberVerb = call.verb == Call::Verb::GetNum || call.verb == Call::Verb::SetNum;
  const bool getVerb = call.verb == Call::Verb::GetNum || call.verb == Call::Verb::GetStr;
  const std::string datumKey = getVerb ? "result" : "value";
  std::set<std::string> seen;
  for (std::size_t i = 2; i < tokens.size(); ++i) {
    const Token& token = tokens[i];
    std::string key;
    std::string text;
    if (token.kind == Token::Kind::KeyQuoted) {
      key = token.key;
      text = token.text;
    } else if (token.kind == Token::Kind::Bare && token.text.find('=') != std::string::npos) {
      key = token.text.substr(0, token.text.find('='));
      text = token.text.substr(token.text.find('=') + 1);
    } else {
      Malformed("expected a keyword argument, not " +
                (token.kind == Token::Kind::Quoted ? "a quoted string"
                                                   : "\"" + InputExcerpt(token.text) + "\""));
    }
    if (key != "num" && key != "idnum" && key != datumKey) {
      Malformed("unknown key \"" + InputExcerpt(key) + "\" for " + call.verbText);
    }
    if (!seen.insert(key).second) Malformed("repeated key \"" + InputExcerpt(key) + "\"");
    const bool quoted = token.kind == Token::Kind::KeyQuoted;
    if (key == datumKey && !numberVerb) {
      if (!quoted) Malformed(key + "= of " + call.verbText + " needs a quoted string");
      call.text = text;
      continue;
    }
    if (quoted) Malformed(key + "= needs a number, not a quoted string");
    if (key == "num") {
      call.num = ReadInteger(key, text);
    } else if (key == "idnum") {
      call.idnum = ReadInteger(key, text);
    } else {
      call.number = ReadNumber(key, text);
    }
  }
  return call;
}

}  // namespace corvane::host
