#include "corvane-host/run/CaseFile.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "core/SectionedText.h"
#include "core/Text.h"
#include "platform/RegionalSettings.h"
#include "sim/Samples.h"

namespace corvane::host {

namespace {

// The kinds of section a case file has, checked as each header is read.
void CheckHeader(const TextSection& s) {
  if (s.kind != "case" && s.kind != "well" && s.kind != "layer") {
    throw TextError{s.line, "unknown section [" + InputExcerpt(s.header) +
                                "]; expected [case], [well NAME] or [layer NAME]"};
  }
  if (s.kind == "case" && !s.name.empty()) throw TextError{s.line, "[case] takes no name"};
  if (s.kind != "case" && s.name.empty()) {
    throw TextError{s.line, "[" + s.kind + "] needs a name"};
  }
}

double Number(const TextSection& s, const std::string& key, std::optional<double> fallback,
              double min, double max) {
  const double v = s.Number(key, fallback);
  const TextEntry* e = s.Find(key);
  if (e && (v < min || v > max)) {
    throw TextError{e->line, "\"" + key + "\" = " + InputExcerpt(e->value) + " is out of range (" +
                                 ShortestText(min) + " to " + ShortestText(max) + ")"};
  }
  return v;
}

int Whole(const TextSection& s, const std::string& key, std::optional<int> fallback, int min,
          int max) {
  const double v =
      Number(s, key, fallback ? std::optional<double>(*fallback) : std::nullopt, min, max);
  if (std::floor(v) != v) {
    throw TextError{s.Find(key)->line, "\"" + key + "\" must be a whole number"};
  }
  return static_cast<int>(v);
}

Case Build(const std::vector<TextSection>& sections) {
  Case c;
  const TextSection* caseSection = nullptr;
  for (const TextSection& s : sections) {
    if (s.kind == "case") {
      if (caseSection) throw TextError{s.line, "a second [case] section"};
      caseSection = &s;
      s.Allow({"model", "start-date", "steps", "step-days", "results", "plot", "table"});
      c.model = s.Text("model", c.model);
      if (const TextEntry* e = s.Find("model")) c.modelLine = e->line;
      c.startDate = s.Text("start-date", c.startDate);
      // Read as the link reads "PREDICTIONSTARTDATE", which would otherwise only warn and
      // start from the end of the model's history.
      if (const TextEntry* e = s.Find("start-date")) c.startDateLine = e->line;
      if (const TextEntry* e = s.Find("start-date");
          e && c.startDate != "Default" && !PortableRegionalSettings().ReadDate(c.startDate)) {
        throw TextError{e->line, "\"start-date\" = " + InputExcerpt(e->value) +
                                     " is not a date (dd mmm yyyy, yyyy-mm-dd or Default)"};
      }
      c.steps = Whole(s, "steps", std::nullopt, 1, kMostSteps);
      c.stepDays = Number(s, "step-days", std::nullopt, 1e-6, 36600);
      c.results = s.Text("results", "");
      c.plot = s.Text("plot", "");
      c.table = s.Text("table", "");
    } else if (s.kind == "well") {
      s.Allow({"type", "downtime"});
      for (const CaseWell& w : c.wells) {
        if (w.name == s.name)
          throw TextError{s.line, "a second well named \"" + InputExcerpt(s.name) + "\""};
      }
      CaseWell w;
      w.name = s.name;
      const std::string type = LowerAscii(s.Text("type", "producer"));
      if (type != "producer" && type != "injector") {
        throw TextError{s.Find("type")->line, "\"type\" must be producer or injector"};
      }
      w.producer = type == "producer";
      w.typeLine = s.Has("type") ? s.Find("type")->line : s.line;
      w.downtime = Number(s, "downtime", 0.0, 0, 1);
      c.wells.push_back(w);
    }
  }
  if (!caseSection) throw TextError{0, "the file has no [case] section"};
  for (const TextSection& s : sections) {
    if (s.kind != "layer") continue;
    s.Allow({"well", "main-code", "model-index", "mbal-well", "mbal-layer", "fbhp", "max-rate"});
    CaseLayer l;
    l.name = s.name;
    l.line = s.line;
    const TextEntry& well = s.Required("well");
    const auto w = std::find_if(c.wells.begin(), c.wells.end(),
                                [&](const CaseWell& x) { return x.name == well.value; });
    if (w == c.wells.end()) {
      throw TextError{well.line, "no [well " + InputExcerpt(well.value) + "] for this layer"};
    }
    l.well = static_cast<std::size_t>(w - c.wells.begin());
    for (const CaseLayer& other : c.layers) {
      if (other.name == l.name && other.well == l.well) {
        throw TextError{s.line, "well \"" + InputExcerpt(w->name) +
                                    "\" has a second layer named \"" + InputExcerpt(l.name) +
                                    "\" (the first is at line " + std::to_string(other.line) + ")"};
      }
    }
    l.mainCode = s.Text("main-code", l.name);
    l.modelIndex = Whole(s, "model-index", 1, -32768, 32767);
    l.mbalWell = s.Text("mbal-well", w->name);
    if (LowerAscii(l.mbalWell) == "none") l.mbalWell.clear();
    l.mbalLayer = Whole(s, "mbal-layer", 1, 1, 32767);
    l.mbalWellLine = s.Has("mbal-well") ? s.Find("mbal-well")->line : s.line;
    l.mbalLayerLine = s.Has("mbal-layer") ? s.Find("mbal-layer")->line : s.line;
    l.fbhp = Number(s, "fbhp", std::nullopt, 14.7, 30000);
    l.maxRate = Number(s, "max-rate", 0.0, 0, 1e12);
    c.layers.push_back(l);
  }
  if (c.layers.empty()) throw TextError{0, "the file has no [layer NAME] section"};
  if (c.layers.size() > 1024) throw TextError{0, "more than 1024 layers"};
  return c;
}

}  // namespace

std::string LayerLabel(const Case& c, std::size_t i) {
  return c.wells[c.layers[i].well].name + ":" + c.layers[i].name;
}

CaseOutcome ParseCase(const std::string& text, const std::string& fileName) {
  CaseOutcome out;
  try {
    const TextRules rules = {CheckHeader, "a key and a value are needed",
                             [](const std::string&) { return "a key and a value are needed"; }};
    out.value = Build(ReadSections(text, rules));
  } catch (const TextError& e) {
    out.error = Located(e, fileName);
  }
  return out;
}

ModelPathOutcome FindModel(const Case& c, const std::string& casePath) {
  namespace fs = std::filesystem;
  const fs::path model(c.model);
  std::vector<fs::path> places;
  if (model.is_relative()) places.push_back(fs::path(casePath).parent_path() / model);
  places.push_back(model);
  std::vector<std::string> tried;  // as full paths, each once
  for (const fs::path& place : places) {
    std::error_code unreadable;  // a name too long for the system is a file that is not there
    if (fs::is_regular_file(place, unreadable)) {
      // "cases/../models/x.mbi" reads as "models/x.mbi" where both name the same file (a
      // folder that is a link would make them differ).
      const fs::path shorter = place.lexically_normal();
      std::error_code ignored;
      return {(fs::equivalent(place, shorter, ignored) ? shorter : place).string(), ""};
    }
    const std::string full = fs::absolute(place).lexically_normal().string();
    if (std::find(tried.begin(), tried.end(), full) == tried.end()) tried.push_back(full);
  }
  if (!model.has_parent_path() && sim::EmbeddedSample(c.model)) return {c.model, ""};
  return {std::nullopt,
          Located({c.modelLine, "no model file \"" + InputExcerpt(c.model) + "\" (tried " +
                                    InputExcerpt(tried.front()) +
                                    (tried.size() > 1 ? " and " + InputExcerpt(tried.back()) : "") +
                                    ")"},
                  casePath)};
}

}  // namespace corvane::host
