#include "sim/PvtTable.h"

#include <algorithm>

#include "core/SectionedText.h"
#include "core/Text.h"

namespace corvane::sim {

namespace {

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

}  // namespace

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
      // The shapes that give the balance one root (sim/Tank.h): below the bubble point the oil
      // swells with the gas it takes up, but less than that gas would fill as free gas.
      const double boRise = row.properties.bo - last.properties.bo;
      const double rsRise = row.properties.rs - last.properties.rs;
      if (rsRise > 0 && boRise <= 0) {
        throw TextError{lineNumber,
                        "bo_rb_stb must rise with the pressure below the bubble point (where "
                        "rs_scf_stb rises)"};
      }
      if (rsRise > 0 && boRise >= rsRise * row.properties.bg) {
        throw TextError{lineNumber,
                        "bo_rb_stb rises by more than bg_rb_scf times the rise of rs_scf_stb: the "
                        "oil and the gas it gives off would fill more as the pressure rises"};
      }
      if (rsRise == 0 && boRise >= 0) {
        throw TextError{lineNumber,
                        "bo_rb_stb must fall as the pressure rises above the bubble point (where "
                        "rs_scf_stb stays)"};
      }
    }
    rows.push_back(row);
  }
  if (!header) throw TextError{0, "the file is empty; its header is " + std::string(kPvtHeader)};
  if (rows.size() < 2) throw TextError{0, "a PVT table needs at least two rows"};
  return rows;
}

}  // namespace corvane::sim
