#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sim/OilPvt.h"
#include "sim/RelPerm.h"

namespace corvane::sim {

// What a model file describes: tanks, wells and the layers by which wells draw on tanks. Units
// are oilfield units throughout (psia, degrees Fahrenheit, MMstb, MMscf, MMrb, stb/d, scf/d);
// docs/simulated-server.md gives every key with its unit.

enum class TankKind { Oil, Gas };

// A Fetkovich aquifer attached to a tank; absent when volume is 0.
struct AquiferDefinition {
  double volume = 0;           // initial water volume Wi, MMrb
  double compressibility = 0;  // total aquifer compressibility (water + rock), 1/psi
  double productivity = 0;     // aquifer productivity index J, rb/d/psi
  bool Present() const { return volume > 0; }
};

struct TankDefinition {
  std::string name;
  int line = 0;  // line of the section header
  TankKind kind = TankKind::Oil;
  double initialPressure = 0;  // psia
  double temperature = 0;      // deg F
  double inPlace = 0;          // oil tank: STOIIP, MMstb; gas tank: GIIP, MMscf
  // Oil tanks. Without pvt, a tank is described by its total compressibility alone.
  double boi = 1;                      // initial oil formation volume factor, rb/stb
  double totalCompressibility = 0;     // ct = co + (cw Sw + cf) / So, 1/psi; 0 with pvt
  double rsi = 0;                      // solution gas-oil ratio, scf/stb
  double bubblePoint = 0;              // psia; 0 = none given
  std::optional<OilPvt> pvt;           // black oil: a table or the correlations
  double swi = 0;                      // connate water saturation (gas tanks too)
  double cw = 0;                       // water compressibility, 1/psi
  double cf = 0;                       // pore (formation) compressibility, 1/psi
  double gasCapRatio = 0;              // m: gas cap over oil zone, reservoir volumes
  std::optional<CoreyCurves> relPerm;  // fractional flow when given
  double waterViscosity = 0.5;         // cp
  // Gas tanks.
  double dewPoint = 0;  // psia; 0 = none given
  // Condensate tanks (gas tanks that describe their condensate), 0 for dry gas: the gas
  // equivalent of a stock-tank barrel of condensate, scf/stb, and the gravity of the well
  // stream (the separator gas recombined with its condensate), air = 1.
  double condensateGasEquivalent = 0;
  double wellStreamGravity = 0;
  // Both.
  double gasGravity = 0.65;  // of the tank gas, or of the gas injected into an oil tank
  double bw = 1;             // water formation volume factor, rb/stb
  AquiferDefinition aquifer;

  // The gravity the tank's z is taken at: the well stream's of a condensate tank.
  double ZGasGravity() const { return wellStreamGravity > 0 ? wellStreamGravity : gasGravity; }
};

// The codes the server answers for a well's type.
enum class WellType : std::int16_t {
  GasProducer = 0,
  OilProducer = 1,
  WaterInjector = 2,
  GasInjector = 3,
  CondensateProducer = 5,
};

bool IsInjector(WellType type);
bool IsGasWell(WellType type);  // rates in scf/d: gas and condensate producers, gas injectors

// The codes the server answers for a layer's inflow model.
enum class IprModel : std::int16_t { StraightLine = 0, Vogel = 1, BackPressure = 2 };

struct LayerDefinition {
  int line = 0;
  std::size_t tank = 0;  // index into ModelDefinition::tanks
  IprModel ipr = IprModel::StraightLine;
  double productivityIndex = 0;  // straight line and Vogel: stb/d/psi (liquid, or water injected)
  double c = 0;                  // back-pressure: scf/d/psi^(2n)
  double n = 1;                  // back-pressure exponent, 0.5..1
  double waterCut = 0;           // oil producers: water fraction of the liquid at start
  double waterCutRise = 0;       // oil producers: water cut gained per unit of tank recovery
  double wgr = 0;                // gas wells: water-gas ratio, stb/MMscf
  double cgr = 0;                // condensate producers: condensate-gas ratio, stb/MMscf
};

struct WellDefinition {
  std::string name;
  int line = 0;
  WellType type = WellType::OilProducer;
  std::vector<LayerDefinition> layers;
};

struct ModelDefinition {
  std::string name;
  std::int32_t startDay = 0;       // day number of the tanks' initial state (1 Jan 1900 = 2)
  std::int32_t historyEndDay = 0;  // day number where a default prediction starts
  std::vector<TankDefinition> tanks;
  std::vector<WellDefinition> wells;
};

struct ParseOutcome {
  std::optional<ModelDefinition> model;
  std::string error;  // "FILE:LINE: what is wrong" (or "FILE: ..." for the whole file)
};

// The text of a file that a model names (a PVT table), by the name the model gives it;
// nullopt when there is no such file.
using FileLoader = std::function<std::optional<std::string>(const std::string& name)>;

// Reads a model from its text; fileName names the file in error texts, loader finds the files
// it names.
ParseOutcome ParseModel(const std::string& text, const std::string& fileName,
                        const FileLoader& loader);
// The same, with the files a model names looked up among the built-in samples.
ParseOutcome ParseModel(const std::string& text, const std::string& fileName);

struct ModelFileOutcome {
  std::optional<ModelDefinition> model;
  bool readable = false;  // the file's text was had: a failure is then in what it says
  std::string error;      // ParseModel's error, or why there is no text
};

// Reads and parses the model file at path as the server's "MBAL.RL.INITIALISE" does: the PVT
// tables it names stand beside it; a bare name that is no file may name a built-in sample,
// whose tables are built in beside it.
ModelFileOutcome LoadModelFile(const std::string& path);

// Day numbers: 1 January 1900 is day 2, every later day adds 1.
std::int32_t DayNumber(int year, int month, int day);
// "yyyy-mm-dd" of a day number.
std::string DateText(std::int32_t dayNumber);
// Reads "yyyy-mm-dd"; nullopt when it is not a valid date of 1900 or later.
std::optional<std::int32_t> ParseDate(const std::string& text);

}  // namespace corvane::sim
