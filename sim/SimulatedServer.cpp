#include "sim/SimulatedServer.h"

namespace corvane::sim {

// Scaffolding: replaced by the simulated server.
std::unique_ptr<OpenServer> SimulatedServerFactory::Create(const std::string&) { return nullptr; }

}  // namespace corvane::sim
