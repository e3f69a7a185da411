#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/OpenServer.h"
#include "sim/ModelFile.h"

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

// A model file as the server opens it for MBAL.RL.INITIALISE: the file, or a built-in sample of
// that bare name when there is no such file, with the files it names beside it.
struct ModelFileOutcome {
  std::optional<ModelDefinition> model;
  ServerError failure = kErrorNone;  // kErrorModelFileUnreadable or kErrorModelFileInvalid
  std::string error;                 // what is wrong, without the command's name
};
ModelFileOutcome ReadModelFile(const std::string& path);

// Creates simulated reservoir servers, answering the same commands and tags as the real one.
// Each object is a server of its own with no model loaded.
class SimulatedServerFactory : public OpenServerFactory {
 public:
  std::unique_ptr<OpenServer> Create(const std::string& progId) override;
};

}  // namespace corvane::sim
