#include "corvane-host/run/StepTable.h"

#include <cmath>
#include <cstdio>

#include "core/Calendar.h"
#include "core/Text.h"

namespace corvane::host {

namespace {

constexpr std::size_t kCell = 37;  // characters of a layer's column

// v with decimals digits after the point, right-aligned in width, as printf's "%*.*f" writes it.
std::string Fixed(double v, int decimals, int width) {
  char buf[400];
  if (!std::isfinite(v)) {
    std::snprintf(buf, sizeof buf, "%*.*f", width, decimals, v);
    return buf;
  }
  const std::size_t length =
      static_cast<std::size_t>(WriteFixed(buf, buf + sizeof buf, v, decimals) - buf);
  const std::size_t blanks = static_cast<std::size_t>(width) > length ? width - length : 0;
  std::string text(blanks, ' ');
  text.append(buf, length);
  return text;
}

// A number right-aligned in its field, and a blank before it still when it fills the field, so
// that a large value never runs into the one before.
std::string Field(double v, int decimals, int width) {
  const std::string text = Fixed(v, decimals, width);
  return static_cast<int>(text.size()) >= width && text[0] != ' ' ? " " + text : text;
}

std::string Pad(const std::string& s, std::size_t width) {
  if (s.size() >= width) return s.substr(0, width);
  return s + std::string(width - s.size(), ' ');
}

// A cell padded to its column; one that is wider keeps all of it and a blank after it.
std::string PadCell(const std::string& s, std::size_t width) {
  return s.size() >= width ? s + " " : Pad(s, width);
}

// A CSV field: quoted, with its quotes doubled, when it holds a separator, a quote or a line
// break.
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char ch : text) {
    if (ch == '"') quoted += '"';
    quoted += ch;
  }
  return quoted + '"';
}

std::string CsvNumber(double v, int decimals) {
  return std::isfinite(v) ? Fixed(v, decimals, 0) : "";
}

}  // namespace

void PrintTableHead(std::ostream& out, const Case& c, const std::vector<bool>& linked) {
  const std::vector<CaseLayer>& layers = c.layers;
  out << "Layers:\n";
  for (std::size_t i = 0; i < layers.size(); ++i) {
    out << "  " << i + 1 << "  " << TerminalText(LayerLabel(c, i)) << " (main code "
        << TerminalText(layers[i].mainCode) << "): ";
    if (linked[i]) {
      out << "MBAL well " << TerminalText(layers[i].mbalWell) << " layer " << layers[i].mbalLayer;
    } else {
      out << "not linked";
    }
    out << "; network holds " << Fixed(layers[i].fbhp, 1, 0) << " psia";
    if (layers[i].maxRate > 0) out << ", at most " << Fixed(layers[i].maxRate, 1, 0);
    out << "\n";
  }
  out << "Rates: oil producers stb/d of oil, gas layers MMscf/d, water injectors stb/d "
         "injected; Ps is the static pressure of the layer's tank, psia; GOR (scf/stb) and WC "
         "(water cut, fraction of the liquid) are an oil producer's.\n\n";
  out << Pad("step", 6) << Pad("days", 9);
  for (std::size_t i = 0; i < layers.size(); ++i)
    out << "| " << Pad(TerminalText(LayerLabel(c, i)), kCell - 1);
  out << "\n" << std::string(15, ' ');
  for (std::size_t i = 0; i < layers.size(); ++i) {
    out << "|" << Pad("  Ps       rate      GOR     WC", kCell);
  }
  out << "\n";
}

void PrintTableRow(std::ostream& out, int t, double days, const std::vector<LayerStep>& row,
                   const std::vector<bool>& linked, bool closing) {
  out << Pad(closing ? "end" : std::to_string(t), 6) << Fixed(days, 1, 8) << " ";
  for (std::size_t i = 0; i < row.size(); ++i) {
    const LayerStep& s = row[i];
    std::string cell;
    if (!linked[i]) {
      cell = "  (not linked)";
    } else if (s.failed) {
      cell = "    failed";
    } else if (!s.table) {
      cell = "      shut";
    } else if (closing) {
      cell = Field(s.ps, 1, 8) + "          -";
    } else {
      cell = Field(s.ps, 1, 8) + Field(s.rate, s.gas ? 3 : 1, 11) + (s.injection ? " i" : "");
      if (std::isfinite(s.gor)) cell += Field(s.gor, 0, 9) + Field(s.waterCut, 3, 7);
    }
    out << "|" << PadCell(cell, kCell);
  }
  out << "\n";
}

std::string TableCsv(const Case& c, const std::vector<bool>& linked, const ModelFacts& model,
                     const std::vector<std::vector<LayerStep>>& rows) {
  std::string csv = "step,days,date,host layer,tank,Ps,rate,unit,GOR,water cut,failed\n";
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const int t = static_cast<int>(k) + 1;
    const bool closing = t == c.steps + 1;
    const double days = (t - 1) * c.stepDays;
    const std::string date =
        model.startDay ? IsoDateText(*model.startDay + static_cast<std::int32_t>(std::floor(days)))
                       : "";
    bool failed = false;
    for (const LayerStep& s : rows[k]) failed = failed || s.failed;
    for (std::size_t i = 0; i < rows[k].size(); ++i) {
      const LayerStep& s = rows[k][i];
      const bool flowing = linked[i] && s.table && !s.failed;
      const bool rated = flowing && !closing;
      std::string rate, unit;
      if (rated) {
        rate = CsvNumber(s.rate, s.gas ? 3 : 1);
        unit = std::string(s.gas ? "MMscf/d" : "stb/d") + (s.injection ? " injected" : "");
      }
      csv += (closing ? "end" : std::to_string(t)) + ',' + Fixed(days, 1, 0) + ',' + date + ',' +
             CsvField(LayerLabel(c, i)) + ',' +
             CsvField(i < model.layerTanks.size() ? model.layerTanks[i] : "") + ',' +
             (flowing ? CsvNumber(s.ps, 1) : "") + ',' + rate + ',' + unit + ',' +
             (rated ? CsvNumber(s.gor, 0) : "") + ',' + (rated ? CsvNumber(s.waterCut, 3) : "") +
             ',' + (failed ? "1" : "0") + '\n';
    }
  }
  return csv;
}

}  // namespace corvane::host
