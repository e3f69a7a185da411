#include "sim/Samples.h"

#include <algorithm>
#include <cctype>

namespace corvane::sim {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string> EmbeddedSample(const std::string& fileName) {
  const std::string name = SameName(fileName, "sample.mbi") ? "oil-field.mbi" : fileName;
  for (const auto& [file, text] : EmbeddedSamples()) {
    if (SameName(file, name)) return text;
  }
  return std::nullopt;
}

}  // namespace corvane::sim
