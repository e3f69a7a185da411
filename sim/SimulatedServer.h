#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/OpenServer.h"

namespace corvane::sim {

// The error codes of the simulated server (GetLastError, DoCommand, SMBERRORDATA.CODE).
enum ServerError : std::int32_t {
  kErrorNone = 0,
  kErrorUnknownCommand = 201,
  kErrorUnknownTag = 202,
  kErrorModelFileUnreadable = 203,
  kErrorModelFileInvalid = 204,
  kErrorNoModel = 205,
  kErrorBadHandle = 206,
  kErrorBadValue = 207,
  kErrorNoSuchWell = 208,
  kErrorNothingSelected = 209,
  kErrorUnknownCommandId = 210,
  kErrorNoSuchTank = 211,
  kErrorTimeBackwards = 212,
  kErrorReadOnlyTag = 213,
  kErrorResultsFileUnwritable = 214,
  kErrorMalformedCommand = 215,
  kErrorNoSuchLayer = 216,
  kErrorNoTankState = 217,
  kErrorInternal = 250,
};

// Creates simulated reservoir servers, answering the same commands and tags as the real one.
// Each object is a server of its own with no model loaded.
class SimulatedServerFactory : public OpenServerFactory {
 public:
  std::unique_ptr<OpenServer> Create(const std::string& progId,
                                     const LinkSettings& settings) override;
};

}  // namespace corvane::sim
