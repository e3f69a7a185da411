#include "sim/ModelFile.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "core/Calendar.h"
#include "core/SectionedText.h"
#include "core/Text.h"
#include "io/InputFile.h"
#include "sim/Pvt.h"
#include "sim/Samples.h"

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

// The keys one section may hold, checked once every value is read.
class Reader {
 public:
  Reader(const TextSection& s, const std::set<std::string>& allowed) : s_(s) { s.Allow(allowed); }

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

std::int32_t DateOf(const Reader& r, const std::string& key) {
  const TextEntry& e = r.Required(key);
  const std::optional<std::int32_t> day = ParseDate(e.value);
  if (!day) {
    throw TextError{e.line, "\"" + key + "\" = " + InputExcerpt(e.value) +
                                " is not a date of the form yyyy-mm-dd (1900 or later)"};
  }
  return *day;
}

// Bounds of what a field can physically hold or give, far beyond any real one: they keep every
// volume, influx and rate the server computes finite.
constexpr double kMaxOilInPlace = 1e6;           // MMstb
constexpr double kMaxGasInPlace = 1e10;          // MMscf
constexpr double kMaxAquiferVolume = 1e7;        // MMrb
constexpr double kMaxAquiferProductivity = 1e7;  // rb/d/psi
constexpr double kMaxProductivityIndex = 1e5;    // stb/d/psi
constexpr double kMaxBackPressureC = 1e6;        // scf/d/psi^2n
constexpr double kMaxOpenFlow = 1e5;             // MMscf/d

const char* const kPvtHeader =
    "pressure_psia,rs_scf_stb,bo_rb_stb,bg_rb_scf,oil_viscosity_cp,gas_viscosity_cp";

// The cells of a CSV line, each without the blanks around it.
std::vector<std::string> CsvCells(const std::string& line) {
  std::vector<std::string> cells;
  std::size_t from = 0;
  while (from <= line.size()) {
    const std::size_t comma = std::min(line.find(',', from), line.size());
    cells.push_back(Trim(line.substr(from, comma - from)));
    from = comma + 1;
  }
  return cells;
}

// Refuses a header other than kPvtHeader (letter case and blanks aside), naming the first
// column that differs.
void CheckPvtHeader(const std::string& line, int lineNumber) {
  const std::vector<std::string> expected = CsvCells(kPvtHeader);
  const std::vector<std::string> cells = CsvCells(line);
  std::string difference;
  for (std::size_t i = 0; i < std::max(cells.size(), expected.size()) && difference.empty(); ++i) {
    const std::string column = "column " + std::to_string(i + 1);
    if (i >= cells.size()) {
      difference = column + " \"" + expected[i] + "\" is missing";
    } else if (i >= expected.size()) {
      difference = column + " \"" + InputExcerpt(cells[i]) + "\" is one too many";
    } else if (LowerAscii(cells[i]) != expected[i]) {
      difference = column + " is \"" + InputExcerpt(cells[i]) + "\", not \"" + expected[i] + "\"";
    }
  }
  if (!difference.empty()) {
    throw TextError{lineNumber,
                    "the header must be " + std::string(kPvtHeader) + "; " + difference};
  }
}

// A PVT table: the header, then rows of six numbers in increasing pressure.
std::vector<PvtRow> ParsePvtTable(const std::string& text) {
  std::vector<PvtRow> rows;
  std::size_t at = 0;
  int lineNumber = 0;
  bool header = false;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = Trim(text.substr(at, end - at));
    at = end + 1;
    ++lineNumber;
    if (line.empty()) continue;
    if (!header) {
      CheckPvtHeader(line, lineNumber);
      header = true;
      continue;
    }
    std::vector<double> cells;
    for (const std::string& cell : CsvCells(line)) {
      const std::optional<double> v = ParseNumber(cell);
      if (!v) throw TextError{lineNumber, "\"" + InputExcerpt(cell) + "\" is not a number"};
      cells.push_back(*v);
    }
    if (cells.size() != 6) {
      throw TextError{lineNumber, "a row has 6 numbers (" + std::string(kPvtHeader) + "), not " +
                                      std::to_string(cells.size())};
    }
    PvtRow row{cells[0], {cells[1], cells[2], cells[3], cells[4], cells[5]}};
    const char* const names[] = {"pressure_psia", "rs_scf_stb",       "bo_rb_stb",
                                 "bg_rb_scf",     "oil_viscosity_cp", "gas_viscosity_cp"};
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cells[i] < 0 || (i != 1 && cells[i] == 0)) {
        throw TextError{lineNumber, std::string(names[i]) + " = " + ShortestText(cells[i]) +
                                        " is not physically possible: it must be above 0" +
                                        (i == 1 ? " or 0" : "")};
      }
    }
    if (!rows.empty()) {
      const PvtRow& last = rows.back();
      if (row.pressure <= last.pressure) {
        throw TextError{lineNumber, "pressure_psia must increase from row to row"};
      }
      if (row.properties.rs < last.properties.rs) {
        throw TextError{lineNumber, "rs_scf_stb cannot fall as the pressure rises"};
      }
      if (row.properties.bg >= last.properties.bg) {
        throw TextError{lineNumber, "bg_rb_scf must fall as the pressure rises"};
      }
    }
    rows.push_back(row);
  }
  if (!header) throw TextError{0, "the file is empty; its header is " + std::string(kPvtHeader)};
  if (rows.size() < 2) throw TextError{0, "a PVT table needs at least two rows"};
  return rows;
}

// Refuses a value outside the range of the correlations that use it.
void InCorrelationRange(const Reader& r, const CorrelationRange& range, double value,
                        const std::string& given) {
  if (value >= range.min && value <= range.max) return;
  throw TextError{r.LineOf(given),
                  given == range.what
                      ? "\"" + given + "\" = " + ShortestText(value) +
                            " lies outside the range of the PVT correlations (" +
                            ShortestText(range.min) + " to " + ShortestText(range.max) + ")"
                      : "\"" + given + "\" gives " + range.what + " = " + ShortestText(value) +
                            ", outside the range of the PVT correlations (" +
                            ShortestText(range.min) + " to " + ShortestText(range.max) + ")"};
}

// Refuses a tank whose gas lies outside the range of Hall and Yarborough's z.
void InZFactorRange(const Reader& r, const TankDefinition& t) {
  const double tpr = PseudoReducedTemperature(t.temperature, t.gasGravity);
  const double ppr = t.initialPressure / SuttonPseudoCritical(t.gasGravity).pressure;
  if (!ZFactorHoldsAt(tpr)) {
    throw TextError{r.LineOf("temperature"),
                    "\"temperature\" = " + ShortestText(t.temperature) +
                        " with \"gas-gravity\" = " + ShortestText(t.gasGravity) +
                        " gives a pseudo-reduced temperature of " +
                        ShortestText(std::round(tpr * 1000) / 1000) +
                        ", outside the range of the z-factor correlation (" +
                        ShortestText(kMinReducedTemperature) + " to " +
                        ShortestText(kMaxReducedTemperature) + ")"};
  }
  if (ppr > kMaxReducedPressure) {
    throw TextError{r.LineOf("pressure"),
                    "\"pressure\" = " + ShortestText(t.initialPressure) +
                        " gives a pseudo-reduced pressure of " +
                        ShortestText(std::round(ppr * 1000) / 1000) +
                        ", above the range of the z-factor correlation (at most " +
                        ShortestText(kMaxReducedPressure) + ")"};
  }
}

const std::vector<std::string> kCoreyKeys = {"kro-end", "krw-end", "krg-end", "no", "nw",
                                             "ng",      "sorw",    "sorg",    "sgc"};
const std::vector<std::string> kBlackOilKeys = {"swi", "cw", "cf", "gas-cap-ratio",
                                                "water-viscosity"};

// The black-oil description of an oil tank: PVT from a table or the correlations, the
// compressibilities and saturation of the oil zone, a gas cap and relative permeabilities.
void ReadBlackOil(const Reader& r, const TextSection& s, TankDefinition& t,
                  const FileLoader& loader) {
  auto forbid = [&](const char* key, const std::string& why) {
    if (r.Has(key)) throw TextError{r.LineOf(key), "\"" + std::string(key) + "\" " + why};
  };
  forbid("ct",
         "describes a tank by its compressibility alone; a tank with \"pvt-table\" or "
         "\"api\" takes \"swi\", \"cw\" and \"cf\" instead");
  forbid("boi", "comes from the tank's PVT");
  t.swi = r.Number("swi", 0.0, 0, 0.9);
  t.cw = r.Number("cw", 0.0, 0, 1e-4);
  t.cf = r.Number("cf", 0.0, 0, 1e-4);
  t.gasCapRatio = r.Number("gas-cap-ratio", 0.0, 0, 10);
  t.waterViscosity = r.Number("water-viscosity", 0.5, 0.1, 10);
  const bool gasCap = t.gasCapRatio > 0;
  if (r.Has("pvt-table")) {
    forbid("api", "belongs to tanks whose PVT comes from the correlations, not a table");
    forbid("rsi", "comes from the PVT table");
    forbid("bubble-point", "comes from the PVT table");
    const TextEntry& e = r.Required("pvt-table");
    const std::optional<std::string> text = loader(e.value);
    if (!text)
      throw TextError{e.line, "cannot read the PVT table \"" + InputExcerpt(e.value) + "\""};
    std::vector<PvtRow> rows;
    try {
      rows = ParsePvtTable(*text);
    } catch (const TextError& bad) {
      throw TextError{e.line, "bad PVT table: " + Located(bad, InputExcerpt(e.value))};
    }
    t.pvt = OilPvt::FromTable(std::move(rows));
    if (t.initialPressure < t.pvt->MinPressure() || t.initialPressure > t.pvt->MaxPressure()) {
      throw TextError{r.LineOf("pressure"), "\"pressure\" = " + ShortestText(t.initialPressure) +
                                                " lies outside the PVT table \"" +
                                                InputExcerpt(e.value) + "\" (" +
                                                ShortestText(t.pvt->MinPressure()) + " to " +
                                                ShortestText(t.pvt->MaxPressure()) + " psia)"};
    }
    t.bubblePoint = t.pvt->BubblePointBelow(t.initialPressure);
    if (gasCap && t.bubblePoint < t.initialPressure * (1 - 1e-9)) {
      throw TextError{r.LineOf("gas-cap-ratio"),
                      "a gas cap needs oil saturated at the initial pressure, but the PVT table "
                      "puts the bubble point at " +
                          ShortestText(t.bubblePoint) + " psia"};
    }
  } else {
    const double api = r.Number("api", std::nullopt, 0, 100, true);
    InCorrelationRange(r, kStandingApi, api, "api");
    InCorrelationRange(r, kStandingTemperature, t.temperature, "temperature");
    InCorrelationRange(r, kStandingGasGravity, t.gasGravity, "gas-gravity");
    InZFactorRange(r, t);
    if (gasCap) {
      forbid("rsi", "is not given with a gas cap: the oil is saturated at the initial pressure");
      forbid("bubble-point",
             "is not given with a gas cap: the oil is saturated at the initial pressure");
      t.bubblePoint = t.initialPressure;
      InCorrelationRange(r, kStandingBubblePoint, t.bubblePoint, "pressure");
    } else if (r.Has("rsi") == r.Has("bubble-point")) {
      throw TextError{s.line, s.Title() +
                                  " needs exactly one of \"rsi\" and \"bubble-point\" (the "
                                  "correlations give the other)"};
    } else if (r.Has("rsi")) {
      const double rsi = r.Number("rsi", std::nullopt, 0, 10000);
      InCorrelationRange(r, kStandingRs, rsi, "rsi");
      t.bubblePoint = StandingBubblePoint(rsi, api, t.gasGravity, t.temperature);
      InCorrelationRange(r, kStandingBubblePoint, t.bubblePoint, "rsi");
    } else {
      t.bubblePoint = r.Number("bubble-point", std::nullopt, 0, 30000);
      InCorrelationRange(r, kStandingBubblePoint, t.bubblePoint, "bubble-point");
    }
    if (t.bubblePoint > t.initialPressure) {
      throw TextError{r.LineOf(r.Has("rsi") ? "rsi" : "bubble-point"),
                      "the bubble point (" + ShortestText(t.bubblePoint) +
                          " psia) is above the initial \"pressure\": a tank that starts "
                          "saturated has \"gas-cap-ratio\" and neither \"rsi\" nor "
                          "\"bubble-point\""};
    }
    t.pvt = OilPvt::FromCorrelations({api, t.gasGravity, t.temperature, t.bubblePoint});
    InCorrelationRange(r, kStandingRs, t.pvt->At(t.bubblePoint).rs,
                       r.Has("bubble-point") ? "bubble-point" : "pressure");
  }
  const OilProperties initial = t.pvt->At(t.initialPressure);
  t.boi = initial.bo;
  t.rsi = initial.rs;
  const bool anyCorey = std::any_of(kCoreyKeys.begin(), kCoreyKeys.end(),
                                    [&](const std::string& k) { return r.Has(k); });
  if (!anyCorey) return;
  for (const std::string& k : kCoreyKeys) {
    if (!r.Has(k)) {
      throw TextError{s.line, s.Title() + " has relative permeabilities but lacks \"" + k +
                                  "\" (they need kro-end, krw-end, krg-end, no, nw, ng, sorw, "
                                  "sorg and sgc)"};
    }
  }
  CoreyCurves c;
  c.kroEnd = r.Number("kro-end", std::nullopt, 0, 1, true);
  c.krwEnd = r.Number("krw-end", std::nullopt, 0, 1, true);
  c.krgEnd = r.Number("krg-end", std::nullopt, 0, 1, true);
  c.no = r.Number("no", std::nullopt, 1, 6);
  c.nw = r.Number("nw", std::nullopt, 1, 6);
  c.ng = r.Number("ng", std::nullopt, 1, 6);
  c.sorw = r.Number("sorw", std::nullopt, 0, 0.6);
  c.sorg = r.Number("sorg", std::nullopt, 0, 0.6);
  c.sgc = r.Number("sgc", std::nullopt, 0, 0.5);
  if (t.swi + c.sorw >= 1 || t.swi + c.sorg + c.sgc >= 1) {
    throw TextError{r.LineOf("sorw"),
                    "\"swi\" + \"sorw\" and \"swi\" + \"sorg\" + \"sgc\" must stay below 1: "
                    "there would be no saturation left to flow"};
  }
  t.relPerm = c;
}

TankDefinition ReadTank(const TextSection& s, const FileLoader& loader) {
  const std::set<std::string> common = {"type", "pressure",       "temperature", "gas-gravity",
                                        "bw",   "aquifer-volume", "aquifer-ct",  "aquifer-pi"};
  std::set<std::string> oil = {"ooip", "boi", "ct", "rsi", "bubble-point", "pvt-table", "api"};
  oil.insert(kCoreyKeys.begin(), kCoreyKeys.end());
  oil.insert(kBlackOilKeys.begin(), kBlackOilKeys.end());
  const std::set<std::string> gas = {"giip", "dew-point"};
  // The type decides the other keys; read it first, with a reader that allows everything.
  std::set<std::string> all = common;
  all.insert(oil.begin(), oil.end());
  all.insert(gas.begin(), gas.end());
  const std::string type = Reader(s, all).Choice("type", {"oil", "gas"});
  std::set<std::string> allowed = common;
  if (type == "oil") {
    allowed.insert(oil.begin(), oil.end());
  } else {
    allowed.insert(gas.begin(), gas.end());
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
    t.inPlace = r.Number("ooip", std::nullopt, 0, kMaxOilInPlace, true);
    if (r.Has("pvt-table") || r.Has("api")) {
      ReadBlackOil(r, s, t, loader);
    } else {
      if (!r.Has("ct")) {
        throw TextError{s.line, s.Title() +
                                    " lacks \"ct\" (a tank described by its compressibility), "
                                    "or \"pvt-table\" or \"api\" (a black-oil tank)"};
      }
      for (const std::vector<std::string>* keys : {&kCoreyKeys, &kBlackOilKeys}) {
        for (const std::string& k : *keys) {
          if (r.Has(k)) {
            throw TextError{r.LineOf(k), "\"" + k +
                                             "\" belongs to black-oil tanks (with \"pvt-table\" "
                                             "or \"api\"), not to a tank described by \"ct\""};
          }
        }
      }
      t.boi = r.Number("boi", std::nullopt, 1.0, 5.0);
      t.totalCompressibility = r.Number("ct", std::nullopt, 0, 1e-3, true);
      t.rsi = r.Number("rsi", 0.0, 0, 10000);
      t.bubblePoint = r.Number("bubble-point", 0.0, 0, 30000);
      if (t.bubblePoint > t.initialPressure) {
        throw TextError{r.LineOf("bubble-point"),
                        "\"bubble-point\" is above the initial \"pressure\": the tank would "
                        "start saturated, and a tank described by \"ct\" is undersaturated"};
      }
    }
  } else {
    t.inPlace = r.Number("giip", std::nullopt, 0, kMaxGasInPlace, true);
    t.dewPoint = r.Number("dew-point", 0.0, 0, 30000);
  }
  // Gas tanks take their volumes from z (black-oil tanks on the correlations are checked with
  // the correlations; a tank described by "ct" needs z only for gas injected into it, and is
  // checked when that happens).
  if (t.kind == TankKind::Gas) InZFactorRange(r, t);
  const bool anyAquifer = r.Has("aquifer-volume") || r.Has("aquifer-ct") || r.Has("aquifer-pi");
  if (anyAquifer) {
    for (const char* k : {"aquifer-volume", "aquifer-ct", "aquifer-pi"}) {
      if (!r.Has(k)) {
        throw TextError{s.line, s.Title() + " has an aquifer but lacks \"" + std::string(k) +
                                    "\" (an aquifer needs aquifer-volume, aquifer-ct and "
                                    "aquifer-pi)"};
      }
    }
    t.aquifer.volume = r.Number("aquifer-volume", std::nullopt, 0, kMaxAquiferVolume, true);
    t.aquifer.compressibility = r.Number("aquifer-ct", std::nullopt, 0, 1e-3, true);
    t.aquifer.productivity = r.Number("aquifer-pi", std::nullopt, 0, kMaxAquiferProductivity, true);
  }
  return t;
}

WellDefinition ReadWell(const TextSection& s) {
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

LayerDefinition ReadLayer(const TextSection& s, const WellDefinition& well,
                          const std::vector<TankDefinition>& tanks) {
  const Reader r(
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
      l.c = aof * 1e6 / std::pow(pi * pi - 14.7 * 14.7, l.n);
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
  const Reader r(*modelSection, {"name", "start-date", "history-end"});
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
