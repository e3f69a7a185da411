// Storage and speed of the per-(layer, time step) results: a host with 200 layers in 20 net
// wells stepping daily for 20 years, writing every rate, pressure, downtime and open status at
// every step through the property rows.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "bench/BenchHost.h"

namespace {

using corvane::bench::Host;

constexpr int kLayers = 200;
constexpr int kWellsOfLayers = 20;
constexpr int kSteps = 7300;

void Register(Host& host) {
  host.Register(kLayers, kWellsOfLayers);
}

void WriteStep(Host& host, int t) {
  host.SetNum("CURRENTTIMESTEP", t);
  host.SetNum("TIMEINDAYS", 0, t);
  for (int i = 1; i <= kLayers; ++i) {
    host.SetNum("OPENZORLAYER", i);
    host.SetNum("LAYEROILRATE2", i, 100.0 + i);
    host.SetNum("LAYERWATERRATE2", i, 10.0 + i);
    host.SetNum("LAYERGASRATE2", i, 1e5 + i);
    host.SetNum("LAYERSTATPRESSURE2", i, 3000.0 - t * 0.1);
    host.SetNum("LAYERFLOWPRESSURE2", i, 1500.0);
  }
  for (int w = 1; w <= kWellsOfLayers; ++w) host.SetNum("DOWNTIME", w, 0.05);
}

std::size_t StorageBytes(const corvane::LinkState& s) {
  return s.LayerOilRate.CellBytes() + s.LayerWaterRate.CellBytes() + s.LayerGasRate.CellBytes() +
         s.LayerStaticPressure.CellBytes() + s.LayerFlowPressure.CellBytes() +
         s.LayerDowntime.CellBytes() + s.LayerOpenStatus.CellBytes();
}

void BM_TwentyYearsDaily(benchmark::State& state) {
  for (auto _ : state) {
    auto host = std::make_unique<Host>();
    Register(*host);
    const long before = host->calls;
    const auto start = std::chrono::steady_clock::now();
    for (int t = 1; t <= kSteps; ++t) WriteStep(*host, t);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double ns = std::chrono::duration<double, std::nano>(elapsed).count();
    state.counters["ns_per_call"] = ns / static_cast<double>(host->calls - before);
    state.counters["storage_MB"] = static_cast<double>(StorageBytes(host->link.state)) / 1e6;
    state.counters["calls"] = static_cast<double>(host->calls - before);
  }
}
BENCHMARK(BM_TwentyYearsDaily)->Iterations(1)->Unit(benchmark::kMillisecond);

// One row on the full twenty-year case, at the last step.
Host& FullCase() {
  static Host* host = [] {
    auto* h = new Host;
    Register(*h);
    for (int t = 1; t <= kSteps; ++t) WriteStep(*h, t);
    return h;
  }();
  return *host;
}

void BM_Row(benchmark::State& state, const char* name, int num) {
  Host& host = FullCase();
  for (auto _ : state) host.SetNum(name, num);
}
BENCHMARK_CAPTURE(BM_Row, ZeroAllLayerRates, "ZEROALLLAYERRATESATTHISTIMESTEP", 0);
BENCHMARK_CAPTURE(BM_Row, CopyLayerOpenCloseStatus, "COPYLAYEROPENCLOSESTATUS", 0);
BENCHMARK_CAPTURE(BM_Row, OpenNetWell, "OPENZORWELL", 7);
BENCHMARK_CAPTURE(BM_Row, CloseNetWell, "CLOSEZORWELL", 7);

// Time-step growth: one whole step written on the full case, at its first and at its last step;
// the cost of a step must not grow with the steps behind it. Counted per property call.
void BM_WriteStepOnFullCase(benchmark::State& state) {
  Host& host = FullCase();
  const int t = static_cast<int>(state.range(0));
  const long before = host.calls;
  for (auto _ : state) WriteStep(host, t);
  state.SetItemsProcessed(host.calls - before);
}
BENCHMARK(BM_WriteStepOnFullCase)->Arg(1)->Arg(kSteps);

}  // namespace
