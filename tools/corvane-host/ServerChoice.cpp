#include "ServerChoice.h"

#include <stdexcept>

#include "sim/SimulatedServer.h"

namespace corvane::host {

namespace {

class NoServers : public OpenServerFactory {
 public:
  std::unique_ptr<OpenServer> Create(const std::string&) override { return nullptr; }
};

}  // namespace

// Scaffolding: only --server none for now.
std::unique_ptr<OpenServerFactory> MakeServerFactory(const ServerOptions& options, std::ostream&) {
  if (options.kind != ServerOptions::Kind::None || options.trace || options.failCall != 0) {
    throw std::runtime_error("only --server none is available in this build");
  }
  return std::make_unique<NoServers>();
}

}  // namespace corvane::host
