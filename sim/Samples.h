#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corvane::sim {

// The sample models shipped under examples/models, built into the library: (file name, text).
const std::vector<std::pair<std::string, std::string>>& EmbeddedSamples();

// The text of the built-in model of that file name (compared without regard to case);
// "sample.mbi" is the oil-field sample.
std::optional<std::string> EmbeddedSample(const std::string& fileName);

}  // namespace corvane::sim
