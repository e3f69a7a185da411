#include "corvane-host/run/LayerRates.h"

#include <algorithm>
#include <optional>

namespace corvane::host {

void SolveRates(const PushBlock& block, const CaseLayer& layer, LayerStep& s) {
  const double dp = s.injection ? layer.fbhp - s.ps : s.ps - layer.fbhp;
  const std::optional<PushBlock::Row> at = AtDrawdown(block, dp);
  if (!at) return;
  s.rate = layer.maxRate > 0 ? std::min(at->rate, layer.maxRate) : at->rate;
  if (s.gas) {
    s.gas_ = s.rate * 1e6;
    if (block.lgr) (block.lgrIsWater ? s.water : s.oil) = s.rate * *block.lgr;
  } else if (s.injection) {
    s.water = s.rate;
  } else {
    const double wc = std::clamp(at->waterCut / 100, 0.0, 1.0);
    s.oil = s.rate * (1 - wc);
    s.water = s.rate * wc;
    s.gas_ = s.oil * at->gor;
    s.gor = at->gor;
    s.waterCut = wc;
  }
  if (s.injection == false && !s.gas) s.rate = s.oil;  // oil producers report their oil
}

}  // namespace corvane::host
