#include "corvane-host/run/PushBlock.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>

namespace corvane::host {

namespace {

// A number as the link writes it: regional decimal separator, maybe without a leading zero.
std::optional<double> Number(std::string_view text) {
  // Longer than any number the link writes: not one.
  char buf[64];
  if (text.empty() || text.size() > sizeof buf) return std::nullopt;
  std::replace_copy(text.begin(), text.end(), buf, ',', '.');
  double v = 0;
  const char* end = buf + text.size();
  const auto [stop, error] = std::from_chars(buf, end, v);
  if (error != std::errc() || stop != end) return std::nullopt;
  return v;
}

// White space as istream reads words; in a keyword line the quotes around it part words too.
bool IsSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}
bool IsSpaceOrQuote(char c) {
  return IsSpace(c) || c == '\'';
}

// The first words of text between separators, as many as a line's reader looks at: a line's
// words are read in place, without an allocation per line.
class FirstWords {
 public:
  static constexpr std::size_t kMost = 9;

  template <bool (*Separator)(char)>
  static FirstWords Of(std::string_view text) {
    FirstWords words;
    std::size_t at = 0;
    while (words.count_ < kMost) {
      while (at < text.size() && Separator(text[at])) ++at;
      if (at == text.size()) break;
      const std::size_t start = at;
      while (at < text.size() && !Separator(text[at])) ++at;
      words.words_[words.count_++] = text.substr(start, at - start);
    }
    return words;
  }

  bool empty() const { return count_ == 0; }
  std::size_t size() const { return count_; }
  std::string_view operator[](std::size_t i) const { return words_[i]; }

 private:
  std::array<std::string_view, kMost> words_;
  std::size_t count_ = 0;
};

// Where the last marker in text starts; npos for none. Only the places of the marker's last
// character are compared, few in a line for a marker that ends in a quote.
std::size_t FindLast(std::string_view text, std::string_view marker) {
  if (marker.empty() || marker.size() > text.size()) return std::string_view::npos;
  for (std::size_t at = text.size() - marker.size() + 1; at-- > 0;) {
    if (text[at + marker.size() - 1] == marker.back() && text.substr(at, marker.size()) == marker)
      return at;
  }
  return std::string_view::npos;
}

}  // namespace

PushLine ReadPushLine(const std::string& line) {
  using Kind = PushLine::Kind;
  PushLine read;
  if (line.starts_with("RATE LGR bbl/mmscf = ")) {
    const FirstWords w = FirstWords::Of<IsSpace>(std::string_view(line).substr(21));
    if (!w.empty()) read.value = Number(w[0]);
    read.kind =
        line.find("wcut =100.0") != std::string::npos ? Kind::WaterRatio : Kind::CondensateRatio;
    return read;
  }
  const std::size_t at = FindLast(line, " Error = note Line = '");
  if (at == std::string::npos) {
    if (line.size() >= 7 && line.compare(line.size() - 7, 7, " REMOVE") == 0) {
      read.kind = Kind::Remove;
    }
    return read;
  }
  const FirstWords w = FirstWords::Of<IsSpaceOrQuote>(std::string_view(line).substr(at + 22));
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
  b.rows.reserve(lines.size());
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
