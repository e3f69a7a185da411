#include "sim/ServerState.h"

#include <string>

#include "sim/ServerProtocol.h"
#include "sim/SimulatedServer.h"

namespace corvane::sim {

void FlowMemo::Reset(const ModelDefinition& model) {
  firstOfWell_.clear();
  std::size_t layers = 0;
  for (const WellDefinition& w : model.wells) {
    firstOfWell_.push_back(layers);
    layers += w.layers.size();
  }
  stored_.assign(layers, Stored{});
  ++generation_;
}

const FlowPoint* FlowMemo::Find(std::size_t well, std::size_t layer) const {
  const Stored& s = stored_[firstOfWell_[well] + layer];
  return s.generation == generation_ ? &s.flow : nullptr;
}

void FlowMemo::Store(std::size_t well, std::size_t layer, const FlowPoint& flow) {
  stored_[firstOfWell_[well] + layer] = Stored{flow, generation_};
}

Reservoir& ServerState::Model(const char* what) {
  if (!model) {
    throw Failure{kErrorNoModel, std::string(what) +
                                     ": no model is loaded (send MBAL.RL.INITIALISE(\"file\") "
                                     "first)"};
  }
  return *model;
}

std::size_t ServerState::WellIndex(const char* what) {
  const Reservoir& m = Model(what);
  if (wellHandle < 0 || static_cast<std::size_t>(wellHandle) >= m.Definition().wells.size()) {
    throw Failure{kErrorNoSuchWell,
                  std::string(what) + ": well handle " + std::to_string(wellHandle) +
                      " does not exist (the "
                      "model has " +
                      std::to_string(m.Definition().wells.size()) + " wells, handles from 0)"};
  }
  return static_cast<std::size_t>(wellHandle);
}

bool ServerState::LayerExists(std::size_t well) const {
  return iprNum >= 0 &&
         static_cast<std::size_t>(iprNum) < model->Definition().wells[well].layers.size();
}

const LayerDefinition& ServerState::Layer(std::size_t well, std::size_t layer) const {
  return model->Definition().wells[well].layers[layer];
}

void ServerState::ForgetFlows() {
  selected.reset();
  flows.Forget();
}

void ServerState::Unload() {
  model.reset();
  handle = 0;
  selected.reset();
  flows = FlowMemo{};
  wellIntData.reset();
  wellName.reset();
  wellType.reset();
  dataIntData.reset();
}

}  // namespace corvane::sim
