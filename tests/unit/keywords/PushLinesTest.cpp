#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "keywords/PushLines.h"
#include "platform/RegionalSettings.h"
#include "support/CommaSettings.h"

namespace corvane {
namespace {

using testing::CommaSettings;

const PortableRegionalSettings kPortable;

TEST(PushPrefix, LabelUnlessTheNameBeginsWithNone) {
  const struct {
    const char* name;
    const char* expected;
  } cases[] = {
      {"Upper", "PUSH maincode = M7 label = 'Upper' "},
      {"NONE", "PUSH maincode = M7"},
      {"NONEX", "PUSH maincode = M7"},
      {"NONE Lower", "PUSH maincode = M7"},
      {"None", "PUSH maincode = M7 label = 'None' "},
      {"none", "PUSH maincode = M7 label = 'none' "},
      {"NON", "PUSH maincode = M7 label = 'NON' "},
      {"XNONE", "PUSH maincode = M7 label = 'XNONE' "},
      {" NONE", "PUSH maincode = M7 label = ' NONE' "},
      {"", "PUSH maincode = M7 label = '' "},
      {"O'Brien", "PUSH maincode = M7 label = 'O'Brien' "},
  };
  for (const auto& c : cases) EXPECT_EQ(PushPrefix("M7", c.name), c.expected) << c.name;
  EXPECT_EQ(PushPrefix("", "NONE"), "PUSH maincode = ");
}

TEST(PushLines, WorkedExamplesOfAnOilProducer) {
  EXPECT_EQ(
      OilTableRowLine(kPortable, "M7", "Upper", 10, 150.0, 12.3456, ProducerColumns{500.0, 20.0}),
      "PUSH maincode = M7 label = 'Upper'  Error = note Line = ' IFPTAB 10  150.000 stb/d "
      "12.346 psi 500.000 scf/stb 20.000 ' ");
  EXPECT_EQ(OilTableRowLine(kPortable, "M7", "Upper", 1, 0.0, 0.0, ProducerColumns{600.0, 0.0}),
            "PUSH maincode = M7 label = 'Upper'  Error = note Line = ' IFPTAB 1  .000 stb/d .000 "
            "psi 600.000 scf/stb .000 deltap'");
  EXPECT_EQ(RemoveLine("M7", "Upper"), "PUSH maincode = M7 label = 'Upper'  REMOVE");
}

TEST(PushLines, EveryTemplateWithAndWithoutLabel) {
  const struct {
    std::string line;
    const char* expected;
  } cases[] = {
      {OilTableHeaderLine("M7", "Upper"),
       "PUSH maincode = M7 label = 'Upper'  Error = note Line = ' IFPTAB EXECUTE '"},
      {OilTableHeaderLine("M7", "NONE"),
       "PUSH maincode = M7 Error = note Line = ' IFPTAB EXECUTE '"},
      {GasTableHeaderLine("G1", "Sand A"),
       "PUSH maincode = G1 label = 'Sand A'  Error = note Line = ' GIFPTAB EXECUTE '"},
      {GasTableHeaderLine("G1", "NONE2"),
       "PUSH maincode = G1 Error = note Line = ' GIFPTAB EXECUTE '"},
      {OilTableRowLine(kPortable, "M7", "NONE", 2, 45678.25, -3.5, std::nullopt),
       "PUSH maincode = M7 Error = note Line = ' IFPTAB 2  45678.250 stb/d -3.500 psi ' "},
      {OilTableRowLine(kPortable, "M7", "Upper", 1, 0.25, 7.0, std::nullopt),
       "PUSH maincode = M7 label = 'Upper'  Error = note Line = ' IFPTAB 1  .250 stb/d 7.000 psi "
       "deltap'"},
      {GasTableRowLine(kPortable, "G1", "Sand A", 1, 12.5, 100.0),
       "PUSH maincode = G1 label = 'Sand A'  Error = note Line = ' GIFPTAB 1  12.500 mmscf/d "
       "100.000 psi deltap'"},
      {GasTableRowLine(kPortable, "G1", "NONE", 10, 0.0004, 2500.0),
       "PUSH maincode = G1 Error = note Line = ' GIFPTAB 10  .000 mmscf/d 2500.000 psi ' "},
      {StaticPressureLine(kPortable, "M7", "Upper", 3456.78912),
       "PUSH maincode = M7 label = 'Upper'  Error = note Line = ' LAYER PWS = 3456.789 psia ' "},
      {StaticPressureLine(kPortable, "M7", "NONE", 0.0),
       "PUSH maincode = M7 Error = note Line = ' LAYER PWS = .000 psia ' "},
      {RemoveLine("M7", "NONE"), "PUSH maincode = M7 REMOVE"},
      {RemoveLine("M7", ""), "PUSH maincode = M7 label = ''  REMOVE"},
      {CondensateRatioLine(kPortable, 45.678), "RATE LGR bbl/mmscf = 45.68"},
      {CondensateRatioLine(kPortable, 0.5), "RATE LGR bbl/mmscf = .50"},
      {WaterRatioLine(kPortable, 0.0), "RATE LGR bbl/mmscf = .00 wcut =100.0"},
      {WaterRatioLine(kPortable, 12345.0), "RATE LGR bbl/mmscf = 12345.00 wcut =100.0"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.line, c.expected);
}

TEST(PushLines, NumbersFollowTheRegionalSeparatorAndDefault) {
  const CommaSettings comma;
  EXPECT_EQ(OilTableRowLine(comma, "M7", "Upper", 3, 1500.5, 0.25, ProducerColumns{550.0, 12.5}),
            "PUSH maincode = M7 label = 'Upper'  Error = note Line = ' IFPTAB 3  1500,500 stb/d "
            ",250 psi 550,000 scf/stb 12,500 ' ");
  EXPECT_EQ(StaticPressureLine(comma, "M7", "NONE", 2000.0),
            "PUSH maincode = M7 Error = note Line = ' LAYER PWS = 2000,000 psia ' ");
  EXPECT_EQ(WaterRatioLine(comma, 0.0), "RATE LGR bbl/mmscf = ,000 wcut =100.0");
  EXPECT_EQ(CondensateRatioLine(comma, -1.5), "RATE LGR bbl/mmscf = -1,500");
}

TEST(FormatPushNumber, ZeroThreeAndDefaultDecimals) {
  const CommaSettings comma;
  const struct {
    const RegionalSettings& regional;
    double value;
    int decimals;
    const char* expected;
  } cases[] = {
      {kPortable, 10.0, 0, "10"},
      {kPortable, 0.25, 3, ".250"},
      {kPortable, -0.25, 3, "-.250"},
      {kPortable, -12345.6789, 3, "-12345.679"},
      {kPortable, 98765432.1, 3, "98765432.100"},
      {kPortable, -0.0001, 3, ".000"},
      {kPortable, 0.0, kDefaultDecimals, ".00"},
      {kPortable, 1234.567, kDefaultDecimals, "1234.57"},
      {comma, 0.0, kDefaultDecimals, ",000"},
      {comma, 1234.5678, kDefaultDecimals, "1234,568"},
      {comma, 5.0, 0, "5"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPushNumber(c.regional, c.value, c.decimals), c.expected)
        << c.value << " with " << c.decimals;
  }
}

}  // namespace
}  // namespace corvane
