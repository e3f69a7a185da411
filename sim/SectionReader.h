#pragma once

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/SectionedText.h"
#include "core/Text.h"

namespace corvane::sim {

// The keys one section may hold, checked once every value is read.
class SectionReader {
 public:
  SectionReader(const TextSection& s, const std::set<std::string>& allowed) : s_(s) {
    s.Allow(allowed);
  }

  bool Has(const std::string& key) const { return s_.Has(key); }

  const TextEntry& Required(const std::string& key) const { return s_.Required(key); }

  // A number in [min, max]; minExclusive makes the lower bound exclusive.
  double Number(const std::string& key, std::optional<double> fallback, double min, double max,
                bool minExclusive = false) const {
    const double v = s_.Number(key, fallback);
    const TextEntry* e = s_.Find(key);
    if (!e) return v;
    if (v < min || (minExclusive && v == min) || v > max) {
      std::string range = minExclusive ? "above " : "at least ";
      range += ShortestText(min);
      if (max < 1e300) range += " and at most " + ShortestText(max);
      throw TextError{e->line, "\"" + key + "\" = " + InputExcerpt(e->value) +
                                   " is out of range; it must be " + range};
    }
    return v;
  }

  std::string Choice(const std::string& key, const std::vector<std::string>& choices) const {
    const TextEntry& e = Required(key);
    const std::string v = LowerAscii(e.value);
    if (std::find(choices.begin(), choices.end(), v) == choices.end()) {
      std::string list;
      for (const std::string& c : choices) list += (list.empty() ? "" : ", ") + c;
      throw TextError{e.line,
                      "\"" + key + "\" = " + InputExcerpt(e.value) + " is not one of: " + list};
    }
    return v;
  }

  int LineOf(const std::string& key) const {
    const TextEntry* e = s_.Find(key);
    return e ? e->line : s_.line;
  }

 private:
  const TextSection& s_;
};

}  // namespace corvane::sim
