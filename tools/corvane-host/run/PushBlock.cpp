#include "corvane-host/run/PushBlock.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace corvane::host {

namespace {

// A number as the link writes it: regional decimal separator, maybe without a leading zero.
std::optional<double> Number(std::string text) {
  std::replace(text.begin(), text.end(), ',', '.');
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  if (*end != 0) return std::nullopt;
  return v;
}

std::vector<std::string> Words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

}  // namespace

PushLine ReadPushLine(const std::string& line) {
  using Kind = PushLine::Kind;
  PushLine read;
  if (line.rfind("RATE LGR bbl/mmscf = ", 0) == 0) {
    const std::vector<std::string> w = Words(line.substr(21));
    if (!w.empty()) read.value = Number(w[0]);
    read.kind =
        line.find("wcut =100.0") != std::string::npos ? Kind::WaterRatio : Kind::CondensateRatio;
    return read;
  }
  const std::size_t at = line.rfind(" Error = note Line = '");
  if (at == std::string::npos) {
    if (line.size() >= 7 && line.compare(line.size() - 7, 7, " REMOVE") == 0) {
      read.kind = Kind::Remove;
    }
    return read;
  }
  std::string keyword = line.substr(at + 22);
  std::replace(keyword.begin(), keyword.end(), '\'', ' ');
  const std::vector<std::string> w = Words(keyword);
  const bool table = !w.empty() && (w[0] == "IFPTAB" || w[0] == "GIFPTAB");
  const bool gas = table && w[0] == "GIFPTAB";
  if (table && w.size() >= 2 && w[1] == "EXECUTE") {
    read.kind = gas ? Kind::GasHeader : Kind::OilHeader;
  } else if (table && w.size() >= 6) {
    const auto number = Number(w[1]);
    const auto rate = Number(w[2]);
    const auto dp = Number(w[4]);
    // A row number is a small whole number; anything else is not a table row.
    if (!number || !rate || !dp || !(*number >= 0 && *number <= 1e6)) return read;
    read.kind = gas ? Kind::GasRow : Kind::OilRow;
    read.row.number = static_cast<int>(*number);
    read.row.rate = *rate;
    read.row.dp = *dp;
    if (w.size() >= 9 && w[7] == "scf/stb") {
      read.row.gor = Number(w[6]).value_or(0);
      read.row.waterCut = Number(w[8]).value_or(0);
    }
  } else if (w.size() >= 4 && w[0] == "LAYER" && w[1] == "PWS" && w[2] == "=") {
    read.kind = Kind::StaticPressure;
    read.value = Number(w[3]);
  }
  return read;
}

PushBlock ReadPushBlock(const std::vector<std::string>& lines) {
  using Kind = PushLine::Kind;
  PushBlock b;
  for (const std::string& line : lines) {
    const PushLine read = ReadPushLine(line);
    switch (read.kind) {
      case Kind::OilHeader:
      case Kind::GasHeader:
        b.table = true;
        b.gas = read.kind == Kind::GasHeader;
        break;
      case Kind::OilRow:
      case Kind::GasRow:
        b.rows.push_back(read.row);
        break;
      case Kind::StaticPressure:
        b.staticPressure = read.value;
        break;
      case Kind::Remove:
        b.removed = true;
        break;
      case Kind::CondensateRatio:
      case Kind::WaterRatio:
        if (read.value) b.lgr = read.value;
        b.lgrIsWater = read.kind == Kind::WaterRatio;
        break;
      case Kind::Other:
        break;
    }
  }
  return b;
}

std::optional<PushBlock::Row> AtDrawdown(const PushBlock& block, double dp) {
  if (block.rows.empty()) return std::nullopt;
  std::vector<PushBlock::Row> rows = block.rows;
  std::stable_sort(rows.begin(), rows.end(),
                   [](const PushBlock::Row& a, const PushBlock::Row& b) { return a.dp < b.dp; });
  if (dp <= rows.front().dp) {
    PushBlock::Row r = rows.front();
    r.rate = dp <= 0 ? 0 : r.rate;
    return r;
  }
  if (dp >= rows.back().dp) return rows.back();
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const PushBlock::Row& a = rows[i - 1];
    const PushBlock::Row& b = rows[i];
    if (dp <= b.dp) {
      const double f = b.dp > a.dp ? (dp - a.dp) / (b.dp - a.dp) : 1;
      PushBlock::Row r = b;
      r.rate = a.rate + f * (b.rate - a.rate);
      r.dp = dp;
      r.gor = a.gor + f * (b.gor - a.gor);
      r.waterCut = a.waterCut + f * (b.waterCut - a.waterCut);
      return r;
    }
  }
  return rows.back();
}

}  // namespace corvane::host
