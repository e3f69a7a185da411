#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/RuntimeError.h"
#include "keywords/InflowTableBuilder.h"
#include "mbal/Connection.h"
#include "mbal/Discovery.h"
#include "mbal/FakeServer.h"
#include "mbal/Model.h"
#include "mbal/Offtakes.h"
#include "state/Sizing.h"

namespace corvane {
namespace {

using testing::ErrorOf;
using testing::FakeLink;
using Strings = std::vector<std::string>;

// Every 16-bit value a server sequence sends or reads, made to overflow in turn: the sequence
// ends with error 6 at that value, after exactly the server calls before it.

// One host layer on producer net well 1, linked to slot 1: MBAL well 1, layer 1, model handle
// 6, open at time step 2; the server answers "0" to every read unless a row says otherwise.
void Prepare(FakeLink& f) {
  InitialiseLink(f.link, f.dialog);
  f.link.NumHostLayers = 1;
  f.link.NumMbalLayers = 1;
  f.link.NumNetWells = 1;
  f.link.MaxTimeStep = 2;
  ResizeStorage(f.link);
  f.link.MbalModelName = "field.mbi";
  f.link.MbalModelHandle = 6;
  f.link.CurrentTimeStep = 2;
  f.link.NetWellType[1] = 1;
  f.link.HostLayerWell.Set(1, 1);
  f.link.HostLayerModelIndex[1] = 1;
  f.link.MbalWellIndex[1] = 1;
  f.link.MbalLayerIndex[1] = 1;
  f.link.LayerOpenStatus.Set(1, 2, true);
  f.link.PushLayerNumber = 1;
  f.server.Answer("MBAL.RL.SMBDATA.HANDLE", {"6"});
  f.server.log.clear();
}

void Offtakes(FakeLink& f) {
  UpdateCumulativeOfftakes(f.link);
}
void PushStrings(FakeLink& f) {
  std::int16_t num = 0;
  CreatePushStrings(f.link, num);
}
void UpdateLayersOfSlot1(FakeLink& f) {
  UpdateLayers(f.link, 1);
}
void Discovery(FakeLink& f) {
  GetWellAndLayerNames(f.link, f.dialog);
}
void Initialise(FakeLink& f) {
  InitialiseModel(f.link);
}

// The first calls of "UPDATEMBALCUMULATIVEOFFTAKES" and "CREATEPUSHSTRINGS" for slot 1.
const Strings kLayerSelected = {"set MBAL.RL.SMBWELLDATA.HANDLE i16 0", "do MBAL.RL.UPDATELAYERS",
                                "set MBAL.RL.SMBWELLDATA.MBIHANDLE i16 6",
                                "set MBAL.RL.SMBWELLDATA.HANDLE i16 0"};
const Strings kLayerData = {"set MBAL.RL.SMBWELLDATA.IPRNUM i16 0",
                            "set MBAL.RL.SMBWELLDATA.COMMANDID i16 34", "do MBAL.RL.WELLDATA"};
const Strings kWellType = {"set MBAL.RL.SMBWELLDATA.IPRNUM i16 -1",
                           "set MBAL.RL.SMBWELLDATA.COMMANDID i16 37", "do MBAL.RL.WELLDATA",
                           "get MBAL.RL.SMBWELLDATA.WELLTYPE"};
// "INITIALISEMBALMODEL" with the end of history as start, up to its read of the model handle,
// and the rest of it.
const Strings kInitialiseToHandle = {"do MBAL.RL.ALLRESET", "set MBAL.RL.SMBDATA.USESUBSTEPS i16 0",
                                     "set MBAL.RL.SMBDATA.ENDHISTORY f64 -1",
                                     "do MBAL.RL.INITIALISE(\"field.mbi\")",
                                     "get MBAL.RL.SMBDATA.HANDLE"};
const Strings kInitialiseRest = {"set MBAL.RL.SMBDATA.HANDLE i16 6",
                                 "set MBAL.RL.SMBDATA.COMMANDID i16 11",
                                 "do MBAL.RL.GETDATA",
                                 "get MBAL.RL.SMBDATA.INTDATA",
                                 "set MBAL.RL.SMBRESDATA.HANDLE i16 6",
                                 "set MBAL.RL.SMBRESDATA.COMMANDID i16 8",
                                 "set MBAL.RL.SMBRESDATA.TANKNUM i16 0",
                                 "do MBAL.RL.RESCALC",
                                 "get MBAL.RL.SMBRESDATA.CUMTIM"};
const Strings kWellCount = {"set MBAL.RL.SMBWELLDATA.COMMANDID i16 4", "do MBAL.RL.WELLDATA",
                            "get MBAL.RL.SMBWELLDATA.INTDATA"};
const Strings kFirstWellName = {"set MBAL.RL.SMBWELLDATA.MBIHANDLE i16 6",
                                "set MBAL.RL.SMBWELLDATA.COMMANDID i16 10",
                                "set MBAL.RL.SMBWELLDATA.HANDLE i16 0", "do MBAL.RL.WELLDATA",
                                "get MBAL.RL.SMBWELLDATA.WELLNAME"};

Strings Join(std::initializer_list<Strings> parts) {
  Strings all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST(SixteenBitValues, AValueOutOfRangeFailsAfterExactlyTheCallsBeforeIt) {
  const struct {
    const char* sequence;
    const char* value;
    std::function<void(FakeLink&)> overflow;
    std::function<void(FakeLink&)> run;
    Strings trace;
  } cases[] = {
      {"UPDATEMBALCUMULATIVEOFFTAKES", "IPRNUM k - 1, MBAL layer -32768",
       [](FakeLink& f) { f.link.MbalLayerIndex[1] = -32768; }, Offtakes, kLayerSelected},
      {"UPDATEMBALCUMULATIVEOFFTAKES", "TANKNUM read",
       [](FakeLink& f) { f.server.Answer("MBAL.RL.SMBWELLDATA.TANKNUM", {"32768"}); }, Offtakes,
       Join({kLayerSelected, kLayerData, {"get MBAL.RL.SMBWELLDATA.TANKNUM"}})},
      {"UPDATEMBALCUMULATIVEOFFTAKES", "MBIHANDLE read",
       [](FakeLink& f) { f.server.Answer("MBAL.RL.SMBWELLDATA.MBIHANDLE", {"-32769"}); }, Offtakes,
       Join({kLayerSelected,
             kLayerData,
             {"get MBAL.RL.SMBWELLDATA.TANKNUM", "get MBAL.RL.SMBWELLDATA.MBIHANDLE"}})},
      {"CREATEPUSHSTRINGS", "IPRNUM MbalLayerIndex - 1, MBAL layer -32768",
       [](FakeLink& f) { f.link.MbalLayerIndex[1] = -32768; }, PushStrings,
       Join({kLayerSelected, kWellType})},
      {"CREATEPUSHSTRINGS", "WELLTYPE read",
       [](FakeLink& f) { f.server.Answer("MBAL.RL.SMBWELLDATA.WELLTYPE", {"32768"}); }, PushStrings,
       Join({kLayerSelected, kWellType})},
      {"CREATEPUSHSTRINGS", "IPRTYPE read",
       [](FakeLink& f) { f.server.Answer("MBAL.RL.SMBWELLDATA.IPRTYPE", {"40000"}); }, PushStrings,
       Join({kLayerSelected, kWellType, kLayerData, {"get MBAL.RL.SMBWELLDATA.IPRTYPE"}})},
      {"CREATEPUSHSTRINGS", "error CODE read",
       [](FakeLink& f) { f.server.Answer("MBAL.RL.SMBERRORDATA.CODE", {"-40000"}); }, PushStrings,
       Join({kLayerSelected,
             kWellType,
             kLayerData,
             {"get MBAL.RL.SMBWELLDATA.IPRTYPE", "get MBAL.RL.SMBERRORDATA.CODE"}})},
      {"UPDATELAYERS",
       "HANDLE MbalWellIndex - 1, MBAL well -32768",
       [](FakeLink& f) { f.link.MbalWellIndex[1] = -32768; },
       UpdateLayersOfSlot1,
       {}},
      {"INITIALISEMBALMODEL", "SMBDATA HANDLE read",
       [](FakeLink& f) { f.server.Answer("MBAL.RL.SMBDATA.HANDLE", {"32768"}); }, Initialise,
       kInitialiseToHandle},
      {"INITIALISEMBALMODEL", "SMBDATA INTDATA read",
       [](FakeLink& f) { f.server.Answer("MBAL.RL.SMBDATA.INTDATA", {"32768"}); }, Initialise,
       Join({kInitialiseToHandle, {kInitialiseRest.begin(), kInitialiseRest.begin() + 4}})},
      {"GETWELLANDLAYERNAMES", "well count read",
       [](FakeLink& f) { f.server.Answer("MBAL.RL.SMBWELLDATA.INTDATA", {"32768"}); }, Discovery,
       Join({kInitialiseToHandle, kInitialiseRest, kWellCount})},
      {"GETWELLANDLAYERNAMES", "error CODE read",
       [](FakeLink& f) {
         f.server.Answer("MBAL.RL.SMBWELLDATA.INTDATA", {"1"});
         f.server.Answer("MBAL.RL.SMBERRORDATA.CODE", {"32768"});
       },
       Discovery,
       Join({kInitialiseToHandle,
             kInitialiseRest,
             kWellCount,
             kFirstWellName,
             {"set MBAL.RL.SMBWELLDATA.HANDLE i16 0", "do MBAL.RL.UPDATELAYERS",
              "set MBAL.RL.SMBWELLDATA.MBIHANDLE i16 6", "set MBAL.RL.SMBWELLDATA.HANDLE i16 0"},
             kLayerData,
             {"get MBAL.RL.SMBERRORDATA.CODE"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.sequence) + ": " + c.value);
    FakeLink f;
    Prepare(f);
    c.overflow(f);
    EXPECT_EQ(ErrorOf([&] { c.run(f); }), kErrorOverflow);
    EXPECT_EQ(f.server.Traffic(), c.trace);
  }
}

}  // namespace
}  // namespace corvane
