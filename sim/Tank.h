#pragma once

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

// A material-balance tank: its pressure follows from what was taken out and put in.
// Oil tanks are undersaturated (Dake's form with the total compressibility):
//   N Boi ct (pi - p) + We + Winj Bw + Ginj Bg(p) = Np Boi + Wp Bw
// Gas tanks keep the pore volume that the gas fills:
//   (G - Gp + Ginj) Bg(p) = G Bgi - We + (Wp - Winj) Bw
// which for a volumetric tank is p/z = (pi/zi) (1 - Gp/G).
class Tank {
 public:
  explicit Tank(const TankDefinition& definition);

  const TankDefinition& Definition() const { return definition_; }
  double Pressure() const { return pressure_; }  // psia; 0 once the tank cannot hold its fluid
  const Cumulatives& Cum() const { return cum_; }
  double AquiferInflux() const { return aquifer_.Influx(); }
  // Oil tanks: Np / N; gas tanks: (Gp - Ginj) / G.
  double RecoveryFactor() const;

  // Takes new cumulatives; the pressure is recalculated at the present time.
  void Book(const Cumulatives& cum);
  // Moves the tank forward by days (the aquifer flows); the pressure at the new time.
  void Advance(double days);
  // Back to the initial state.
  void Reset();

 private:
  // The pressure that balances the tank after an interval of days; influx receives the
  // aquifer's cumulative influx at that pressure.
  double Balance(double days, double& influx) const;
  // Supply minus demand of reservoir volume at pressure p (MMrb): decreasing in p for oil tanks,
  // increasing for gas tanks.
  double Residual(double p, double influx) const;

  TankDefinition definition_;
  FetkovichAquifer aquifer_;
  double bgi_;  // gas tanks: initial Bg, rb/scf
  Cumulatives cum_;
  double pressure_;
  double pressureAtStep_;  // at the start of the present interval
};

}  // namespace corvane::sim
