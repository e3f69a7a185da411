#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>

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

// Servers that answer from one script; every object it creates shares the queues.
class ScriptedServerFactory : public OpenServerFactory {
 public:
  explicit ScriptedServerFactory(ServerScript script);
  // Reads and parses FILE; std::runtime_error when it cannot be read or is malformed.
  static std::unique_ptr<ScriptedServerFactory> FromFile(const std::string& path);

  std::unique_ptr<OpenServer> Create(const std::string& progId,
                                     const LinkSettings& settings) override;

 private:
  std::shared_ptr<ServerScript> script_;
};

}  // namespace corvane::host
