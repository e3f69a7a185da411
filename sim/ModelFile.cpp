#include "sim/ModelFile.h"

#include <algorithm>
#include <map>
#include <set>

#include "core/Calendar.h"
#include "core/PortableMath.h"
#include "core/SectionedText.h"
#include "core/Text.h"
#include "io/InputFile.h"
#include "sim/Samples.h"
#include "sim/SectionReader.h"
#include "sim/TankSection.h"

namespace corvane::sim {

bool IsInjector(WellType type) {
  return type == WellType::WaterInjector || type == WellType::GasInjector;
}

bool IsGasWell(WellType type) {
  return type == WellType::GasProducer || type == WellType::CondensateProducer ||
         type == WellType::GasInjector;
}

namespace {

// The kinds of section a model file has, checked as each header is read.
void CheckHeader(const TextSection& s) {
  if (s.kind == "model") {
    if (!s.name.empty()) throw TextError{s.line, "[model] takes no name"};
  } else if (s.kind == "tank" || s.kind == "well" || s.kind == "layer") {
    if (s.name.empty()) {
      throw TextError{s.line, "[" + s.kind + "] needs a name: [" + s.kind +
                                  (s.kind == "layer" ? " WELL]" : " NAME]")};
    }
  } else {
    throw TextError{s.line, "unknown section [" + InputExcerpt(s.header) +
                                "]; expected [model], [tank NAME], [well NAME] or "
                                "[layer WELL]"};
  }
}

std::int32_t DateOf(const SectionReader& r, const std::string& key) {
  const TextEntry& e = r.Required(key);
  const std::optional<std::int32_t> day = ParseDate(e.value);
  if (!day) {
    throw TextError{e.line, "\"" + key + "\" = " + InputExcerpt(e.value) +
                                " is not a date of the form yyyy-mm-dd (1900 or later)"};
  }
  return *day;
}

// Bounds of what a layer can physically give, far beyond any real one: they keep every rate
// the server computes finite.
constexpr double kMaxProductivityIndex = 1e5;  // stb/d/psi
constexpr double kMaxBackPressureC = 1e6;      // scf/d/psi^2n
constexpr double kMaxOpenFlow = 1e5;           // MMscf/d

WellDefinition ReadWell(const TextSection& s) {
  const SectionReader r(s, {"type"});
  WellDefinition w;
  w.name = s.name;
  w.line = s.line;
  const std::string type = r.Choice("type", {"oil-producer", "gas-producer", "condensate-producer",
                                             "water-injector", "gas-injector"});
  if (type == "oil-producer") w.type = WellType::OilProducer;
  if (type == "gas-producer") w.type = WellType::GasProducer;
  if (type == "condensate-producer") w.type = WellType::CondensateProducer;
  if (type == "water-injector") w.type = WellType::WaterInjector;
  if (type == "gas-injector") w.type = WellType::GasInjector;
  return w;
}

LayerDefinition ReadLayer(const TextSection& s, const WellDefinition& well,
                          const std::vector<TankDefinition>& tanks) {
  const SectionReader r(
      s, {"tank", "ipr", "pi", "c", "n", "aof", "water-cut", "water-cut-rise", "wgr", "cgr"});
  LayerDefinition l;
  l.line = s.line;
  const TextEntry& tankEntry = r.Required("tank");
  const auto tank = std::find_if(tanks.begin(), tanks.end(), [&](const TankDefinition& t) {
    return t.name == tankEntry.value;
  });
  if (tank == tanks.end()) {
    throw TextError{tankEntry.line, "no tank named \"" + InputExcerpt(tankEntry.value) + "\""};
  }
  l.tank = static_cast<std::size_t>(tank - tanks.begin());
  const bool producer = !IsInjector(well.type);
  if (producer && IsGasWell(well.type) != (tank->kind == TankKind::Gas)) {
    throw TextError{tankEntry.line, "well \"" + InputExcerpt(well.name) + "\" is a" +
                                        (IsGasWell(well.type) ? " gas" : "n oil") +
                                        " producer and cannot draw on the " +
                                        (tank->kind == TankKind::Gas ? "gas" : "oil") + " tank \"" +
                                        InputExcerpt(tank->name) + "\""};
  }
  std::vector<std::string> models;
  if (IsGasWell(well.type)) {
    models = {"back-pressure"};
  } else if (well.type == WellType::OilProducer) {
    models = {"straight-line", "vogel"};
  } else {
    models = {"straight-line"};
  }
  const std::string ipr = r.Choice("ipr", models);
  auto forbid = [&](const char* key, const char* why) {
    if (r.Has(key)) {
      throw TextError{r.LineOf(key), "\"" + std::string(key) + "\" " + why};
    }
  };
  if (ipr == "back-pressure") {
    l.ipr = IprModel::BackPressure;
    forbid("pi", "belongs to straight-line and vogel layers, not to back-pressure ones");
    l.n = r.Number("n", std::nullopt, 0.5, 1.0);
    if (r.Has("c") == r.Has("aof")) {
      throw TextError{s.line, s.Title() +
                                  " needs exactly one of \"c\" (scf/d/psi^2n) and "
                                  "\"aof\" (MMscf/d at the initial tank pressure)"};
    }
    if (!producer && r.Has("aof")) {
      throw TextError{r.LineOf("aof"),
                      "\"aof\" (open flow at the initial tank pressure) "
                      "belongs to producers; give an injector \"c\""};
    }
    if (r.Has("c")) {
      l.c = r.Number("c", std::nullopt, 0, kMaxBackPressureC, true);
    } else {
      const double aof = r.Number("aof", std::nullopt, 0, kMaxOpenFlow, true);
      const double pi = tank->initialPressure;
      l.c = aof * 1e6 / Pow(pi * pi - 14.7 * 14.7, l.n);
    }
  } else {
    l.ipr = ipr == "vogel" ? IprModel::Vogel : IprModel::StraightLine;
    forbid("c", "belongs to back-pressure layers");
    forbid("n", "belongs to back-pressure layers");
    forbid("aof", "belongs to back-pressure layers");
    l.productivityIndex = r.Number("pi", std::nullopt, 0, kMaxProductivityIndex, true);
    if (l.ipr == IprModel::Vogel && tank->bubblePoint <= 0) {
      throw TextError{r.LineOf("ipr"), "a vogel layer needs a \"bubble-point\" in its tank \"" +
                                           InputExcerpt(tank->name) + "\""};
    }
  }
  if (well.type == WellType::OilProducer && tank->relPerm) {
    forbid("water-cut",
           "is not given: the layer's tank gives its water cut from its relative "
           "permeabilities");
    forbid("water-cut-rise",
           "is not given: the layer's tank gives its water cut from its "
           "relative permeabilities");
  } else if (well.type == WellType::OilProducer) {
    l.waterCut = r.Number("water-cut", 0.0, 0, 0.98);
    l.waterCutRise = r.Number("water-cut-rise", 0.0, 0, 100);
  } else {
    forbid("water-cut", "belongs to oil producers' layers");
    forbid("water-cut-rise", "belongs to oil producers' layers");
  }
  if (well.type == WellType::GasProducer || well.type == WellType::CondensateProducer) {
    l.wgr = r.Number("wgr", 0.0, 0, 1e6);
  } else {
    forbid("wgr", "belongs to gas and condensate producers' layers");
  }
  if (well.type == WellType::CondensateProducer) {
    l.cgr = r.Number("cgr", std::nullopt, 0, 1e6);
  } else {
    forbid("cgr", "belongs to condensate producers' layers");
  }
  return l;
}

ModelDefinition Build(const std::vector<TextSection>& sections, const FileLoader& loader) {
  ModelDefinition m;
  const TextSection* modelSection = nullptr;
  std::map<std::string, int> tankLines;
  std::map<std::string, int> wellLines;
  for (const TextSection& s : sections) {
    if (s.kind == "model") {
      if (modelSection) {
        throw TextError{s.line, "a second [model] section (the first is at line " +
                                    std::to_string(modelSection->line) + ")"};
      }
      modelSection = &s;
    } else if (s.kind == "tank") {
      if (const auto it = tankLines.find(s.name); it != tankLines.end()) {
        throw TextError{s.line, "a second tank named \"" + InputExcerpt(s.name) +
                                    "\" (the first is at line " + std::to_string(it->second) + ")"};
      }
      tankLines[s.name] = s.line;
      m.tanks.push_back(ReadTank(s, loader));
    } else if (s.kind == "well") {
      if (const auto it = wellLines.find(s.name); it != wellLines.end()) {
        throw TextError{s.line, "a second well named \"" + InputExcerpt(s.name) +
                                    "\" (the first is at line " + std::to_string(it->second) + ")"};
      }
      wellLines[s.name] = s.line;
      m.wells.push_back(ReadWell(s));
    }
  }
  if (!modelSection) throw TextError{0, "the file has no [model] section"};
  const SectionReader r(*modelSection, {"name", "start-date", "history-end"});
  m.name = r.Has("name") ? r.Required("name").value : "";
  m.startDay = DateOf(r, "start-date");
  m.historyEndDay = r.Has("history-end") ? DateOf(r, "history-end") : m.startDay;
  if (m.historyEndDay < m.startDay) {
    throw TextError{r.LineOf("history-end"), "\"history-end\" is before \"start-date\""};
  }
  if (m.tanks.empty()) throw TextError{0, "the file has no [tank NAME] section"};
  if (m.tanks.size() > 32767 || m.wells.size() > 32767) {
    throw TextError{0, "too many tanks or wells (at most 32767 each)"};
  }
  for (const TextSection& s : sections) {
    if (s.kind != "layer") continue;
    const auto well = std::find_if(m.wells.begin(), m.wells.end(),
                                   [&](const WellDefinition& w) { return w.name == s.name; });
    if (well == m.wells.end()) {
      throw TextError{s.line, "[layer " + InputExcerpt(s.name) +
                                  "] names no well: there is no [well " + InputExcerpt(s.name) +
                                  "]"};
    }
    well->layers.push_back(ReadLayer(s, *well, m.tanks));
  }
  return m;
}

}  // namespace

std::int32_t DayNumber(int year, int month, int day) {
  return corvane::DayNumber(std::chrono::year{year} / month / day);
}

std::string DateText(std::int32_t dayNumber) {
  return IsoDateText(dayNumber);
}

std::optional<std::int32_t> ParseDate(const std::string& text) {
  const std::optional<std::chrono::year_month_day> date = ReadIsoDate(text);
  if (!date || date->year() < std::chrono::year{1900}) return std::nullopt;
  return corvane::DayNumber(*date);
}

ParseOutcome ParseModel(const std::string& text, const std::string& fileName) {
  return ParseModel(text, fileName, EmbeddedSampleFile);
}

ParseOutcome ParseModel(const std::string& text, const std::string& fileName,
                        const FileLoader& loader) {
  ParseOutcome out;
  try {
    const TextRules rules = {CheckHeader, "a key is missing before '='",
                             [](const std::string& key) { return "\"" + key + "\" has no value"; }};
    out.model = Build(ReadSections(text, rules), loader);
  } catch (const TextError& e) {
    out.error = Located(e, fileName);
  }
  return out;
}

ModelFileOutcome LoadModelFile(const std::string& path) {
  ModelFileOutcome out;
  io::InputText file = io::ReadInputFile(path);
  FileLoader loader = [folder = path.substr(0, path.find_last_of("/\\") + 1)](
                          const std::string& name) -> std::optional<std::string> {
    const bool absolute =
        !name.empty() && (name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos);
    return io::ReadInputFile(absolute ? name : folder + name).text;
  };
  if (file.refusal == io::InputText::Refusal::Missing) {
    const bool bare = path.find_first_of("/\\:") == std::string::npos;
    file.text = bare ? EmbeddedSample(path) : std::nullopt;
    if (!file.text) {
      out.error = "cannot open model file \"" + InputExcerpt(path) + "\"";
      return out;
    }
    loader = EmbeddedSampleFile;
  }
  if (!file.text) {
    out.error = "model file " + file.error;
    return out;
  }
  out.readable = true;
  ParseOutcome parsed = ParseModel(*file.text, path, loader);
  out.model = std::move(parsed.model);
  out.error = std::move(parsed.error);
  return out;
}

}  // namespace corvane::sim
