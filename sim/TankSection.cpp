#include "sim/TankSection.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/Text.h"
#include "sim/Pvt.h"
#include "sim/PvtTable.h"
#include "sim/SectionReader.h"

namespace corvane::sim {

namespace {

// Bounds of what a tank can physically hold, far beyond any real one: they keep every volume
// and influx the server computes finite.
constexpr double kMaxOilInPlace = 1e6;           // MMstb
constexpr double kMaxGasInPlace = 1e10;          // MMscf
constexpr double kMaxAquiferVolume = 1e7;        // MMrb
constexpr double kMaxAquiferProductivity = 1e7;  // rb/d/psi
constexpr double kMaxGasGravity = 1.8;           // air = 1

// Refuses a value outside the range of the correlations that use it.
void InCorrelationRange(const SectionReader& r, const CorrelationRange& range, double value,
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
void InZFactorRange(const SectionReader& r, const TankDefinition& t) {
  const double gravity = t.ZGasGravity();
  const double tpr = PseudoReducedTemperature(t.temperature, gravity);
  const double ppr = t.initialPressure / SuttonPseudoCritical(gravity).pressure;
  if (!ZFactorHoldsAt(tpr)) {
    const std::string withGravity = t.wellStreamGravity > 0
                                        ? " with the well stream's gravity of " +
                                              ShortestText(std::round(gravity * 1000) / 1000) +
                                              " (\"gas-gravity\", \"cgr\" and \"condensate-api\")"
                                        : " with \"gas-gravity\" = " + ShortestText(gravity);
    throw TextError{r.LineOf("temperature"),
                    "\"temperature\" = " + ShortestText(t.temperature) + withGravity +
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

// A condensate tank: its condensate counts in the gas balance by its gas equivalent, and its z
// is the well stream's (Craft and Hawkins 1991, ch. 4).
void ReadCondensate(const SectionReader& r, const TextSection& s, TankDefinition& t) {
  if (r.Has("condensate-api") != r.Has("cgr")) {
    throw TextError{s.line, s.Title() +
                                " needs both \"condensate-api\" and \"cgr\" to describe its "
                                "condensate, or neither (dry gas)"};
  }
  if (!r.Has("cgr")) return;
  const double api = r.Number("condensate-api", std::nullopt, 30, 80);
  const double cgr = r.Number("cgr", std::nullopt, 0, 1000, true);
  t.condensateGasEquivalent = CondensateGasEquivalent(api);
  t.wellStreamGravity = WellStreamGravity(t.gasGravity, cgr, api);
  if (t.wellStreamGravity > kMaxGasGravity) {
    throw TextError{r.LineOf("cgr"),
                    "\"cgr\" = " + ShortestText(cgr) + " with \"condensate-api\" = " +
                        ShortestText(api) + " gives a well stream of gravity " +
                        ShortestText(std::round(t.wellStreamGravity * 1000) / 1000) +
                        ", above the highest gas gravity (" + ShortestText(kMaxGasGravity) + ")"};
  }
}

// Black-oil tanks on the correlations: refused where their oil has not the shapes that give
// the balance one root (sim/Tank.h).
void WithBalanceShapes(const SectionReader& r, const TankDefinition& t) {
  const char* const fault = t.pvt->CorrelationShapeFault();
  if (!fault) return;
  throw TextError{r.LineOf("api"),
                  "\"api\" = " + ShortestText(r.Number("api", std::nullopt, 0, 100)) +
                      " with this \"temperature\", \"gas-gravity\" and "
                      "bubble point (" +
                      ShortestText(std::round(t.bubblePoint * 100) / 100) +
                      " psia) gives an oil whose " + fault +
                      ": its balance would have more than one root"};
}

const std::vector<std::string> kCoreyKeys = {"kro-end", "krw-end", "krg-end", "no", "nw",
                                             "ng",      "sorw",    "sorg",    "sgc"};
const std::vector<std::string> kBlackOilKeys = {"swi", "cw", "cf", "gas-cap-ratio",
                                                "water-viscosity"};

// The black-oil description of an oil tank: PVT from a table or the correlations, the
// compressibilities and saturation of the oil zone, a gas cap and relative permeabilities.
void ReadBlackOil(const SectionReader& r, const TextSection& s, TankDefinition& t,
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
    WithBalanceShapes(r, t);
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

}  // namespace

TankDefinition ReadTank(const TextSection& s, const FileLoader& loader) {
  const std::set<std::string> common = {"type", "pressure",       "temperature", "gas-gravity",
                                        "bw",   "aquifer-volume", "aquifer-ct",  "aquifer-pi"};
  std::set<std::string> oil = {"ooip", "boi", "ct", "rsi", "bubble-point", "pvt-table", "api"};
  oil.insert(kCoreyKeys.begin(), kCoreyKeys.end());
  oil.insert(kBlackOilKeys.begin(), kBlackOilKeys.end());
  const std::set<std::string> gas = {"giip", "dew-point", "condensate-api", "cgr", "swi"};
  // The type decides the other keys; read it first, with a reader that allows everything.
  std::set<std::string> all = common;
  all.insert(oil.begin(), oil.end());
  all.insert(gas.begin(), gas.end());
  const std::string type = SectionReader(s, all).Choice("type", {"oil", "gas"});
  std::set<std::string> allowed = common;
  if (type == "oil") {
    allowed.insert(oil.begin(), oil.end());
  } else {
    allowed.insert(gas.begin(), gas.end());
  }
  const SectionReader r(s, allowed);
  TankDefinition t;
  t.name = s.name;
  t.line = s.line;
  t.kind = type == "oil" ? TankKind::Oil : TankKind::Gas;
  t.initialPressure = r.Number("pressure", std::nullopt, 14.7, 30000, true);
  t.temperature = r.Number("temperature", std::nullopt, 32, 600);
  t.gasGravity = r.Number("gas-gravity", 0.65, 0.55, kMaxGasGravity);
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
    // Its connate water: what the tank's layers can produce without influx or injection.
    t.swi = r.Number("swi", 0.0, 0, 0.9);
    ReadCondensate(r, s, t);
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

}  // namespace corvane::sim
