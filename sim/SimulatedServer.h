#pragma once

#include <memory>
#include <string>

#include "platform/OpenServer.h"

namespace corvane::sim {

// Creates simulated reservoir servers, answering the same commands and tags as the real one.
class SimulatedServerFactory : public OpenServerFactory {
 public:
  std::unique_ptr<OpenServer> Create(const std::string& progId) override;
};

}  // namespace corvane::sim
