// Fuzz target: any case file through the tool's case reader. It either gives a case whose every
// layer names one of its wells, or an error naming the file; it never crashes.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>

#include "corvane-host/run/CaseFile.h"
#include "fuzz/Findings.h"
#include "fuzz/MemoryBudget.h"

namespace corvane::fuzz {
namespace {

void Read(const std::string& text) {
  const host::CaseOutcome c = host::ParseCase(text, "fuzz.case");
  if (!c.value) {
    if (c.error.rfind("fuzz.case", 0) != 0) Finding("an error that names no file: " + c.error);
    return;
  }
  for (std::size_t i = 0; i < c.value->layers.size(); ++i) {
    if (c.value->layers[i].well >= c.value->wells.size()) Finding("a layer of no well");
    host::LayerLabel(*c.value, i);
  }
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return corvane::fuzz::PlayWithinBudget(data, size, corvane::fuzz::Read);
}
