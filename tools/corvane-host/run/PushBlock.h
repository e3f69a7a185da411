#pragma once

#include <optional>
#include <string>
#include <vector>

namespace corvane::host {

// An inflow table as the link hands it to the host in one layer's PUSH block.
struct PushBlock {
  bool table = false;                    // a header line was found
  bool gas = false;                      // GIFPTAB: rates in MMscf/d; IFPTAB: stb/d
  std::optional<double> staticPressure;  // LAYER PWS, psia; absent for injection tables
  struct Row {
    int number = 0;
    double rate = 0;
    double dp = 0;        // psi
    double gor = 0;       // scf/stb (producer columns)
    double waterCut = 0;  // percent
  };
  std::vector<Row> rows;
  bool removed = false;       // the REMOVE line
  std::optional<double> lgr;  // RATE LGR, bbl/mmscf
  bool lgrIsWater = false;    // the LGR line carries "wcut =100.0"
};

// What one line of a PUSH block says.
struct PushLine {
  enum class Kind {
    OilHeader,        // IFPTAB EXECUTE
    GasHeader,        // GIFPTAB EXECUTE
    OilRow,           // IFPTAB N rate stb/d dp psi [gor scf/stb water cut]
    GasRow,           // GIFPTAB N rate mmscf/d dp psi
    StaticPressure,   // LAYER PWS = p psia
    Remove,           // REMOVE
    CondensateRatio,  // RATE LGR bbl/mmscf = r
    WaterRatio,       // RATE LGR bbl/mmscf = r wcut =100.0
    Other,            // a line the reader does not know
  };
  Kind kind = Kind::Other;
  PushBlock::Row row;           // a table row's values
  std::optional<double> value;  // the static pressure, or the liquid ratio
};

// Reads one line as the link writes it: the regional decimal separator, maybe no digit before
// it.
PushLine ReadPushLine(const std::string& line);

// Reads the lines of one block; lines it does not know are left out.
PushBlock ReadPushBlock(const std::vector<std::string>& lines);

// The row values at pressure difference dp, interpolated in the table (rates stay at the last
// row beyond its end); nullopt without rows.
std::optional<PushBlock::Row> AtDrawdown(const PushBlock& block, double dp);

}  // namespace corvane::host
