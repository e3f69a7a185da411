#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "io/InputFile.h"
#include "platform/OpenServer.h"

namespace corvane::host {

// The answers of a scripted server file. Each tag or command has its own queue per directive
// kind; a call takes the next answer, and the last one is given again every time.
struct ServerScript {
  std::map<std::string, std::deque<std::string>> values;         // get TAG TEXT
  std::map<std::string, std::deque<std::int32_t>> commands;      // do CMD CODE
  std::map<std::string, std::deque<std::int32_t>> lastErrors;    // lasterror TAG CODE
  std::map<std::int32_t, std::deque<std::string>> descriptions;  // describe CODE TEXT
  bool refuse = false;                                           // refuse
};

// Reads the directives of a scripted server file; std::runtime_error naming the line for a
// malformed one.
ServerScript ParseServerScript(const std::string& text, const std::string& fileName);

struct ScriptAnswers;

// Servers that answer from one script; every object it creates shares the queues.
class ScriptedServerFactory : public OpenServerFactory {
 public:
  explicit ScriptedServerFactory(ServerScript script);
  ~ScriptedServerFactory() override;
  // Checks every line of FILE first (a malformed one is an error before any answer), then
  // reads its directives only as the calls reach them, so that a script of any length answers
  // in memory that does not grow with it: a recording's answers come in the order its calls
  // ask for them. std::runtime_error when FILE cannot be read or is malformed; a compressed FILE
  // that was cut off is read up to its last whole line, and notices says so.
  static std::unique_ptr<ScriptedServerFactory> FromFile(const std::string& path,
                                                         std::ostream& notices);

  std::unique_ptr<OpenServer> Create(const std::string& progId,
                                     const LinkSettings& settings) override;

 private:
  explicit ScriptedServerFactory(std::shared_ptr<ScriptAnswers> answers);
  std::shared_ptr<ScriptAnswers> answers_;
};

}  // namespace corvane::host
