#include "corvane-host/shared/ServerChoice.h"

#include <stdexcept>

#include "core/Text.h"
#include "corvane-host/shared/FailAtCall.h"
#include "corvane-host/shared/ScriptedServer.h"
#include "sim/SimulatedServer.h"

namespace corvane::host {

namespace {

// ---- --trace ----

constexpr const char* kPrefix = "  os: ";

// Whether the session is still running: the objects a link still holds when its session ends
// are not released by the link, so their teardown is not traced.
using SessionLive = std::shared_ptr<bool>;

class TracingServer : public ForwardingServer {
 public:
  TracingServer(std::unique_ptr<OpenServer> inner, std::ostream& out, SessionLive live)
      : ForwardingServer(std::move(inner)), out_(out), live_(std::move(live)) {}
  ~TracingServer() override {
    if (*live_) out_ << kPrefix << "release\n";
  }

  std::int32_t DoCommand(const std::string& command) override {
    const std::int32_t code = ForwardingServer::DoCommand(command);
    out_ << kPrefix << "DoCommand " << Quoted(command) << " -> " << code << '\n';
    return code;
  }
  void SetValue(const std::string& tag, std::int16_t value) override {
    ForwardingServer::SetValue(tag, value);
    out_ << kPrefix << "SetValue " << Quoted(tag) << " i16 " << value << '\n';
  }
  void SetValue(const std::string& tag, double value) override {
    ForwardingServer::SetValue(tag, value);
    out_ << kPrefix << "SetValue " << Quoted(tag) << " f64 " << ShortestText(value) << '\n';
  }
  std::string GetValue(const std::string& tag) override {
    std::string text = ForwardingServer::GetValue(tag);
    out_ << kPrefix << "GetValue " << Quoted(tag) << " -> " << Quoted(text) << '\n';
    return text;
  }
  std::int32_t GetLastError(const std::string& appName) override {
    const std::int32_t code = ForwardingServer::GetLastError(appName);
    out_ << kPrefix << "GetLastError " << Quoted(appName) << " -> " << code << '\n';
    return code;
  }
  std::string GetErrorDescription(std::int32_t code) override {
    std::string text = ForwardingServer::GetErrorDescription(code);
    out_ << kPrefix << "GetErrorDescription " << code << " -> " << Quoted(text) << '\n';
    return text;
  }

 private:
  std::ostream& out_;
  SessionLive live_;
};

class TracingFactory : public WrappingFactory {
 public:
  TracingFactory(std::unique_ptr<OpenServerFactory> inner, std::ostream& out)
      : WrappingFactory(std::move(inner)), out_(out), live_(std::make_shared<bool>(true)) {}
  ~TracingFactory() override { *live_ = false; }
  std::unique_ptr<OpenServer> Create(const std::string& progId,
                                     const LinkSettings& settings) override {
    std::unique_ptr<OpenServer> server = WrappingFactory::Create(progId, settings);
    out_ << kPrefix << "create " << Quoted(progId) << " -> " << (server ? "ok" : "failed") << '\n';
    return server;
  }

 protected:
  std::unique_ptr<OpenServer> Wrap(std::unique_ptr<OpenServer> server) override {
    return std::make_unique<TracingServer>(std::move(server), out_, live_);
  }

 private:
  std::ostream& out_;
  SessionLive live_;
};

}  // namespace

std::unique_ptr<OpenServerFactory> MakeServerFactory(const ServerOptions& options,
                                                     std::ostream& trace, std::ostream& notices) {
  std::unique_ptr<OpenServerFactory> factory;
  switch (options.kind) {
    case ServerOptions::Kind::Sim:
      factory = std::make_unique<sim::SimulatedServerFactory>();
      break;
    case ServerOptions::Kind::None:
      factory = std::make_unique<NoServers>();
      break;
    case ServerOptions::Kind::Script:
      factory = ScriptedServerFactory::FromFile(options.scriptFile, notices);
      break;
  }
  if (options.failCall != 0) {
    factory = std::make_unique<FailAtCallFactory>(std::move(factory), options.failCall);
  }
  if (options.trace) factory = std::make_unique<TracingFactory>(std::move(factory), trace);
  return factory;
}

}  // namespace corvane::host
