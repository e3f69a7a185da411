#include "corvane-host/run/StepLengthCheck.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "core/PortableMath.h"
#include "core/Text.h"

namespace corvane::host {

namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

std::string Fixed(double v, int decimals, int width) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
  return buf;
}

// Richardson's extrapolation of values at step lengths halved one after the other.
struct Extrapolation {
  double value = 0;
  double order = 1;
};

Extrapolation Extrapolate(const std::vector<double>& x) {
  Extrapolation e;
  const std::size_t k = x.size() - 1;
  if (x.size() >= 3) {
    const double coarse = x[k - 2] - x[k - 1];
    const double fine = x[k - 1] - x[k];
    const double order = Log(coarse / fine) / Log(2.0);
    if (std::isfinite(order) && order >= 0.5 && order <= 4.0) e.order = order;
  }
  e.value = x[k] + (x[k] - x[k - 1]) / (Pow(2.0, e.order) - 1.0);
  return e;
}

struct Quantity {
  const char* name;
  const char* unit;
  double TankEnd::*member;
};

constexpr Quantity kQuantities[] = {
    {"oil", "MMstb", &TankEnd::oil},
    {"gas", "MMscf", &TankEnd::gas},
    {"water", "MMstb", &TankEnd::water},
    {"gas injected", "MMscf", &TankEnd::gasInjected},
    {"water injected", "MMstb", &TankEnd::waterInjected},
    {"pressure", "psia", &TankEnd::pressure},
};

}  // namespace

std::vector<TankEnd> TankEnds(const std::string& resultsText) {
  std::vector<TankEnd> ends;
  std::istringstream in(resultsText);
  std::string line;
  std::getline(in, line);  // the header
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> f = Fields(line);
    if (f.size() < 10) continue;
    TankEnd* end = nullptr;
    for (TankEnd& each : ends) {
      if (each.tank == f[3]) end = &each;
    }
    if (end == nullptr) {
      ends.push_back({});
      end = &ends.back();
      end->tank = f[3];
    }
    const auto number = [&](std::size_t i) { return std::strtod(f[i].c_str(), nullptr); };
    end->pressure = number(4);
    end->oil = number(5);
    end->gas = number(6);
    end->water = number(7);
    end->gasInjected = number(8);
    end->waterInjected = number(9);
  }
  return ends;
}

std::string StepLengthReport(const std::vector<double>& stepDays,
                             const std::vector<std::vector<TankEnd>>& ends) {
  std::ostringstream out;
  out << "\nStep length check: per tank at the end of the prediction, at each step length, "
         "extrapolated to steps of no length (Richardson) and the error of each step length.\n";
  if (ends.empty() || ends[0].empty()) {
    out << "  (no results file to read the tanks from)\n";
    return out.str();
  }
  for (std::size_t t = 0; t < ends[0].size(); ++t) {
    const std::string& tank = ends[0][t].tank;
    std::vector<const TankEnd*> runs;
    for (const std::vector<TankEnd>& run : ends) {
      for (const TankEnd& each : run) {
        if (each.tank == tank) runs.push_back(&each);
      }
    }
    if (runs.size() != ends.size()) continue;
    out << "tank " << TerminalText(tank) << "\n";
    for (const Quantity& q : kQuantities) {
      std::vector<double> x;
      for (const TankEnd* run : runs) x.push_back(run->*q.member);
      bool any = false;
      for (const double v : x) any = any || v != 0.0;
      if (!any) continue;
      const Extrapolation limit = Extrapolate(x);
      out << "  " << q.name << " (" << q.unit << ")\n";
      for (std::size_t j = 0; j < x.size(); ++j) {
        const double error = x[j] - limit.value;
        out << "    steps of " << Fixed(stepDays[j], 4, 9) << " days: " << Fixed(x[j], 6, 14)
            << "   error " << Fixed(error, 6, 12);
        if (limit.value != 0.0) out << Fixed(100.0 * error / limit.value, 3, 9) << " %";
        out << "\n";
      }
      out << "    no length (order " << Fixed(limit.order, 2, 0)
          << "):  " << Fixed(limit.value, 6, 14) << "\n";
    }
  }
  return out.str();
}

}  // namespace corvane::host
