#include "sim/ModelFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace corvane::sim {

bool IsInjector(WellType type) {
  return type == WellType::WaterInjector || type == WellType::GasInjector;
}

bool IsGasWell(WellType type) {
  return type == WellType::GasProducer || type == WellType::CondensateProducer ||
         type == WellType::GasInjector;
}

namespace {

// Days from 1 Jan 1970 of a civil date (proleptic Gregorian calendar).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

const std::int64_t kDay1900 = DaysFromCivil(1900, 1, 1);

struct ModelError {
  int line;
  std::string text;
};

std::string Trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

struct Entry {
  std::string key;
  std::string value;
  int line = 0;
};

struct Section {
  std::string kind;  // model, tank, well, layer
  std::string name;
  int line = 0;
  std::vector<Entry> entries;

  std::string Title() const { return "[" + kind + (name.empty() ? "" : " " + name) + "]"; }
  const Entry* Find(const std::string& key) const {
    for (const Entry& e : entries) {
      if (e.key == key) return &e;
    }
    return nullptr;
  }
};

std::optional<double> ParseNumber(const std::string& text) {
  std::string t = text;
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  double value = 0;
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (first == last) return std::nullopt;
  const auto [ptr, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Reads the sections of a model text; keys are checked later, when it is known what each
// section holds.
std::vector<Section> ReadSections(const std::string& text) {
  std::vector<Section> sections;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    line = Trim(line);
    if (line.empty()) {
      if (end == text.size()) break;
      continue;
    }
    if (line.front() == '[') {
      if (line.back() != ']') throw ModelError{lineNo, "a section header must end with ']'"};
      const std::string inner = Trim(line.substr(1, line.size() - 2));
      const std::size_t blank = inner.find_first_of(" \t");
      Section s;
      s.kind = Lower(inner.substr(0, blank));
      s.name = blank == std::string::npos ? "" : Trim(inner.substr(blank));
      s.line = lineNo;
      if (s.kind == "model") {
        if (!s.name.empty()) throw ModelError{lineNo, "[model] takes no name"};
      } else if (s.kind == "tank" || s.kind == "well" || s.kind == "layer") {
        if (s.name.empty()) {
          throw ModelError{lineNo, "[" + s.kind + "] needs a name: [" + s.kind +
                                       (s.kind == "layer" ? " WELL]" : " NAME]")};
        }
      } else {
        throw ModelError{lineNo, "unknown section [" + inner +
                                     "]; expected [model], [tank NAME], [well NAME] or "
                                     "[layer WELL]"};
      }
      sections.push_back(std::move(s));
    } else {
      const std::size_t eq = line.find('=');
      if (eq == std::string::npos) {
        throw ModelError{lineNo,
                         "expected 'key = value' or a [section] header, found \"" + line + "\""};
      }
      Entry e;
      e.key = Lower(Trim(line.substr(0, eq)));
      e.value = Trim(line.substr(eq + 1));
      e.line = lineNo;
      if (e.key.empty()) throw ModelError{lineNo, "a key is missing before '='"};
      if (sections.empty()) {
        throw ModelError{lineNo, "\"" + e.key + "\" stands before any [section]"};
      }
      Section& s = sections.back();
      if (const Entry* before = s.Find(e.key)) {
        throw ModelError{lineNo, "\"" + e.key + "\" is given twice in " + s.Title() +
                                     " (first at line " + std::to_string(before->line) + ")"};
      }
      if (e.value.empty()) throw ModelError{lineNo, "\"" + e.key + "\" has no value"};
      s.entries.push_back(std::move(e));
    }
    if (end == text.size()) break;
  }
  return sections;
}

// The keys one section may hold, checked once every value is read.
class Reader {
 public:
  Reader(const Section& s, std::set<std::string> allowed) : s_(s), allowed_(std::move(allowed)) {
    for (const Entry& e : s.entries) {
      if (!allowed_.count(e.key)) {
        std::string list;
        for (const std::string& k : allowed_) list += (list.empty() ? "" : ", ") + k;
        throw ModelError{
            e.line, "unknown key \"" + e.key + "\" in " + s.Title() + "; expected one of: " + list};
      }
    }
  }

  bool Has(const std::string& key) const { return s_.Find(key) != nullptr; }

  const Entry& Required(const std::string& key) const {
    const Entry* e = s_.Find(key);
    if (!e) throw ModelError{s_.line, s_.Title() + " lacks \"" + key + "\""};
    return *e;
  }

  // A number in [min, max]; minExclusive makes the lower bound exclusive.
  double Number(const std::string& key, std::optional<double> fallback, double min, double max,
                bool minExclusive = false) const {
    const Entry* e = s_.Find(key);
    if (!e) {
      if (!fallback) throw ModelError{s_.line, s_.Title() + " lacks \"" + key + "\""};
      return *fallback;
    }
    const std::optional<double> v = ParseNumber(e->value);
    if (!v) {
      throw ModelError{e->line, "\"" + key + "\" must be a number, found \"" + e->value + "\""};
    }
    if (*v < min || (minExclusive && *v == min) || *v > max) {
      std::string range = minExclusive ? "above " : "at least ";
      range += NumberText(min);
      if (max < 1e300) range += " and at most " + NumberText(max);
      throw ModelError{e->line,
                       "\"" + key + "\" = " + e->value + " is out of range; it must be " + range};
    }
    return *v;
  }

  std::string Choice(const std::string& key, const std::vector<std::string>& choices) const {
    const Entry& e = Required(key);
    const std::string v = Lower(e.value);
    if (std::find(choices.begin(), choices.end(), v) == choices.end()) {
      std::string list;
      for (const std::string& c : choices) list += (list.empty() ? "" : ", ") + c;
      throw ModelError{e.line, "\"" + key + "\" = " + e.value + " is not one of: " + list};
    }
    return v;
  }

  int LineOf(const std::string& key) const {
    const Entry* e = s_.Find(key);
    return e ? e->line : s_.line;
  }

 private:
  static std::string NumberText(double v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
  }
  const Section& s_;
  std::set<std::string> allowed_;
};

std::int32_t DateOf(const Reader& r, const std::string& key) {
  const Entry& e = r.Required(key);
  const std::optional<std::int32_t> day = ParseDate(e.value);
  if (!day) {
    throw ModelError{e.line, "\"" + key + "\" = " + e.value +
                                 " is not a date of the form yyyy-mm-dd (1900 or later)"};
  }
  return *day;
}

constexpr double kHuge = 1e308;

TankDefinition ReadTank(const Section& s) {
  const std::set<std::string> common = {"type", "pressure",       "temperature", "gas-gravity",
                                        "bw",   "aquifer-volume", "aquifer-ct",  "aquifer-pi"};
  // The type decides the other keys; read it first, with a reader that allows everything.
  std::set<std::string> all = common;
  for (const char* k : {"ooip", "boi", "ct", "rsi", "bubble-point", "giip", "dew-point"}) {
    all.insert(k);
  }
  const std::string type = Reader(s, all).Choice("type", {"oil", "gas"});
  std::set<std::string> allowed = common;
  if (type == "oil") {
    allowed.insert({"ooip", "boi", "ct", "rsi", "bubble-point"});
  } else {
    allowed.insert({"giip", "dew-point"});
  }
  const Reader r(s, allowed);
  TankDefinition t;
  t.name = s.name;
  t.line = s.line;
  t.kind = type == "oil" ? TankKind::Oil : TankKind::Gas;
  t.initialPressure = r.Number("pressure", std::nullopt, 14.7, 30000, true);
  t.temperature = r.Number("temperature", std::nullopt, 32, 600);
  t.gasGravity = r.Number("gas-gravity", 0.65, 0.55, 1.8);
  t.bw = r.Number("bw", 1.0, 0.9, 1.5);
  if (t.kind == TankKind::Oil) {
    t.inPlace = r.Number("ooip", std::nullopt, 0, kHuge, true);
    t.boi = r.Number("boi", std::nullopt, 1.0, 5.0);
    t.totalCompressibility = r.Number("ct", std::nullopt, 0, 1e-3, true);
    t.rsi = r.Number("rsi", 0.0, 0, 10000);
    t.bubblePoint = r.Number("bubble-point", 0.0, 0, 30000);
    if (t.bubblePoint > t.initialPressure) {
      throw ModelError{r.LineOf("bubble-point"),
                       "\"bubble-point\" is above the initial \"pressure\": the tank would start "
                       "saturated, and oil tanks here are undersaturated"};
    }
  } else {
    t.inPlace = r.Number("giip", std::nullopt, 0, kHuge, true);
    t.dewPoint = r.Number("dew-point", 0.0, 0, 30000);
  }
  const bool anyAquifer = r.Has("aquifer-volume") || r.Has("aquifer-ct") || r.Has("aquifer-pi");
  if (anyAquifer) {
    for (const char* k : {"aquifer-volume", "aquifer-ct", "aquifer-pi"}) {
      if (!r.Has(k)) {
        throw ModelError{s.line, s.Title() + " has an aquifer but lacks \"" + std::string(k) +
                                     "\" (an aquifer needs aquifer-volume, aquifer-ct and "
                                     "aquifer-pi)"};
      }
    }
    t.aquifer.volume = r.Number("aquifer-volume", std::nullopt, 0, kHuge, true);
    t.aquifer.compressibility = r.Number("aquifer-ct", std::nullopt, 0, 1e-3, true);
    t.aquifer.productivity = r.Number("aquifer-pi", std::nullopt, 0, kHuge, true);
  }
  return t;
}

WellDefinition ReadWell(const Section& s) {
  const Reader r(s, {"type"});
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

LayerDefinition ReadLayer(const Section& s, const WellDefinition& well,
                          const std::vector<TankDefinition>& tanks) {
  const Reader r(
      s, {"tank", "ipr", "pi", "c", "n", "aof", "water-cut", "water-cut-rise", "wgr", "cgr"});
  LayerDefinition l;
  l.line = s.line;
  const Entry& tankEntry = r.Required("tank");
  const auto tank = std::find_if(tanks.begin(), tanks.end(), [&](const TankDefinition& t) {
    return t.name == tankEntry.value;
  });
  if (tank == tanks.end()) {
    throw ModelError{tankEntry.line, "no tank named \"" + tankEntry.value + "\""};
  }
  l.tank = static_cast<std::size_t>(tank - tanks.begin());
  const bool producer = !IsInjector(well.type);
  if (producer && IsGasWell(well.type) != (tank->kind == TankKind::Gas)) {
    throw ModelError{tankEntry.line, "well \"" + well.name + "\" is a" +
                                         (IsGasWell(well.type) ? " gas" : "n oil") +
                                         " producer and cannot draw on the " +
                                         (tank->kind == TankKind::Gas ? "gas" : "oil") +
                                         " tank \"" + tank->name + "\""};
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
      throw ModelError{r.LineOf(key), "\"" + std::string(key) + "\" " + why};
    }
  };
  if (ipr == "back-pressure") {
    l.ipr = IprModel::BackPressure;
    forbid("pi", "belongs to straight-line and vogel layers, not to back-pressure ones");
    l.n = r.Number("n", std::nullopt, 0.5, 1.0);
    if (r.Has("c") == r.Has("aof")) {
      throw ModelError{s.line, s.Title() +
                                   " needs exactly one of \"c\" (scf/d/psi^2n) and "
                                   "\"aof\" (MMscf/d at the initial tank pressure)"};
    }
    if (!producer && r.Has("aof")) {
      throw ModelError{r.LineOf("aof"),
                       "\"aof\" (open flow at the initial tank pressure) "
                       "belongs to producers; give an injector \"c\""};
    }
    if (r.Has("c")) {
      l.c = r.Number("c", std::nullopt, 0, kHuge, true);
    } else {
      const double aof = r.Number("aof", std::nullopt, 0, kHuge, true);
      const double pi = tank->initialPressure;
      l.c = aof * 1e6 / std::pow(pi * pi - 14.7 * 14.7, l.n);
    }
  } else {
    l.ipr = ipr == "vogel" ? IprModel::Vogel : IprModel::StraightLine;
    forbid("c", "belongs to back-pressure layers");
    forbid("n", "belongs to back-pressure layers");
    forbid("aof", "belongs to back-pressure layers");
    l.productivityIndex = r.Number("pi", std::nullopt, 0, kHuge, true);
    if (l.ipr == IprModel::Vogel && tank->bubblePoint <= 0) {
      throw ModelError{r.LineOf("ipr"),
                       "a vogel layer needs a \"bubble-point\" in its tank \"" + tank->name + "\""};
    }
  }
  if (well.type == WellType::OilProducer) {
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

ModelDefinition Build(const std::vector<Section>& sections) {
  ModelDefinition m;
  const Section* modelSection = nullptr;
  std::map<std::string, int> tankLines;
  std::map<std::string, int> wellLines;
  for (const Section& s : sections) {
    if (s.kind == "model") {
      if (modelSection) {
        throw ModelError{s.line, "a second [model] section (the first is at line " +
                                     std::to_string(modelSection->line) + ")"};
      }
      modelSection = &s;
    } else if (s.kind == "tank") {
      if (const auto it = tankLines.find(s.name); it != tankLines.end()) {
        throw ModelError{s.line, "a second tank named \"" + s.name + "\" (the first is at line " +
                                     std::to_string(it->second) + ")"};
      }
      tankLines[s.name] = s.line;
      m.tanks.push_back(ReadTank(s));
    } else if (s.kind == "well") {
      if (const auto it = wellLines.find(s.name); it != wellLines.end()) {
        throw ModelError{s.line, "a second well named \"" + s.name + "\" (the first is at line " +
                                     std::to_string(it->second) + ")"};
      }
      wellLines[s.name] = s.line;
      m.wells.push_back(ReadWell(s));
    }
  }
  if (!modelSection) throw ModelError{0, "the file has no [model] section"};
  const Reader r(*modelSection, {"name", "start-date", "history-end"});
  m.name = r.Has("name") ? r.Required("name").value : "";
  m.startDay = DateOf(r, "start-date");
  m.historyEndDay = r.Has("history-end") ? DateOf(r, "history-end") : m.startDay;
  if (m.historyEndDay < m.startDay) {
    throw ModelError{r.LineOf("history-end"), "\"history-end\" is before \"start-date\""};
  }
  if (m.tanks.empty()) throw ModelError{0, "the file has no [tank NAME] section"};
  if (m.tanks.size() > 32767 || m.wells.size() > 32767) {
    throw ModelError{0, "too many tanks or wells (at most 32767 each)"};
  }
  for (const Section& s : sections) {
    if (s.kind != "layer") continue;
    const auto well = std::find_if(m.wells.begin(), m.wells.end(),
                                   [&](const WellDefinition& w) { return w.name == s.name; });
    if (well == m.wells.end()) {
      throw ModelError{s.line,
                       "[layer " + s.name + "] names no well: there is no [well " + s.name + "]"};
    }
    well->layers.push_back(ReadLayer(s, *well, m.tanks));
  }
  return m;
}

}  // namespace

std::int32_t DayNumber(int year, int month, int day) {
  return static_cast<std::int32_t>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - kDay1900 + 2);
}

std::string DateText(std::int32_t dayNumber) {
  // Inverse of DaysFromCivil.
  std::int64_t z = dayNumber - 2 + kDay1900 + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t y0 = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = y0 + (m <= 2);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), m, d);
  return buf;
}

std::optional<std::int32_t> ParseDate(const std::string& text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u}) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return std::nullopt;
  }
  const int y = std::stoi(text.substr(0, 4));
  const int m = std::stoi(text.substr(5, 2));
  const int d = std::stoi(text.substr(8, 2));
  if (y < 1900 || m < 1 || m > 12 || d < 1) return std::nullopt;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kDays[m - 1] + (m == 2 && leap ? 1 : 0)) return std::nullopt;
  return DayNumber(y, m, d);
}

ParseOutcome ParseModel(const std::string& text, const std::string& fileName) {
  ParseOutcome out;
  try {
    out.model = Build(ReadSections(text));
  } catch (const ModelError& e) {
    out.error = fileName + (e.line > 0 ? ":" + std::to_string(e.line) : "") + ": " + e.text;
  }
  return out;
}

}  // namespace corvane::sim
