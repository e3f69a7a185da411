#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "corvane-host/run/CaseFile.h"
#include "corvane-host/run/LayerRates.h"
#include "corvane-host/run/ModelFacts.h"

namespace corvane::host {

// The table `corvane-host run` prints on standard output, one row per step and a column per
// host layer; linked[i] tells whether layer i draws on MBAL.

// The list of layers, the units and the two heading lines.
void PrintTableHead(std::ostream& out, const Case& c, const std::vector<bool>& linked);
// Step t's row ("end" for the closing step, which has no rates).
void PrintTableRow(std::ostream& out, int t, double days, const std::vector<LayerStep>& row,
                   const std::vector<bool>& linked, bool closing);

// What the CSV table (run --table) knows of a prediction besides its rows: the tank of each
// host layer ("" where unknown), the day number of the prediction's start (unknown: no dates)
// and which steps failed.
struct TableContext {
  std::vector<std::string> tanks;
  std::optional<std::int32_t> startDay;
  std::vector<bool> failed;  // one per row
};

// The step table as CSV: a heading line, then one line per step and host layer of rows (row k is
// step k + 1; the last is the closing step "end" when there are steps + 1). Numbers carry the
// decimals of the printed table; what a layer does not have (not linked, shut, no rate at the
// closing step, GOR and water cut of other than an oil producer) is an empty field.
std::string TableCsv(const Case& c, const std::vector<bool>& linked, const TableContext& context,
                     const std::vector<std::vector<LayerStep>>& rows);

// The step table as CSV (run --table): a heading line, then one line per step and host layer of
// rows (row k is step k + 1; the last is the closing step "end" when there are steps + 1). The
// tanks and the dates come from model (none when it was not read); a step is failed when any of
// its layers is. Numbers carry the decimals of the printed table; what a layer does not have
// (not linked, shut or failed, no rate at the closing step, GOR and water cut of other than an
// oil producer) is an empty field.
std::string TableCsv(const Case& c, const std::vector<bool>& linked, const ModelFacts& model,
                     const std::vector<std::vector<LayerStep>>& rows);

}  // namespace corvane::host
