#include "corvane-host/shared/ScriptedServer.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "core/Text.h"
#include "corvane-host/shared/SessionLexer.h"
#include "corvane-host/shared/TextFormat.h"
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

// One line of a server script.
struct Directive {
  enum class Kind { Get, Do, LastError, Describe, Refuse };
  Kind kind = Kind::Refuse;
  std::string key;        // the tag or command of get, do and lasterror
  std::int32_t code = 0;  // the code of do and lasterror, the key of describe
  std::string text;       // the text of get and describe
};

// The directive of one line; nullopt for an empty line or a comment.
std::optional<Directive> ParseDirective(const std::string& text, const std::string& fileName,
                                        int lineNo) {
  std::string_view line = text;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::vector<Token> tokens;
  std::string error;
  if (!LexLine(std::string(line), tokens, error)) Malformed(fileName, lineNo, error);
  if (tokens.empty()) return std::nullopt;
  for (const Token& token : tokens) {
    if (token.kind == Token::Kind::KeyQuoted) {
      Malformed(fileName, lineNo,
                "a keyword argument in a server directive: " + InputExcerpt(token.key));
    }
  }
  const std::string& name = tokens[0].text;
  const auto expect = [&](std::size_t count) {
    if (tokens.size() != count) {
      Malformed(fileName, lineNo, name + " takes " + std::to_string(count - 1) + " arguments");
    }
  };
  Directive directive;
  if (name == "get") {
    expect(3);
    directive.kind = Directive::Kind::Get;
    directive.key = std::move(tokens[1].text);
    directive.text = std::move(tokens[2].text);
  } else if (name == "do" || name == "lasterror") {
    expect(3);
    directive.kind = name == "do" ? Directive::Kind::Do : Directive::Kind::LastError;
    directive.key = std::move(tokens[1].text);
    directive.code = ParseCode(tokens[2].text, fileName, lineNo);
  } else if (name == "describe") {
    expect(3);
    directive.kind = Directive::Kind::Describe;
    directive.code = ParseCode(tokens[1].text, fileName, lineNo);
    directive.text = std::move(tokens[2].text);
  } else if (name == "refuse") {
    expect(1);
  } else {
    Malformed(fileName, lineNo, "unknown directive: " + InputExcerpt(name));
  }
  return directive;
}

void Queue(ServerScript& script, Directive&& directive) {
  switch (directive.kind) {
    case Directive::Kind::Get:
      script.values[directive.key].push_back(std::move(directive.text));
      break;
    case Directive::Kind::Do:
      script.commands[directive.key].push_back(directive.code);
      break;
    case Directive::Kind::LastError:
      script.lastErrors[directive.key].push_back(directive.code);
      break;
    case Directive::Kind::Describe:
      script.descriptions[directive.code].push_back(std::move(directive.text));
      break;
    case Directive::Kind::Refuse:
      script.refuse = true;
      break;
  }
}

// The lines of path, or std::runtime_error saying why there are none.
std::unique_ptr<io::InputLines> OpenScript(const std::string& path) {
  std::string error;
  std::unique_ptr<io::InputLines> lines = io::InputLines::Open(path, error);
  if (!lines) throw std::runtime_error(error);
  return lines;
}

}  // namespace

// The answers of one script, shared by every server object created from it: the directives
// read and not yet taken, and the lines not yet read.
struct ScriptAnswers {
  ServerScript queued;
  std::unique_ptr<io::InputLines> lines;  // nullptr once the script is read to its end
  std::string fileName;
  // What each queue gave last, given again once the queue is empty and the script read.
  std::map<std::string, std::string> lastValues;
  std::map<std::string, std::int32_t> lastCommands;
  std::map<std::string, std::int32_t> lastErrors;
  std::map<std::int32_t, std::string> lastDescriptions;

  // The next answer for key: the first of its queue, else the next of its kind in the lines
  // not yet read (queueing the others on the way), else what it gave last, else fallback.
  template <typename Key, typename Answer>
  Answer Next(std::map<Key, std::deque<Answer>>& queues, std::map<Key, Answer>& last,
              const Key& key, const Answer& fallback) {
    for (;;) {
      const auto found = queues.find(key);
      if (found != queues.end() && !found->second.empty()) {
        Answer answer = std::move(found->second.front());
        found->second.pop_front();
        last[key] = answer;
        return answer;
      }
      if (!ReadDirective()) break;
    }
    const auto given = last.find(key);
    return given == last.end() ? fallback : given->second;
  }

  bool ReadDirective() {
    std::string line;
    while (lines && lines->Next(line)) {
      if (std::optional<Directive> directive =
              ParseDirective(line, fileName, static_cast<int>(lines->LineNumber()))) {
        Queue(queued, std::move(*directive));
        return true;
      }
    }
    lines.reset();
    return false;
  }
};

namespace {

class ScriptedServer : public OpenServer {
 public:
  explicit ScriptedServer(std::shared_ptr<ScriptAnswers> answers) : answers_(std::move(answers)) {}

  std::int32_t DoCommand(const std::string& command) override {
    lastTag_.reset();
    return answers_->Next(answers_->queued.commands, answers_->lastCommands, command, 0);
  }
  void SetValue(const std::string& tag, std::int16_t) override { lastTag_ = tag; }
  void SetValue(const std::string& tag, double) override { lastTag_ = tag; }
  std::string GetValue(const std::string& tag) override {
    lastTag_ = tag;
    return answers_->Next(answers_->queued.values, answers_->lastValues, tag, std::string("0"));
  }
  std::int32_t GetLastError(const std::string&) override {
    if (!lastTag_) return 0;
    const std::string tag = std::move(*lastTag_);
    lastTag_.reset();
    return answers_->Next(answers_->queued.lastErrors, answers_->lastErrors, tag, 0);
  }
  std::string GetErrorDescription(std::int32_t code) override {
    return answers_->Next(answers_->queued.descriptions, answers_->lastDescriptions, code,
                          "error " + std::to_string(code));
  }

 private:
  std::shared_ptr<ScriptAnswers> answers_;
  // The tag of the last SetValue or GetValue, for the GetLastError that follows it.
  std::optional<std::string> lastTag_;
};

}  // namespace

ServerScript ParseServerScript(const std::string& text, const std::string& fileName) {
  ServerScript script;
  std::istringstream in(text);
  io::InputLines lines(in, fileName);
  std::string line;
  while (lines.Next(line)) {
    if (std::optional<Directive> directive =
            ParseDirective(line, fileName, static_cast<int>(lines.LineNumber()))) {
      Queue(script, std::move(*directive));
    }
  }
  return script;
}

ScriptedServerFactory::ScriptedServerFactory(ServerScript script)
    : answers_(std::make_shared<ScriptAnswers>()) {
  answers_->queued = std::move(script);
}

ScriptedServerFactory::ScriptedServerFactory(std::shared_ptr<ScriptAnswers> answers)
    : answers_(std::move(answers)) {}

ScriptedServerFactory::~ScriptedServerFactory() = default;

std::unique_ptr<ScriptedServerFactory> ScriptedServerFactory::FromFile(const std::string& path,
                                                                       std::ostream& notices) {
  auto answers = std::make_shared<ScriptAnswers>();
  answers->fileName = path;
  {
    const std::unique_ptr<io::InputLines> check = OpenScript(path);
    std::string line;
    while (check->Next(line)) {
      const std::optional<Directive> directive =
          ParseDirective(line, path, static_cast<int>(check->LineNumber()));
      if (directive && directive->kind == Directive::Kind::Refuse) answers->queued.refuse = true;
    }
    if (!check->Notice().empty()) notices << ErrorLine(check->Notice());
  }
  answers->lines = OpenScript(path);
  return std::unique_ptr<ScriptedServerFactory>(new ScriptedServerFactory(std::move(answers)));
}

std::unique_ptr<OpenServer> ScriptedServerFactory::Create(const std::string&, const LinkSettings&) {
  if (answers_->queued.refuse) return nullptr;
  return std::make_unique<ScriptedServer>(answers_);
}

}  // namespace corvane::host
