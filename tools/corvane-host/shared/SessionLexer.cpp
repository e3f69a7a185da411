#include "corvane-host/shared/SessionLexer.h"

#include "core/Text.h"

namespace corvane::host {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

// Reads a quoted string starting at line[pos] == '"'; pos ends after the closing quote.
bool ReadQuoted(const std::string& line, std::size_t& pos, std::string& text, std::string& error) {
  ++pos;
  while (pos < line.size()) {
    const char c = line[pos++];
    if (c == '"') return true;
    if (c != '\\') {
      text += c;
      continue;
    }
    if (pos >= line.size()) break;
    switch (const char escaped = line[pos++]) {
      case '"':
      case '\\':
        text += escaped;
        break;
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      default:
        error = std::string("unknown escape \\") + escaped + " in a quoted string";
        return false;
    }
  }
  error = "missing closing quote";
  return false;
}

}  // namespace

bool LexLine(const std::string& line, std::vector<Token>& tokens, std::string& error) {
  tokens.clear();
  std::size_t pos = 0;
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos == line.size() || line[pos] == '#') return true;

  while (pos < line.size()) {
    if (IsBlank(line[pos])) {
      ++pos;
      continue;
    }
    Token token;
    if (line[pos] == '"') {
      token.kind = Token::Kind::Quoted;
      if (!ReadQuoted(line, pos, token.text, error)) return false;
    } else {
      const std::size_t start = pos;
      while (pos < line.size() && !IsBlank(line[pos]) && line[pos] != '"') ++pos;
      token.text = line.substr(start, pos - start);
      if (pos < line.size() && line[pos] == '"') {
        if (token.text.empty() || token.text.back() != '=') {
          error = "a quote inside bare text \"" + InputExcerpt(token.text) + "\"";
          return false;
        }
        token.kind = Token::Kind::KeyQuoted;
        token.key = token.text.substr(0, token.text.size() - 1);
        token.text.clear();
        if (!ReadQuoted(line, pos, token.text, error)) return false;
      }
    }
    if (pos < line.size() && !IsBlank(line[pos])) {
      error = "no blank after a quoted string";
      return false;
    }
    tokens.push_back(std::move(token));
  }
  return true;
}

}  // namespace corvane::host
