#include "corvane-host/shared/ScriptedServer.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/Text.h"
#include "corvane-host/shared/SessionLexer.h"
#include "io/InputFile.h"

namespace corvane::host {

namespace {

[[noreturn]] void Malformed(const std::string& fileName, int line, const std::string& what) {
  throw std::runtime_error(fileName + ":" + std::to_string(line) + ": " + what);
}

std::int32_t ParseCode(const std::string& text, const std::string& fileName, int lineNo) {
  if (text.empty()) Malformed(fileName, lineNo, "empty code");
  std::size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  if (start == text.size())
    Malformed(fileName, lineNo, "code is not an integer: " + InputExcerpt(text));
  for (std::size_t i = start; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') {
      Malformed(fileName, lineNo, "code is not an integer: " + InputExcerpt(text));
    }
  }
  errno = 0;
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) {
    Malformed(fileName, lineNo, "code out of the 32-bit range: " + InputExcerpt(text));
  }
  return static_cast<std::int32_t>(value);
}

template <typename T>
T Take(std::deque<T>& queue) {
  T answer = queue.front();
  if (queue.size() > 1) queue.pop_front();
  return answer;
}

class ScriptedServer : public OpenServer {
 public:
  explicit ScriptedServer(std::shared_ptr<ServerScript> script) : script_(std::move(script)) {}

  std::int32_t DoCommand(const std::string& command) override {
    lastTag_.reset();
    const auto found = script_->commands.find(command);
    return found == script_->commands.end() ? 0 : Take(found->second);
  }
  void SetValue(const std::string& tag, std::int16_t) override { lastTag_ = tag; }
  void SetValue(const std::string& tag, double) override { lastTag_ = tag; }
  std::string GetValue(const std::string& tag) override {
    lastTag_ = tag;
    const auto found = script_->values.find(tag);
    return found == script_->values.end() ? "0" : Take(found->second);
  }
  std::int32_t GetLastError(const std::string&) override {
    if (!lastTag_) return 0;
    const auto found = script_->lastErrors.find(*lastTag_);
    lastTag_.reset();
    return found == script_->lastErrors.end() ? 0 : Take(found->second);
  }
  std::string GetErrorDescription(std::int32_t code) override {
    const auto found = script_->descriptions.find(code);
    return found == script_->descriptions.end() ? "error " + std::to_string(code)
                                                : Take(found->second);
  }

 private:
  std::shared_ptr<ServerScript> script_;
  // The tag of the last SetValue or GetValue, for the GetLastError that follows it.
  std::optional<std::string> lastTag_;
};

}  // namespace

ServerScript ParseServerScript(const std::string& text, const std::string& fileName) {
  ServerScript script;
  std::istringstream lines(text);
  std::string line;
  int lineNo = 0;
  while (std::getline(lines, line)) {
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<Token> tokens;
    std::string error;
    if (!LexLine(line, tokens, error)) Malformed(fileName, lineNo, error);
    if (tokens.empty()) continue;
    for (const Token& token : tokens) {
      if (token.kind == Token::Kind::KeyQuoted) {
        Malformed(fileName, lineNo,
                  "a keyword argument in a server directive: " + InputExcerpt(token.key));
      }
    }
    const std::string& directive = tokens[0].text;
    const auto expect = [&](std::size_t count) {
      if (tokens.size() != count) {
        Malformed(fileName, lineNo,
                  directive + " takes " + std::to_string(count - 1) + " arguments");
      }
    };
    if (directive == "get") {
      expect(3);
      script.values[tokens[1].text].push_back(tokens[2].text);
    } else if (directive == "do") {
      expect(3);
      script.commands[tokens[1].text].push_back(ParseCode(tokens[2].text, fileName, lineNo));
    } else if (directive == "lasterror") {
      expect(3);
      script.lastErrors[tokens[1].text].push_back(ParseCode(tokens[2].text, fileName, lineNo));
    } else if (directive == "describe") {
      expect(3);
      script.descriptions[ParseCode(tokens[1].text, fileName, lineNo)].push_back(tokens[2].text);
    } else if (directive == "refuse") {
      expect(1);
      script.refuse = true;
    } else {
      Malformed(fileName, lineNo, "unknown directive: " + InputExcerpt(directive));
    }
  }
  return script;
}

ScriptedServerFactory::ScriptedServerFactory(ServerScript script)
    : script_(std::make_shared<ServerScript>(std::move(script))) {}

std::unique_ptr<ScriptedServerFactory> ScriptedServerFactory::FromFile(const std::string& path) {
  const io::InputText file = io::ReadInputFile(path);
  if (!file.text) throw std::runtime_error(file.error);
  return std::make_unique<ScriptedServerFactory>(ParseServerScript(*file.text, path));
}

std::unique_ptr<OpenServer> ScriptedServerFactory::Create(const std::string&, const LinkSettings&) {
  if (script_->refuse) return nullptr;
  return std::make_unique<ScriptedServer>(script_);
}

}  // namespace corvane::host
