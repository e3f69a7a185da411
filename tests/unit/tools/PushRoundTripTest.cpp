// The PUSH lines as the link writes them (keywords/PushLines.h), read back by the tool's reader
// (PushBlock): every line form, in both regional decimal separators, gives back what was
// written, to the decimals written (three, the liquid ratio the regional default).
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "corvane-host/run/PushBlock.h"
#include "keywords/PushLines.h"
#include "platform/RegionalSettings.h"
#include "support/CommaSettings.h"

namespace corvane::host {
namespace {

using Kind = PushLine::Kind;

// One row as written: rate, pressure difference and, for a producing host well, its GOR and
// water cut.
struct WrittenRow {
  double rate;
  double dp;
  std::optional<ProducerColumns> producer;
};

struct WrittenBlock {
  const char* name;
  const char* layerName;  // "NONE...": lines without a label
  bool gas;
  std::vector<WrittenRow> rows;
  std::optional<double> staticPressure;  // absent for injection tables
  std::optional<double> ratio;           // the liquid-ratio line of a gas table
  bool water = false;                    // the ratio is a water-gas ratio
};

// The block's lines through the writers, each with the kind it is written as.
std::vector<std::pair<std::string, Kind>> Write(const RegionalSettings& regional,
                                                const WrittenBlock& block) {
  const std::string code = block.gas ? "G1" : "M7";
  std::vector<std::pair<std::string, Kind>> lines;
  lines.emplace_back(block.gas ? GasTableHeaderLine(code, block.layerName)
                               : OilTableHeaderLine(code, block.layerName),
                     block.gas ? Kind::GasHeader : Kind::OilHeader);
  int number = static_cast<int>(block.rows.size());
  for (const WrittenRow& row : block.rows) {
    lines.emplace_back(
        block.gas ? GasTableRowLine(regional, code, block.layerName, number, row.rate, row.dp)
                  : OilTableRowLine(regional, code, block.layerName, number, row.rate, row.dp,
                                    row.producer),
        block.gas ? Kind::GasRow : Kind::OilRow);
    --number;
  }
  if (block.staticPressure) {
    lines.emplace_back(StaticPressureLine(regional, code, block.layerName, *block.staticPressure),
                       Kind::StaticPressure);
  }
  lines.emplace_back(RemoveLine(code, block.layerName), Kind::Remove);
  if (block.ratio) {
    lines.emplace_back(block.water ? WaterRatioLine(regional, *block.ratio)
                                   : CondensateRatioLine(regional, *block.ratio),
                       block.water ? Kind::WaterRatio : Kind::CondensateRatio);
  }
  return lines;
}

// value as written with decimals places.
double Rounded(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

TEST(PushLinesReadBack, EveryLineFormInEitherDecimalSeparator) {
  const WrittenBlock blocks[] = {
      {"oil, producing",
       "Upper",
       false,
       {{1500.25, 2985.3, ProducerColumns{500.0, 20.125}},
        {750.0004, 1492.65, ProducerColumns{612.5, 0.4}},
        {0.25, 0.0, ProducerColumns{600.0, 0.0}}},
       3000.5,
       std::nullopt},
      {"oil, injection, no label",
       "NONE",
       false,
       {{45678.25, -3.5, std::nullopt}, {0.0, -0.25, std::nullopt}},
       std::nullopt,
       std::nullopt},
      {"oil, injection of a producing host well",
       "O'Brien",
       false,
       {{50.0, 3000.0, ProducerColumns{0.0, 0.0}}, {0.0, 0.0, ProducerColumns{0.0, 0.0}}},
       std::nullopt,
       std::nullopt},
      {"gas, producing",
       "Sand A",
       true,
       {{12.5, 200.0, {}}, {0.0004, 0.0, {}}},
       2985.3,
       4.567,
       true},
      {"condensate, producing", "Sand B", true, {{2.75, 100.0, {}}}, 14.7, 45.678, false},
      {"gas, injection",
       "NONE2",
       true,
       {{0.0, 0.0, {}}, {2.5, 3000.0, {}}},
       std::nullopt,
       12.5,
       true},
  };
  const PortableRegionalSettings point;
  const testing::CommaSettings comma;
  for (const RegionalSettings* regional : {static_cast<const RegionalSettings*>(&point),
                                           static_cast<const RegionalSettings*>(&comma)}) {
    for (const WrittenBlock& written : blocks) {
      SCOPED_TRACE(std::string(written.name) + ", separator " + regional->DecimalSeparator());
      const std::vector<std::pair<std::string, Kind>> lines = Write(*regional, written);
      std::vector<std::string> texts;
      for (const auto& [line, kind] : lines) {
        EXPECT_EQ(ReadPushLine(line).kind, kind) << line;
        texts.push_back(line);
      }

      const PushBlock read = ReadPushBlock(texts);
      EXPECT_TRUE(read.table);
      EXPECT_EQ(read.gas, written.gas);
      EXPECT_TRUE(read.removed);
      ASSERT_EQ(read.rows.size(), written.rows.size());
      for (std::size_t i = 0; i < written.rows.size(); ++i) {
        const WrittenRow& row = written.rows[i];
        EXPECT_EQ(read.rows[i].number, static_cast<int>(written.rows.size() - i));
        EXPECT_DOUBLE_EQ(read.rows[i].rate, Rounded(row.rate, 3)) << "row " << i;
        EXPECT_DOUBLE_EQ(read.rows[i].dp, Rounded(row.dp, 3)) << "row " << i;
        const ProducerColumns columns = row.producer.value_or(ProducerColumns{});
        EXPECT_DOUBLE_EQ(read.rows[i].gor, Rounded(columns.gasOilRatio, 3)) << "row " << i;
        EXPECT_DOUBLE_EQ(read.rows[i].waterCut, Rounded(columns.waterCut, 3)) << "row " << i;
      }
      ASSERT_EQ(read.staticPressure.has_value(), written.staticPressure.has_value());
      if (written.staticPressure) {
        EXPECT_DOUBLE_EQ(*read.staticPressure, Rounded(*written.staticPressure, 3));
      }
      ASSERT_EQ(read.lgr.has_value(), written.ratio.has_value());
      if (written.ratio) {
        EXPECT_DOUBLE_EQ(*read.lgr, Rounded(*written.ratio, regional->DefaultDecimals()));
        EXPECT_EQ(read.lgrIsWater, written.water);
      }
    }
  }
}

}  // namespace
}  // namespace corvane::host
