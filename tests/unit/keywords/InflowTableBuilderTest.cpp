#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "corvane-host/run/PushBlock.h"
#include "keywords/InflowTableBuilder.h"
#include "keywords/PushList.h"
#include "mbal/Connection.h"
#include "mbal/FakeServer.h"
#include "state/Sizing.h"

namespace corvane {
namespace {

using testing::ErrorOf;
using testing::FakeLink;
using Strings = std::vector<std::string>;

const std::string kPrefix = "PUSH maincode = M7 label = 'Upper'  ";

// Two host layers on two net wells (1 producer, 2 injector), both linked: slot 1 is MBAL well
// 2 layer 3, slot 2 is MBAL well 1 layer 1. Both layers are open at time step 1.
void Prepare(FakeLink& f) {
  InitialiseLink(f.link, f.dialog);
  f.link.NumHostLayers = 2;
  f.link.NumMbalLayers = 2;
  f.link.NumNetWells = 2;
  f.link.MaxTimeStep = 1;
  ResizeStorage(f.link);
  f.link.MbalModelName = "field.mbi";
  f.link.MbalModelHandle = 4;
  f.link.CurrentTimeStep = 1;
  f.link.NetWellName[1] = "P1";
  f.link.NetWellType[1] = 1;
  f.link.NetWellName[2] = "I1";
  f.link.NetWellType[2] = 2;
  f.link.HostLayerName[1] = "Upper";
  f.link.HostLayerMainCode[1] = "M7";
  f.link.HostLayerWell.Set(1, 1);
  f.link.HostLayerModelIndex[1] = 1;
  f.link.MbalWellIndex[1] = 2;
  f.link.MbalLayerIndex[1] = 3;
  f.link.HostLayerName[2] = "NONE";
  f.link.HostLayerMainCode[2] = "M8";
  f.link.HostLayerWell.Set(2, 1);
  f.link.HostLayerModelIndex[2] = 1;
  f.link.MbalWellIndex[2] = 1;
  f.link.MbalLayerIndex[2] = 1;
  f.link.LayerOpenStatus.Set(1, 1, true);
  f.link.LayerOpenStatus.Set(2, 1, true);
  f.link.PushLayerNumber = 1;
  f.server.Answer("MBAL.RL.SMBWELLDATA.WELLTYPE", {"1"});
  f.server.Answer("MBAL.RL.SMBWELLDATA.IPRTYPE", {"2"});
  f.server.Answer("MBAL.RL.SMBERRORDATA.CODE", {"0"});
  f.server.Answer("MBAL.RAWVAL(RL.SMBWELLDATA.RESPRESS)", {"2985.3"});  // Ps 3000
  f.server.Answer("MBAL.RL.SMBWELLDATA.QTOT",
                  {"900", "800", "700", "600", "500", "400", "300", "200", "-100", "50"});
  f.server.Answer("MBAL.RAWVAL(RL.SMBWELLDATA.GOR)", {"-5", "500"});
  f.server.Answer("MBAL.RAWVAL(RL.SMBWELLDATA.WATERCUT)", {"1.5", "-0.1", "0.2"});
  f.server.Answer("MBAL.RAWVAL(RL.SMBWELLDATA.WGR)", {"-1", "12.5"});
  f.server.Answer("MBAL.RAWVAL(RL.SMBWELLDATA.CGR)", {"30"});
  f.server.log.clear();
}

std::int16_t Build(FakeLink& f, std::int16_t num = 7) {
  double value = 0;
  SetCreatePushStrings(f.link, num, value);
  return num;
}

Strings Lines(const LinkState& link) {
  Strings lines;
  for (int k = 1; k <= link.NumPushStrings; ++k) {
    std::string line;
    GetPushString(link, static_cast<std::int16_t>(k), line);
    lines.push_back(line);
  }
  return lines;
}

// The kind of each line, as the tool's reader of PUSH blocks tells it.
std::string Kind(const std::string& line) {
  switch (host::ReadPushLine(line).kind) {
    case host::PushLine::Kind::GasHeader:
      return "gas header";
    case host::PushLine::Kind::OilHeader:
      return "oil header";
    case host::PushLine::Kind::GasRow:
      return "gas row";
    case host::PushLine::Kind::OilRow:
      return "oil row";
    case host::PushLine::Kind::StaticPressure:
      return "pws";
    case host::PushLine::Kind::Remove:
      return "remove";
    case host::PushLine::Kind::WaterRatio:
      return "wgr";
    case host::PushLine::Kind::CondensateRatio:
      return "cgr";
    case host::PushLine::Kind::Other:
      break;
  }
  return "?";
}

Strings Kinds(const LinkState& link) {
  Strings kinds;
  for (const auto& line : Lines(link)) kinds.push_back(Kind(line));
  return kinds;
}

constexpr char kSetFbhp[] = "set MBAL.RAWVAL(RL.SMBWELLDATA.FBHP) f64 ";

// The server traffic with each bottom-hole pressure sent taken out (the call left as
// kSetFbhp + "*"), and those pressures in the order sent.
std::pair<Strings, std::vector<double>> SplitPressures(const Strings& traffic) {
  std::pair<Strings, std::vector<double>> split;
  for (const auto& call : traffic) {
    if (call.rfind(kSetFbhp, 0) == 0) {
      split.first.push_back(std::string(kSetFbhp) + "*");
      split.second.push_back(std::stod(call.substr(sizeof(kSetFbhp) - 1)));
    } else {
      split.first.push_back(call);
    }
  }
  return split;
}

void ExpectPressures(const std::vector<double>& sent, const std::vector<double>& expected) {
  ASSERT_EQ(sent.size(), expected.size());
  for (std::size_t k = 0; k < sent.size(); ++k) {
    EXPECT_NEAR(sent[k], expected[k], 1e-6) << "row " << 10 - k;
  }
}

Strings Table(const char* form, std::initializer_list<const char*> tail) {
  Strings kinds = {std::string(form) + " header"};
  for (int i = 0; i < 10; ++i) kinds.push_back(std::string(form) + " row");
  kinds.insert(kinds.end(), tail.begin(), tail.end());
  return kinds;
}

TEST(CreatePushStrings, AppendsTheLinesOfEachCase) {
  const struct {
    const char* name;
    const char* wellType;
    const char* respress;
    bool shut;
    Strings kinds;
  } cases[] = {
      {"shut at entry", "1", "2985.3", true, {"remove"}},
      {"below atmospheric, oil", "1", "-0.1", false, {"remove"}},
      {"below atmospheric, gas", "0", "-0.1", false, {"remove", "wgr"}},
      {"below atmospheric, condensate", "5", "-0.1", false, {"remove", "cgr"}},
      {"oil, producing", "1", "2985.3", false, Table("oil", {"pws", "remove"})},
      {"oil, injection", "2", "2985.3", false, Table("oil", {"remove"})},
      {"gas, producing", "0", "2985.3", false, Table("gas", {"pws", "remove", "wgr"})},
      {"condensate, producing", "5", "2985.3", false, Table("gas", {"pws", "remove", "cgr"})},
      {"gas, producing (7)", "7", "2985.3", false, Table("gas", {"pws", "remove", "wgr"})},
      {"gas, injection", "3", "2985.3", false, Table("gas", {"remove", "wgr"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLink f;
    Prepare(f);
    AddPushString(f.link, "old line");
    f.server.Answer("MBAL.RL.SMBWELLDATA.WELLTYPE", {c.wellType});
    f.server.Answer("MBAL.RAWVAL(RL.SMBWELLDATA.RESPRESS)", {c.respress});
    if (c.shut) f.link.LayerOpenStatus.Set(1, 1, false);
    EXPECT_EQ(Build(f), 0);
    EXPECT_EQ(Kinds(f.link), c.kinds);
    const bool below = std::string(c.respress) == "-0.1";
    EXPECT_EQ(f.link.LayerOpenStatus.Get(1, 1), !(c.shut || below));
    EXPECT_EQ(f.link.LayerTankPressure[1], (c.shut || below) ? 0.0 : 3000.0);
    if (below) {
      const std::string warning =
          "WARNING : Static pressure of tank linked to well P1 is below atmospheric. Layer has "
          "been shut.";
      ASSERT_EQ(f.link.NumTextStrings, 2);
      EXPECT_EQ(f.link.TextStrings[1], warning);
      EXPECT_EQ(f.link.TextTypes[1], "ERROR");
      EXPECT_EQ(f.link.TextStrings[2], warning);
      EXPECT_EQ(f.link.TextTypes[2], "EVENT");
      if (c.kinds.size() == 2) {
        EXPECT_EQ(Lines(f.link)[1], c.kinds[1] == "wgr" ? "RATE LGR bbl/mmscf = .00 wcut =100.0"
                                                        : "RATE LGR bbl/mmscf = .00");
      }
    } else {
      EXPECT_EQ(f.link.NumTextStrings, 0);
    }
    if (c.shut) {
      EXPECT_EQ(f.server.Traffic(),
                (Strings{"set MBAL.RL.SMBWELLDATA.HANDLE i16 1", "do MBAL.RL.UPDATELAYERS"}));
    }
  }
}

TEST(CreatePushStrings, ProducingOilTableTrafficAndLines) {
  FakeLink f;
  Prepare(f);
  EXPECT_EQ(Build(f), 0);
  Strings expected = {
      "set MBAL.RL.SMBWELLDATA.HANDLE i16 1",
      "do MBAL.RL.UPDATELAYERS",
      "set MBAL.RL.SMBWELLDATA.MBIHANDLE i16 4",
      "set MBAL.RL.SMBWELLDATA.HANDLE i16 1",
      "set MBAL.RL.SMBWELLDATA.IPRNUM i16 -1",
      "set MBAL.RL.SMBWELLDATA.COMMANDID i16 37",
      "do MBAL.RL.WELLDATA",
      "get MBAL.RL.SMBWELLDATA.WELLTYPE",
      "set MBAL.RL.SMBWELLDATA.IPRNUM i16 2",
      "set MBAL.RL.SMBWELLDATA.COMMANDID i16 34",
      "do MBAL.RL.WELLDATA",
      "get MBAL.RL.SMBWELLDATA.IPRTYPE",
      "get MBAL.RL.SMBERRORDATA.CODE",
      "get MBAL.RAWVAL(RL.SMBWELLDATA.RESPRESS)",
  };
  for (int i = 10; i >= 1; --i) {
    for (const char* call :
         {"set MBAL.RL.SMBWELLDATA.COMMANDID i16 38", "set MBAL.RAWVAL(RL.SMBWELLDATA.FBHP) f64 *",
          "do MBAL.RL.WELLDATA", "set MBAL.RL.SMBWELLDATA.COMMANDID i16 34", "do MBAL.RL.WELLDATA",
          "get MBAL.RAWVAL(RL.SMBWELLDATA.GOR)", "get MBAL.RAWVAL(RL.SMBWELLDATA.WATERCUT)",
          "get MBAL.RL.SMBWELLDATA.QTOT"}) {
      expected.push_back(call);
    }
  }
  const auto [calls, pressures] = SplitPressures(f.server.Traffic());
  EXPECT_EQ(calls, expected);
  // Ps = 2985.3 + 14.7 = 3000 psia: gauge pressures from 0 (14.7 psia) up to 2985.3 in nine
  // steps of 2985.3 / 9 = 331.7.
  ExpectPressures(pressures,
                  {0.0, 331.7, 663.4, 995.1, 1326.8, 1658.5, 1990.2, 2321.9, 2653.6, 2985.3});
  EXPECT_EQ(f.server.Traffic()[15], "set MBAL.RAWVAL(RL.SMBWELLDATA.FBHP) f64 0");
  const Strings lines = Lines(f.link);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[0], kPrefix + "Error = note Line = ' IFPTAB EXECUTE '");
  // Row 10: a negative GOR becomes 0, a water cut fraction above 1 becomes 100 percent.
  EXPECT_EQ(lines[1],
            kPrefix +
                "Error = note Line = ' IFPTAB 10  900.000 stb/d 2985.300 psi .000 scf/stb "
                "100.000 ' ");
  // Row 9: a negative water cut becomes 0.
  EXPECT_EQ(lines[2],
            kPrefix +
                "Error = note Line = ' IFPTAB 9  800.000 stb/d 2653.600 psi 500.000 scf/stb "
                ".000 ' ");
  // Row 2: a negative rate becomes 0; row 1 is at the static pressure and gives nothing.
  EXPECT_EQ(lines[9], kPrefix +
                          "Error = note Line = ' IFPTAB 2  .000 stb/d 331.700 psi 500.000 scf/stb "
                          "20.000 ' ");
  EXPECT_EQ(lines[10], kPrefix +
                           "Error = note Line = ' IFPTAB 1  .000 stb/d .000 psi 500.000 "
                           "scf/stb 20.000 deltap'");
  EXPECT_EQ(lines[11], kPrefix + "Error = note Line = ' LAYER PWS = 3000.000 psia ' ");
  EXPECT_EQ(lines[12], kPrefix + "REMOVE");
  EXPECT_EQ(f.link.WellStaticPressure[1], 3000.0);
}

TEST(CreatePushStrings, InjectionGasTableSpansFromTheStaticPressureToTwiceIt) {
  FakeLink f;
  Prepare(f);
  f.link.HostLayerWell.Set(1, 2);  // an injecting net well: no producer columns anyway in gas form
  f.server.Answer("MBAL.RL.SMBWELLDATA.WELLTYPE", {"3"});
  f.server.Answer("MBAL.RL.SMBWELLDATA.QTOT", {"2500000"});
  EXPECT_EQ(Build(f), 0);
  // Ps = 3000 psia: from Ps up to 2 * Ps = 6000 psia in nine steps of 3000 / 9 = 333.33, sent
  // as gauge pressures (14.7 below).
  const Strings sent = f.server.Traffic();
  ExpectPressures(SplitPressures(sent).second,
                  {2985.3, 3318.633333, 3651.966667, 3985.3, 4318.633333, 4651.966667, 4985.3,
                   5318.633333, 5651.966667, 5985.3});
  const auto lastPressure = std::find_if(sent.rbegin(), sent.rend(), [](const std::string& call) {
    return call.rfind(kSetFbhp, 0) == 0;
  });
  EXPECT_EQ(*lastPressure, std::string(kSetFbhp) + "5985.3");
  const Strings lines = Lines(f.link);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[1], kPrefix + "Error = note Line = ' GIFPTAB 10  .000 mmscf/d .000 psi ' ");
  EXPECT_EQ(lines[10],
            kPrefix + "Error = note Line = ' GIFPTAB 1  2.500 mmscf/d 3000.000 psi deltap'");
  EXPECT_EQ(lines[11], kPrefix + "REMOVE");
  EXPECT_EQ(lines[12], "RATE LGR bbl/mmscf = 12.50 wcut =100.0");  // ratio of row 1
  // Gas form reads only WGR (or CGR) and QTOT per row.
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "get MBAL.RAWVAL(RL.SMBWELLDATA.WGR)"), 10);
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "get MBAL.RAWVAL(RL.SMBWELLDATA.GOR)"), 0);
}

TEST(CreatePushStrings, InjectionOilTableCarriesProducerColumnsOfAProducingHostWell) {
  FakeLink f;
  Prepare(f);
  f.server.Answer("MBAL.RL.SMBWELLDATA.WELLTYPE", {"2"});
  Build(f);
  const Strings lines = Lines(f.link);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_EQ(lines[1], kPrefix +
                          "Error = note Line = ' IFPTAB 10  .000 stb/d .000 psi .000 "
                          "scf/stb 100.000 ' ");
  EXPECT_EQ(lines[10], kPrefix +
                           "Error = note Line = ' IFPTAB 1  50.000 stb/d 3000.000 psi "
                           "500.000 scf/stb 20.000 deltap'");
  // An injecting host well gets no producer columns.
  FakeLink g;
  Prepare(g);
  g.link.HostLayerWell.Set(1, 2);
  g.server.Answer("MBAL.RL.SMBWELLDATA.WELLTYPE", {"2"});
  Build(g);
  EXPECT_EQ(Lines(g.link)[10],
            kPrefix + "Error = note Line = ' IFPTAB 1  50.000 stb/d 3000.000 psi deltap'");
}

TEST(CreatePushStrings, ATankAtExactlyAtmosphericPressureBuildsAFlatTable) {
  FakeLink f;
  Prepare(f);
  f.server.Answer("MBAL.RAWVAL(RL.SMBWELLDATA.RESPRESS)", {"0"});
  Build(f);
  for (const auto& call : f.server.Traffic()) {
    if (call.find("FBHP") != std::string::npos) {
      EXPECT_EQ(call, "set MBAL.RAWVAL(RL.SMBWELLDATA.FBHP) f64 0");
    }
  }
  const Strings lines = Lines(f.link);
  ASSERT_EQ(lines.size(), 13u);
  for (int row = 1; row <= 10; ++row) {
    EXPECT_NE(lines[static_cast<std::size_t>(row)].find(" stb/d .000 psi "), std::string::npos);
  }
  EXPECT_EQ(lines[11], kPrefix + "Error = note Line = ' LAYER PWS = 14.700 psia ' ");
}

TEST(CreatePushStrings, TestModelNeedsNoServerAnswers) {
  const struct {
    double days;
    std::int16_t slot;
    Strings expected;  // rows 10 and 1, then the static pressure line
  } cases[] = {
      {0.0,
       1,
       {kPrefix + "Error = note Line = ' IFPTAB 10  22500.000 stb/d 720.000 psi 1500.000 scf/stb "
                  "18.000 ' ",
        kPrefix + "Error = note Line = ' IFPTAB 1  .000 stb/d .000 psi 600.000 scf/stb .000 "
                  "deltap'",
        kPrefix + "Error = note Line = ' LAYER PWS = 4000.000 psia ' "}},
      {360.0,
       2,
       {"PUSH maincode = M8 Error = note Line = ' IFPTAB 10  22500.000 stb/d 612.000 psi "
        "2250.000 scf/stb 54.000 ' ",
        "PUSH maincode = M8 Error = note Line = ' IFPTAB 1  .000 stb/d .000 psi 900.000 scf/stb "
        ".000 deltap'",
        "PUSH maincode = M8 Error = note Line = ' LAYER PWS = 3400.000 psia ' "}},
  };
  for (const auto& c : cases) {
    FakeLink f;
    Prepare(f);
    f.link.MbalModelName = "test1";
    f.link.TimeInDays[1] = c.days;
    f.link.PushLayerNumber = c.slot;
    EXPECT_EQ(Build(f), 0);
    EXPECT_EQ(f.server.Traffic(), (Strings{"set MBAL.RL.SMBWELLDATA.HANDLE i16 " +
                                               std::to_string(f.link.MbalWellIndex[c.slot] - 1),
                                           "do MBAL.RL.UPDATELAYERS"}));
    const Strings lines = Lines(f.link);
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(Kinds(f.link), Table("oil", {"pws", "remove"}));
    EXPECT_EQ((Strings{lines[1], lines[10], lines[11]}), c.expected);
    EXPECT_EQ(f.link.LayerTankPressure[c.slot], c.slot == 1 ? 4000.0 : 3400.0);
  }
  // The name is compared exactly.
  FakeLink g;
  Prepare(g);
  g.link.MbalModelName = "Test1";
  Build(g);
  EXPECT_GT(g.server.Traffic().size(), 2u);
}

TEST(CreatePushStrings, EarlyEndsLeaveNumOrTheListAsWritten) {
  FakeLink f;
  Prepare(f);
  AddPushString(f.link, "old");
  {
    // No server: the list is emptied and nothing else happens, in test mode too.
    FakeLink g;
    Prepare(g);
    AddPushString(g.link, "old");
    g.link.MbalModelName = "test1";
    g.link.ServerActive = 0;
    EXPECT_EQ(Build(g, 7), 7);
    EXPECT_EQ(g.link.NumPushStrings, 0);
    EXPECT_EQ(g.link.NumTextStrings, 0);
    EXPECT_TRUE(g.server.log.empty());
  }
  // PUSH layer 0, or a slot without an MBAL well: the list is emptied, Num kept, nothing sent.
  f.link.PushLayerNumber = 0;
  EXPECT_EQ(Build(f, 7), 7);
  EXPECT_EQ(f.link.NumPushStrings, 0);
  AddPushString(f.link, "old");
  f.link.PushLayerNumber = 1;
  f.link.MbalWellIndex[1] = 0;
  EXPECT_EQ(Build(f, 7), 7);
  EXPECT_EQ(f.link.NumPushStrings, 0);
  EXPECT_TRUE(f.server.log.empty());
  // A slot beyond the host layers: Num 1, the list kept, the tank pressure reset, the well
  // handle and the update sent.
  f.link.MbalWellIndex[1] = 2;
  f.link.NumHostLayers = 0;
  f.link.LayerTankPressure[1] = 55.0;
  AddPushString(f.link, "old");
  EXPECT_EQ(Build(f, 7), 1);
  EXPECT_EQ(Lines(f.link), Strings{"old"});
  EXPECT_EQ(f.link.LayerTankPressure[1], 0.0);
  EXPECT_EQ(f.server.Traffic(),
            (Strings{"set MBAL.RL.SMBWELLDATA.HANDLE i16 1", "do MBAL.RL.UPDATELAYERS"}));
  // A negative slot is out of the arrays' bounds.
  f.link.PushLayerNumber = -2;
  EXPECT_EQ(ErrorOf([&] { Build(f); }), kErrorSubscriptOutOfRange);
}

TEST(CreatePushStrings, Code216EndsTheBuildWithAnEmptyList) {
  FakeLink f;
  Prepare(f);
  f.server.Answer("MBAL.RL.SMBERRORDATA.CODE", {"216"});
  EXPECT_EQ(Build(f), 0);
  EXPECT_EQ(f.link.NumPushStrings, 0);
  ASSERT_EQ(f.link.NumTextStrings, 1);
  EXPECT_EQ(f.link.TextStrings[1], "ERROR : Code 216 returned from Getting IPRTYPE data");
  EXPECT_EQ(f.link.TextTypes[1], "ERROR");
  EXPECT_EQ(f.server.Traffic().back(), "get MBAL.RL.SMBERRORDATA.CODE");
}

TEST(CreatePushStrings, ServerFailures) {
  // The n-th server call of the build fails. Up to the layer data command the build ends quietly
  // at the check after that command (Num 0, empty list) unless a read is converted first;
  // afterwards the next conversion of an empty read ends it with error 13.
  const struct {
    long failAt;
    int error;
    std::size_t lines;
  } cases[] = {
      {7, 13, 0},   // the well data command: the well type read is empty
      {8, 0, 0},    // the well type read itself still gives its value
      {9, 0, 0},    // the layer number
      {12, 13, 0},  // the IPR type read gives its value; the error code read is empty
      {16, 13, 1},  // the bottom-hole pressure of row 10: the header stays
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failAt);
    FakeLink f;
    Prepare(f);
    f.factory.FailAt(c.failAt);
    std::int16_t num = 7;
    double value = 0;
    EXPECT_EQ(ErrorOf([&] { SetCreatePushStrings(f.link, num, value); }), c.error);
    EXPECT_EQ(f.server.Traffic().size(), static_cast<std::size_t>(c.failAt));
    EXPECT_EQ(num, 0);
    EXPECT_EQ(f.link.NumPushStrings, static_cast<int>(c.lines));
    EXPECT_EQ(f.link.ServerActive, 0);
    EXPECT_EQ(f.link.AbortLevel, 1);
    EXPECT_EQ(f.link.NumTextStrings, 1);
  }
  // A failure of the well handle at the start does not stop a layer that is shut at entry.
  FakeLink f;
  Prepare(f);
  f.link.LayerOpenStatus.Set(1, 1, false);
  f.factory.FailAt(1);
  EXPECT_EQ(Build(f), 0);
  EXPECT_EQ(Kinds(f.link), Strings{"remove"});
}

TEST(CreatePushStrings, WellStaticPressureOnlyRises) {
  for (const bool upperFirst : {true, false}) {
    FakeLink f;
    Prepare(f);
    f.server.Answer(
        "MBAL.RAWVAL(RL.SMBWELLDATA.RESPRESS)",
        upperFirst ? Strings{"2985.3", "3485.3", "3185.3"} : Strings{"3485.3", "2985.3", "3185.3"});
    for (std::int16_t slot : {std::int16_t{1}, std::int16_t{2}, std::int16_t{1}}) {
      f.link.PushLayerNumber = slot;
      Build(f);
    }
    EXPECT_EQ(f.link.WellStaticPressure[1], 3500.0);
    EXPECT_EQ(f.link.LayerTankPressure[1], 3200.0);
  }
  // A slot whose model index is not positive still gets its table but leaves the well alone.
  FakeLink f;
  Prepare(f);
  f.link.HostLayerModelIndex[1] = -1;
  Build(f);
  EXPECT_EQ(f.link.NumPushStrings, 13);
  EXPECT_EQ(f.link.WellStaticPressure[1], 0.0);
}

}  // namespace
}  // namespace corvane

namespace corvane {
namespace {

// Graded rows sit at the same ends as the exact ones, closer together near the static pressure:
// a producer's from 14.7 psia up to Ps, an injector's from Ps up to 2 Ps (gauge pressures sent).
TEST(CreatePushStrings, GradedRowsCloseInOnTheStaticPressure) {
  const double fraction[] = {1.0, 0.86, 0.65, 0.42, 0.23, 0.114, 0.054, 0.025, 0.0028, 0.0};
  for (const InflowTableMode mode : {InflowTableMode::Graded, InflowTableMode::StepAverage}) {
    for (const char* wellType : {"1", "3"}) {
      SCOPED_TRACE(wellType);
      FakeLink f;
      Prepare(f);
      f.link.settings.inflowTables = mode;
      f.server.Answer("MBAL.RL.SMBWELLDATA.WELLTYPE", {wellType});
      // No flow at any row: a step-average build then needs no probe.
      f.server.Answer("MBAL.RL.SMBWELLDATA.QTOT", {"0"});
      EXPECT_EQ(Build(f), 0);
      const bool injection = std::string(wellType) == "3";
      std::vector<double> expected;
      for (int r = 0; r < 10; ++r) {  // rows 10 to 1
        const double psia =
            injection ? 3000.0 + fraction[9 - r] * 3000.0 : 3000.0 - fraction[r] * (3000.0 - 14.7);
        expected.push_back(psia - 14.7);
      }
      ExpectPressures(SplitPressures(f.server.Traffic()).second, expected);
    }
  }
}

// The probe of a step-average build books a trial volume and then writes back exactly the
// cumulatives it read, and the rows become smaller than the rates at the start of the step.
// In the probed state it reads three rows: the strongest, the one midway and the one nearest
// the static pressure that still flows.
TEST(CreatePushStrings, StepAverageProbesTheTankAndGivesItBackWhatItHad) {
  FakeLink f;
  Prepare(f);
  f.link.settings.inflowTables = InflowTableMode::StepAverage;
  f.link.TimeInterval = 30.0;
  f.server.Answer("MBAL.RL.SMBWELLDATA.QTOT", {"900", "800", "700", "600", "500", "400", "300",
                                               "200", "100", "0", "890", "590", "190"});
  // Ps 3000 psia, 2990 in the probed state: row 2 (2991.6 psia) no longer flows there.
  f.server.Answer("MBAL.RAWVAL(RL.SMBWELLDATA.RESPRESS)", {"2985.3", "2975.3"});
  f.server.Answer("MBAL.RAWVAL(RL.SMBRESDATA.CUMOIL)", {"1.25"});
  f.server.Answer("MBAL.RAWVAL(RL.SMBRESDATA.CUMWAT)", {"0.5"});
  EXPECT_EQ(Build(f), 0);
  const Strings sent = f.server.Traffic();
  const std::vector<double> pressures = SplitPressures(sent).second;
  ASSERT_EQ(pressures.size(), 13u);
  // Rows 10, 7 and 3 (gauge).
  ExpectPressures({pressures.begin() + 10, pressures.end()},
                  {0.0, 2985.3 * (1.0 - 0.42), 2985.3 * (1.0 - 0.025)});
  Strings written;
  for (const std::string& call : sent) {
    if (call.rfind("set MBAL.RAWVAL(RL.SMBRESDATA.CUM", 0) == 0) written.push_back(call);
  }
  // The trial, a farther one, then what the tank had; the strongest row (row 10) flows water
  // alone.
  ASSERT_EQ(written.size(), 15u);
  for (const std::size_t trial : {0u, 5u}) {
    EXPECT_EQ(written[trial + 3], "set MBAL.RAWVAL(RL.SMBRESDATA.CUMOIL) f64 1.25");
    EXPECT_NE(written[trial + 4], "set MBAL.RAWVAL(RL.SMBRESDATA.CUMWAT) f64 0.5");
  }
  EXPECT_NE(written[4], written[9]);
  EXPECT_EQ(written[13], "set MBAL.RAWVAL(RL.SMBRESDATA.CUMOIL) f64 1.25");
  EXPECT_EQ(written[14], "set MBAL.RAWVAL(RL.SMBRESDATA.CUMWAT) f64 0.5");
  EXPECT_EQ(sent.back(), "do MBAL.RL.RESCALC");
  const Strings lines = Lines(f.link);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_EQ(lines[1].find(" IFPTAB 10  900.000 stb/d"), std::string::npos);
  EXPECT_NE(lines[10].find(" IFPTAB 1  .000 stb/d .000 psi"), std::string::npos);
}

// A trial the tank cannot take is an answer, not a failure: the server stays in use, the tank
// gets back what it had, and the rows keep the rates of the start of the step.
TEST(CreatePushStrings, AProbeTheTankRefusesLeavesTheStartRates) {
  FakeLink f;
  Prepare(f);
  f.link.settings.inflowTables = InflowTableMode::StepAverage;
  f.link.TimeInterval = 30.0;
  f.server.commands["MBAL.RL.RESCALC"] = {0, 217, 0};  // read, trial refused, give back
  f.server.Answer("MBAL.RL.SMBWELLDATA.QTOT",
                  {"900", "800", "700", "600", "500", "400", "300", "200", "100", "0"});
  EXPECT_EQ(Build(f), 0);
  EXPECT_NE(f.link.ServerActive, 0);
  EXPECT_EQ(f.link.NumTextStrings, 0);
  const Strings lines = Lines(f.link);
  ASSERT_EQ(lines.size(), 13u);
  EXPECT_NE(lines[1].find(" IFPTAB 10  900.000 stb/d"), std::string::npos);
  const Strings sent = f.server.Traffic();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "do MBAL.RL.RESCALC"), 3);
}

}  // namespace
}  // namespace corvane
