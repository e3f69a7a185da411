#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "sim/ModelFile.h"

namespace corvane::sim {

// Cumulative volumes of a tank: production and injection, MMstb (oil, water) and MMscf (gas).
struct Cumulatives {
  double oil = 0;
  double gas = 0;
  double water = 0;
  double gasInjected = 0;
  double waterInjected = 0;
};

// A Fetkovich aquifer: a finite aquifer whose mean pressure falls with the water it has given,
// feeding the tank in proportion to the pressure difference across its productivity index.
class FetkovichAquifer {
 public:
  FetkovichAquifer(const AquiferDefinition& definition, double initialPressure);
  bool Present() const { return maxInflux_ > 0; }
  double Influx() const { return influx_; }  // cumulative, MMrb
  // Cumulative influx after an interval of days that starts with the tank at pStart and ends
  // with it at pEnd (psia); the tank pressure is taken as the mean of the two.
  double InfluxAfter(double days, double pStart, double pEnd) const;
  void Accept(double influx) { influx_ = influx; }
  void Reset() { influx_ = 0; }

 private:
  double initialPressure_;
  double maxInflux_;     // Wei = ct Wi pi, MMrb
  double productivity_;  // J, rb/d/psi
  double influx_ = 0;
};

// A tank that has no physically possible state for what it was given: overfilled, emptied
// below the range of its PVT or below what its description holds, or more of a phase produced
// (or drawn back into its aquifer) than it held. The text names the tank.
class TankError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The pressure of a tank and its aquifer's cumulative influx (MMrb) at one time.
struct TankState {
  double pressure = 0;
  double influx = 0;
};

// What an oil producer's layer takes from its tank: the producing gas-oil ratio (scf/stb), the
// water cut (fraction of the liquid at surface), and the layer's productivity index relative to
// its initial one: the liquid mobility kro / (muo Bo) + krw / (muw Bw) over the oil's at the
// tank's initial state, so that the oil rate follows the oil's mobility.
struct OilStream {
  double gor = 0;
  double waterCut = 0;
  double productivity = 1;
};

// A material-balance tank: its pressure follows from what was taken out and put in.
// Oil tanks described by their total compressibility are undersaturated:
//   N Boi ct (pi - p) + We + Winj Bw + Ginj Bg(p) = Np Boi + Wp Bw
// Black-oil tanks (with PVT) follow Havlena and Odeh's form of the full balance:
//   F = Np (Bo - Rs Bg) + Gp Bg + Wp Bw - Winj Bw - Ginj Bg = N (Eo + m Eg + Efw) + We
//   Eo = (Bo - Boi) + (Rsi - Rs) Bg,  Eg = Boi (Bg / Bgi - 1),
//   Efw = (1 + m) Boi (cw Swi + cf) (pi - p) / (1 - Swi)
// Gas tanks keep the pore volume that the gas fills:
//   (G - Gp + Ginj) Bg(p) = G Bgi - We + (Wp - Winj) Bw
// which for a volumetric tank is p/z = (pi/zi) (1 - Gp/G). We is in reservoir barrels. A
// condensate tank counts its condensate in Gp by its gas equivalent and takes z of its well
// stream. Each residual is strictly monotonic in p over the range searched (for black oil, up to
// the pressure where the free gas runs out, given the PVT shapes its reader checks), so the
// root a bisection finds there is the only one.
class Tank {
 public:
  explicit Tank(const TankDefinition& definition);

  const TankDefinition& Definition() const { return definition_; }
  // psia
  double Pressure() const { return pressure_; }
  const Cumulatives& Cum() const { return cum_; }
  double AquiferInflux() const { return aquifer_.Influx(); }
  // Oil tanks: Np / N; gas tanks: (Gp - Ginj) / G.
  double RecoveryFactor() const;

  // Takes new cumulatives; the pressure is recalculated at the present time. Throws TankError,
  // and keeps its state, when the tank cannot take them.
  void Book(const Cumulatives& cum);
  // The state after days more (the aquifer flows); throws TankError when there is none.
  TankState Stepped(double days) const;
  // Moves to a state from Stepped: the start of the next interval.
  void Accept(const TankState& state);
  void Advance(double days) { Accept(Stepped(days)); }
  // Back to the initial state.
  void Reset();

  // Black-oil tanks: the saturations of the oil zone at the present pressure, its pore volume
  // compacted and its connate water expanded as in the balance's Efw; no gas above the bubble
  // point.
  Saturations OilZoneSaturations() const;
  // Oil tanks: the GOR, water cut and relative productivity of a layer that draws on the tank,
  // or nullopt where the layer's own water cut and productivity apply (no relative
  // permeabilities): then the GOR is Rs.
  std::optional<OilStream> FractionalFlow() const;
  // Oil tanks: the solution gas-oil ratio at the present pressure, scf/stb.
  double SolutionGor() const;

 private:
  // The state that balances the tank holding cum after an interval of days.
  TankState Balance(double days, const Cumulatives& cum) const;
  // Supply minus demand of reservoir volume at pressure p (MMrb): decreasing in p for oil tanks,
  // increasing for gas tanks.
  double Residual(double p, double influx, const Cumulatives& cum) const;
  // The highest pressure the tank's PVT answers for.
  double Ceiling(const Cumulatives& cum) const;
  // Throws TankError when cum takes more of a phase than the tank holds at any pressure.
  void CheckWithdrawal(const Cumulatives& cum) const;
  // Throws TankError when the tank at p, with its aquifer's influx, holds less than nothing of a
  // phase or (described by "ct") stands below its bubble point.
  void CheckPhysical(double p, double influx, const Cumulatives& cum) const;
  // Black-oil tanks: the free gas (MMscf) in the tank at p, of the gas cap, given off by the oil
  // and injected, less what was produced; it does not rise with p.
  double FreeGas(double p, const Cumulatives& cum) const;
  // The gas produced (MMscf), with the gas equivalent of a condensate tank's condensate.
  double GasWithdrawn(const Cumulatives& cum) const;
  // Black-oil tanks: the oil zone's pore volume and what its oil, its water and of that its
  // connate water fill at p (MMrb).
  struct OilZoneVolumes {
    double pore = 0, oil = 0, water = 0, connateWater = 0;
  };
  OilZoneVolumes OilZone(double p, double influx, const Cumulatives& cum) const;
  std::string Named() const;
  // Tanks with relative permeabilities: theirs at the present saturations.
  RelativePermeabilities OilZoneRelativePermeabilities() const;
  // Surface mobilities kr / (mu B) of the oil and the water, 1/cp.
  struct Mobilities {
    double oil = 0, water = 0;
  };
  Mobilities PhaseMobilities(const OilProperties& o, const RelativePermeabilities& kr) const;

  TankDefinition definition_;
  FetkovichAquifer aquifer_;
  double bgi_;  // initial Bg, rb/scf
  Cumulatives cum_;
  double pressure_;
  double pressureAtStep_;          // at the start of the present interval
  double initialOilMobility_ = 0;  // tanks with relative permeabilities, 1/cp
};

}  // namespace corvane::sim
