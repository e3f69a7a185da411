#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/RuntimeError.h"
#include "platform/Settings.h"

namespace corvane {

// What a server call throws when the server or the connection to it is gone (its process ended
// or was closed), with the call's failure code. To the host it is a failure raised by the server
// object like any other; the driver, which catches it, also stops using that server.
class ServerLost : public RuntimeError {
 public:
  explicit ServerLost(HResult hresult) : RuntimeError(FromServer(hresult)) {}
};

// The name the link creates the reservoir program's automation server by: the one name of it for
// the link, the simulated server that answers as it, and the tool that serves it.
inline constexpr const char* kReservoirServerProgId = "PX32.OpenServer.1";

// The reservoir program's automation server, called by name: five calls, nothing more. The link
// never knows which implementation answers (the real server through COM, the simulated one, a
// scripted one in tests). A call the server object fails throws RuntimeError::FromServer, or
// ServerLost when the server is gone.
class OpenServer {
 public:
  virtual ~OpenServer() = default;

  // Runs one command; a code above 0 is a failure.
  virtual std::int32_t DoCommand(const std::string& command) = 0;
  virtual void SetValue(const std::string& tag, std::int16_t value) = 0;
  virtual void SetValue(const std::string& tag, double value) = 0;
  // The value of a variable, taken as text.
  virtual std::string GetValue(const std::string& tag) = 0;
  // The last error of the named application; above 0 is a failure.
  virtual std::int32_t GetLastError(const std::string& appName) = 0;
  virtual std::string GetErrorDescription(std::int32_t code) = 0;
  // A word for the link's messages about the last call, given once (a busy server that took
  // the call only after a while); empty for none.
  virtual std::string TakeNote() { return {}; }
  // False for a server whose TakeNote never gives a word, which the link then does not ask
  // after every call.
  virtual bool GivesNotes() const { return true; }
};

// Creates server objects by programmatic identifier. Dropping the returned object releases the
// link's reference to it.
class OpenServerFactory {
 public:
  virtual ~OpenServerFactory() = default;
  // nullptr when no object can be created (the server is not installed, or refused). The link's
  // settings say how long a call may take (a factory whose servers run in memory has no use
  // for that).
  virtual std::unique_ptr<OpenServer> Create(const std::string& progId,
                                             const LinkSettings& settings) = 0;
};

// The factory of a system without the server: it creates nothing.
class NoServers : public OpenServerFactory {
 public:
  std::unique_ptr<OpenServer> Create(const std::string&, const LinkSettings&) override {
    return nullptr;
  }
};

}  // namespace corvane
