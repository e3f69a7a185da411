// The dialog of a large registry: a 100,000-character MBAL well name shown in each of 32766 MBAL
// layer slots (255 MBAL wells, the name in well 0). Reported per opening of the dialog: its time,
// the heap bytes the link state holds (state_bytes), those the dialog keeps once it is filled
// (dialog_bytes, its cells) and the most it held while filling (dialog_peak_bytes). A cell shows
// at most 255 characters, so the dialog costs a small multiple of the state, not the name times
// the rows (9.8 GB before the cap).
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "bench/BenchHost.h"

namespace {

// Every allocation of this program, counted: the bytes in use and the most in use since the
// last reset of the peak.
std::size_t inUse = 0;
std::size_t peak = 0;
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
  void* block = std::malloc(size + kHeader);
  if (block == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(block) = size;
  inUse += size;
  if (inUse > peak) peak = inUse;
  return static_cast<char*>(block) + kHeader;
}

void Free(void* pointer) noexcept {
  if (pointer == nullptr) return;
  void* block = static_cast<char*>(pointer) - kHeader;
  inUse -= *static_cast<std::size_t*>(block);
  std::free(block);
}

using corvane::bench::Host;

void BM_DialogOfALongNameInEveryRow(benchmark::State& state) {
  const std::size_t before = inUse;
  Host host;
  host.SetNum("INITIALISECORVANE", 0);
  host.SetStr("MBALWELLNAME", 255, "W");
  host.SetStr("MBALWELLNAME", 0, std::string(100000, 'W'));
  host.SetStr("ADDMBALLAYERNAME", 32766, "L");
  const std::size_t stateBytes = inUse - before;
  std::size_t dialogPeak = 0;
  for (auto _ : state) {
    peak = inUse;
    const std::size_t opened = inUse;
    benchmark::DoNotOptimize(host.door.CorvaneShowDialog());
    if (peak - opened > dialogPeak) dialogPeak = peak - opened;
  }
  // Each opening refills the same cells: what the dialog keeps is what came with the first.
  state.counters["state_bytes"] = static_cast<double>(stateBytes);
  state.counters["dialog_bytes"] = static_cast<double>(inUse - before - stateBytes);
  state.counters["dialog_peak_bytes"] = static_cast<double>(dialogPeak);
}
BENCHMARK(BM_DialogOfALongNameInEveryRow)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void operator delete(void* pointer) noexcept {
  Free(pointer);
}
void operator delete[](void* pointer) noexcept {
  Free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
  Free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
  Free(pointer);
}
