#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/Reservoir.h"

namespace corvane::sim {

constexpr double kAtmosphere = 14.7;

// The last rate computed (COMMANDID 38) per well and layer, until the tanks change. Forgetting
// them all costs the same however many wells and layers the model has: a flow counts only when
// it was stored in the present generation.
class FlowMemo {
 public:
  // Room for every layer of the model's wells, none stored.
  void Reset(const ModelDefinition& model);
  void Forget() { ++generation_; }
  const FlowPoint* Find(std::size_t well, std::size_t layer) const;
  void Store(std::size_t well, std::size_t layer, const FlowPoint& flow);

 private:
  struct Stored {
    FlowPoint flow;
    std::uint64_t generation = 0;
  };
  std::vector<std::size_t> firstOfWell_;  // index of each well's layer 0 in stored_
  std::vector<Stored> stored_;
  std::uint64_t generation_ = 1;
};

// Everything the simulated server holds: the loaded model and the records of the protocol's
// groups, which its commands read and write.
struct ServerState {
  struct Selection {
    std::size_t well;
    std::int16_t layer;
    std::optional<FlowPoint> flow;  // nullopt: the layer does not exist
  };

  // The model, or a Failure kErrorNoModel naming `what` (the command or tag).
  Reservoir& Model(const char* what);
  // The well SMBWELLDATA.HANDLE names, or a Failure kErrorNoSuchWell naming `what`.
  std::size_t WellIndex(const char* what);
  bool LayerExists(std::size_t well) const;
  const LayerDefinition& Layer(std::size_t well, std::size_t layer) const;
  // The tanks changed: no stored flow and no selection stands.
  void ForgetFlows();
  void Unload();

  std::optional<Reservoir> model;
  std::int16_t handle = 0;
  std::int16_t nextHandle = 1;
  // SMBDATA
  std::int16_t useSubsteps = 0;
  double endHistory = -1;
  std::int16_t dataCommandId = 0;
  std::optional<std::int32_t> dataIntData;
  // SMBRESDATA
  std::int16_t resCommand = 0;
  std::int16_t useSubstep = 0;
  std::int16_t mode = 0;
  std::int16_t resTank = 0;
  std::optional<double> cumTimTarget;
  Cumulatives record;
  std::array<bool, 5> staged{};
  // SMBWELLDATA
  std::int16_t wellCommandId = 0;
  std::int16_t wellHandle = 0;
  std::int16_t iprNum = 0;
  std::optional<double> fbhp;  // psig
  std::optional<std::int32_t> wellIntData;
  std::optional<std::string> wellName;
  std::optional<std::int16_t> wellType;
  std::optional<Selection> selected;
  FlowMemo flows;
  // SMBERRORDATA
  std::int32_t errorCode = 0;
};

}  // namespace corvane::sim
