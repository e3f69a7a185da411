#include "interface/Dispatch.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/NameHash.h"
#include "core/Text.h"
#include "keywords/InflowTableBuilder.h"
#include "keywords/PushList.h"
#include "mbal/Connection.h"
#include "mbal/Discovery.h"
#include "mbal/Model.h"
#include "mbal/Offtakes.h"
#include "mbal/Stepping.h"
#include "state/Mapping.h"
#include "state/Messages.h"
#include "state/Registry.h"
#include "state/Sizing.h"
#include "state/TimeSteps.h"

namespace corvane {

namespace {

template <typename Datum>
using Handler = void (*)(Link&, std::int16_t& Num, Datum& datum);

template <typename Datum>
struct Row {
  std::string_view name;
  Handler<Datum> run;
};

// Adapts a row of the link state to the dispatcher's handler.
template <auto Fn, typename Datum>
void On(Link& link, std::int16_t& Num, Datum& datum) {
  Fn(link.state, Num, datum);
}
template <auto Fn>
constexpr Handler<double> Num = &On<Fn, double>;
template <auto Fn>
constexpr Handler<std::string> Str = &On<Fn, std::string>;

template <LayerQuantity Q>
void GetOfWell(Link& link, std::int16_t& n, double& r) {
  GetLayerValueOfCurrentWell(link.state, Q, n, r);
}
template <LayerQuantity Q>
void GetOfLayer(Link& link, std::int16_t& n, double& r) {
  GetLayerValue(link.state, Q, n, r);
}
template <LayerQuantity Q>
void SetOfWell(Link& link, std::int16_t& n, double& v) {
  SetLayerValueOfCurrentWell(link.state, Q, n, v);
}
template <LayerQuantity Q>
void SetOfLayer(Link& link, std::int16_t& n, double& v) {
  SetLayerValue(link.state, Q, n, v);
}

using Q = LayerQuantity;

constexpr Row<double> kGetNumRows[] = {
    {"ABORTLEVEL", Num<GetAbortLevel>},
    {"ZORLAYERMODELINDEX", Num<GetHostLayerModelIndex>},
    {"GETNUMBEROFTEXTSTRINGS", Num<GetNumberOfTextStrings>},
    {"LAYERFLOWPRESSURE", GetOfWell<Q::FlowPressure>},
    {"LAYERFLOWPRESSURE2", GetOfLayer<Q::FlowPressure>},
    {"LAYERGASRATE", GetOfWell<Q::GasRate>},
    {"LAYERGASRATE2", GetOfLayer<Q::GasRate>},
    {"LAYEROILRATE", GetOfWell<Q::OilRate>},
    {"LAYEROILRATE2", GetOfLayer<Q::OilRate>},
    {"LAYEROPENSTATUS", Num<GetLayerOpenStatus>},
    {"LAYERSTATPRESSURE", GetOfWell<Q::StaticPressure>},
    {"LAYERSTATPRESSURE2", GetOfLayer<Q::StaticPressure>},
    {"LAYERWATERRATE", GetOfWell<Q::WaterRate>},
    {"LAYERWATERRATE2", GetOfLayer<Q::WaterRate>},
    {"NUMBEROFPUSHSTRINGS", Num<GetNumberOfPushStrings>},
    {"TOTALNUMOFZORLAYERS", Num<GetTotalNumOfHostLayers>},
    {"TOTALNUMOFMBALLAYERS", Num<GetTotalNumOfMbalLayers>},
    {"MBALLAYERINDEX", Num<GetMbalLayerIndex>},
    {"SERVERSTATUS", Num<GetServerStatus>},
    {"WELLMAPPING", Num<GetWellMapping>},
    {"MBALWELLINDEX", Num<GetMbalWellIndex>},
    {"WELLNUMOFZORLAYER", Num<GetWellNumOfHostLayer>},
    {"WELLNUMOFMBALLAYER", Num<GetMbalWellIndex>},
    {"ISWELLOPEN", Num<GetIsWellOpen>},
    {"WELLSTATICPRESSURE", Num<GetWellStaticPressure>},
};

constexpr Row<std::string> kGetStringRows[] = {
    {"ZORLAYERNAME", Str<GetHostLayerName>},
    {"ZORLAYERMAINCODE", Str<GetHostLayerMainCode>},
    {"GETTEXTSTRING", Str<GetTextString>},
    {"GETTEXTTYPE", Str<GetTextType>},
    {"MBALLAYERNAME", Str<GetMbalLayerName>},
    {"MBALWELLNAME", Str<GetMbalWellName>},
    {"MBALMODELNAME", [](Link& l, std::int16_t&, std::string& r) { r = l.state.MbalModelName; }},
    {"MBALRESULTSFILENAME",
     [](Link& l, std::int16_t&, std::string& r) { r = l.state.MbalResultsFileName; }},
    {"PUSHSTRING", Str<GetPushStringRow>},
    {"PREDICTIONSTARTDATE",
     [](Link& l, std::int16_t&, std::string& r) { r = l.state.PredictionStartDate; }},
};

constexpr Row<double> kSetNumRows[] = {
    {"ABORTLEVEL", Num<SetAbortLevel>},
    {"CLEARALLPUSHSTRINGS", Num<SetClearAllPushStrings>},
    {"CLEARZORWELLNAMES", Num<DeleteAllHostLayerNames>},
    {"CLOSEZORWELL", Num<CloseNetWell>},
    {"CLOSEZORLAYER", Num<CloseHostLayer>},
    {"COPYLAYEROPENCLOSESTATUS", Num<CopyLayerOpenCloseStatus>},
    {"CREATEPUSHSTRINGS", Num<SetCreatePushStrings>},
    {"CURRENTTIMESTEP", Num<SetCurrentTimeStep>},
    {"DELETEALLZORLAYERNAMES", Num<DeleteAllHostLayerNames>},
    {"DELETEALLMBALLAYERNAMES", Num<DeleteAllMbalLayerNames>},
    {"DELETETEXTSTRING", Num<DeleteTextString>},
    {"DELETEALLTEXTSTRINGS", Num<DeleteAllTextStrings>},
    {"DOWNTIME", Num<SetDowntime>},
    {"ZORLAYERMODELINDEX", Num<SetHostLayerModelIndex>},
    {"GETWELLANDLAYERNAMES",
     [](Link& l, std::int16_t&, double&) { GetWellAndLayerNames(l.state, l); }},
    {"GOTONEXTTIMESTEP", Num<SetGoToNextTimeStep>},
    {"INITIALISECORVANE", [](Link& l, std::int16_t&, double&) { InitialiseLink(l.state, l); }},
    {"INITIALISEMBALMODEL", Num<SetInitialiseMbalModel>},
    {"INITIALISESERVER", Num<SetInitialiseServer>},
    {"LAYERFLOWPRESSURE", SetOfWell<Q::FlowPressure>},
    {"LAYERFLOWPRESSURE2", SetOfLayer<Q::FlowPressure>},
    {"LAYERGASRATE", SetOfWell<Q::GasRate>},
    {"LAYERGASRATE2", SetOfLayer<Q::GasRate>},
    {"LAYEROILRATE", SetOfWell<Q::OilRate>},
    {"LAYEROILRATE2", SetOfLayer<Q::OilRate>},
    {"LAYERSTATPRESSURE", SetOfWell<Q::StaticPressure>},
    {"LAYERSTATPRESSURE2", SetOfLayer<Q::StaticPressure>},
    {"LAYERWATERRATE", SetOfWell<Q::WaterRate>},
    {"LAYERWATERRATE2", SetOfLayer<Q::WaterRate>},
    {"MAPMBALWELLTOZORWELL", Num<SetMapMbalWellToNetWell>},
    {"MAXTIMESTEP", Num<SetMaxTimeStep>},
    {"MBALWELLINDEX", Num<SetMbalWellIndex>},
    {"MBALLAYERINDEX", Num<SetMbalLayerIndex>},
    {"MBALWELLNUMFORLAYER", Num<SetMbalWellIndex>},
    {"NETWELLTYPE", Num<SetNetWellType>},
    {"NUMNETWELLS", Num<SetNumNetWells>},
    {"OPENZORWELL", Num<OpenNetWell>},
    {"OPENZORLAYER", Num<OpenHostLayer>},
    {"PUSHLAYERNUMBER", Num<SetPushLayerNumberRow>},
    {"REMAPWELLSANDLAYERS", Num<SetRemapWellsAndLayers>},
    {"RESETWELLSTATICPRESSURE", Num<ResetWellStaticPressure>},
    {"SETNUMBEROFTEXTSTRINGS", Num<SetNumberOfTextStrings>},
    {"SHUTALLMAPPEDWELLSATSTART", Num<ShutAllMappedWellsAtStart>},
    {"SIMFINISHED", Num<SetSimFinished>},
    {"SIMRUNNING", Num<SetSimRunning>},
    {"SIMULATIONFINISHED", Num<SetSimulationFinished>},
    {"STOREALLWELLLAYERDATA", Num<SetStoreAllWellLayerData>},
    {"TERMINATESERVER", Num<SetTerminateServer>},
    {"TIMEINDAYS", Num<SetTimeInDays>},
    {"TIMEINTERVAL", Num<SetTimeInterval>},
    {"UNINITIALISESERVER", Num<SetUninitialiseServer>},
    {"UNITSENG", Num<SetUnitsEng>},
    {"UNITSSI", Num<SetUnitsSi>},
    {"UPDATELAYERS", Num<SetUpdateLayers>},
    {"UPDATELISTBOXES", [](Link& l, std::int16_t&, double&) { l.UpdateListBoxes(); }},
    {"UPDATEMBALCUMULATIVEOFFTAKES", Num<SetUpdateMbalCumulativeOfftakes>},
    {"UPDATEALLLAYERSNOTCONNECTEDTOANMBALLAYER", Num<UpdateAllLayersNotConnectedToAnMbalLayer>},
    {"WELLNUMBER", Num<SetWellNumber>},
    {"WRITEMBALRESULTSFILE", Num<SetWriteMbalResultsFile>},
    {"ZEROALLLAYERRATESATTHISTIMESTEP", Num<ZeroAllLayerRatesAtThisTimeStep>},
};

constexpr Row<std::string> kSetStringRows[] = {
    {"ADDZORLAYERNAME", Str<AddHostLayerName>},
    {"ADDZORMAINCODE", Str<AddHostMainCode>},
    {"ADDMBALLAYERNAME", Str<AddMbalLayerName>},
    {"ADDPUSHSTRING", Str<SetAddPushString>},
    {"MBALWELLNAME", Str<SetMbalWellName>},
    {"MBALMODELNAME", [](Link& l, std::int16_t&, std::string& v) { l.state.MbalModelName = v; }},
    {"MBALRESULTSFILENAME",
     [](Link& l, std::int16_t&, std::string& v) { l.state.MbalResultsFileName = v; }},
    {"NETWELLNAME", Str<SetNetWellName>},
    {"PREDICTIONSTARTDATE",
     [](Link& l, std::int16_t&, std::string& v) { l.state.PredictionStartDate = v; }},
};

// One table, hashed by exact name at compile time: a lookup hashes the name and compares it
// with the name in its slot, so that it costs the same whatever the name's length and whatever
// names were asked before. Since a table's names are distinct this is the same outcome as
// testing every name in turn. Being constant data, it serves lookups made before main, during
// another file's static initialisation.
template <typename Datum, std::size_t N>
class Table {
 public:
  constexpr explicit Table(const Row<Datum> (&rows)[N]) : rows_(std::to_array(rows)) {
    slots_.fill(kEmpty);
    for (std::size_t r = 0; r < N; ++r) {
      std::size_t i = NameHash(rows_[r].name) % kSlots;
      std::size_t probes = 1;
      while (slots_[i] != kEmpty) {
        i = (i + 1) % kSlots;
        ++probes;
      }
      slots_[i] = static_cast<std::uint8_t>(r);
      longestProbe_ = std::max(longestProbe_, probes);
    }
  }
  constexpr bool NamesAreDistinct() const {
    for (std::size_t a = 0; a < N; ++a) {
      for (std::size_t b = a + 1; b < N; ++b) {
        if (rows_[a].name == rows_[b].name) return false;
      }
    }
    return true;
  }
  // The most slots a lookup of a listed name looks at.
  constexpr std::size_t LongestProbe() const { return longestProbe_; }
  // The row named name; nullptr when there is none.
  const Row<Datum>* Find(std::string_view name) const {
    for (std::size_t i = NameHash(name) % kSlots; slots_[i] != kEmpty; i = (i + 1) % kSlots) {
      const Row<Datum>& row = rows_[slots_[i]];
      if (EqualBytes(row.name, name)) return &row;
    }
    return nullptr;
  }
  void Run(Link& link, std::int16_t& Num, const std::string& name, Datum& datum) const {
    if (const Row<Datum>* row = Find(name)) row->run(link, Num, datum);
  }
  std::vector<std::string_view> Names() const {
    std::vector<std::string_view> names;
    for (const auto& row : rows_) names.push_back(row.name);
    return names;
  }

 private:
  // Four slots for each name keep most lookups, of listed names or others, to a slot or two.
  static constexpr std::size_t kSlots = 4 * N;
  static constexpr std::uint8_t kEmpty = 0xFF;
  static_assert(N < kEmpty);
  std::array<Row<Datum>, N> rows_;
  std::array<std::uint8_t, kSlots> slots_{};
  std::size_t longestProbe_ = 0;
};

constexpr Table kGetNumTable(kGetNumRows);
constexpr Table kSetNumTable(kSetNumRows);
constexpr Table kGetStringTable(kGetStringRows);
constexpr Table kSetStringTable(kSetStringRows);
static_assert(kGetNumTable.NamesAreDistinct() && kSetNumTable.NamesAreDistinct() &&
              kGetStringTable.NamesAreDistinct() && kSetStringTable.NamesAreDistinct());
// No listed name waits behind more than two others.
static_assert(kGetNumTable.LongestProbe() <= 3 && kSetNumTable.LongestProbe() <= 3 &&
              kGetStringTable.LongestProbe() <= 3 && kSetStringTable.LongestProbe() <= 3);

}  // namespace

void GetPropertyNum(Link& link, std::int16_t& Num, const std::string& IDString, double& Result) {
  kGetNumTable.Run(link, Num, IDString, Result);
}
void SetPropertyNum(Link& link, std::int16_t& Num, const std::string& IDString, double& Value) {
  kSetNumTable.Run(link, Num, IDString, Value);
}
void GetPropertyString(Link& link, std::int16_t& Num, const std::string& IDString,
                       std::string& Result) {
  kGetStringTable.Run(link, Num, IDString, Result);
}
void SetPropertyString(Link& link, std::int16_t& Num, const std::string& IDString,
                       std::string& Value) {
  kSetStringTable.Run(link, Num, IDString, Value);
}

bool HasProperty(PropertyMethod method, std::string_view name) {
  switch (method) {
    case PropertyMethod::GetNum:
      return kGetNumTable.Find(name) != nullptr;
    case PropertyMethod::SetNum:
      return kSetNumTable.Find(name) != nullptr;
    case PropertyMethod::GetString:
      return kGetStringTable.Find(name) != nullptr;
    case PropertyMethod::SetString:
      return kSetStringTable.Find(name) != nullptr;
  }
  return false;
}

std::string_view MethodName(PropertyMethod method) {
  switch (method) {
    case PropertyMethod::GetNum:
      return "CorvaneGetPropertyNum";
    case PropertyMethod::SetNum:
      return "CorvaneSetPropertyNum";
    case PropertyMethod::GetString:
      return "CorvaneGetPropertyString";
    case PropertyMethod::SetString:
      return "CorvaneSetPropertyString";
  }
  return {};
}

std::string NoPropertyText(PropertyMethod method, std::string_view name) {
  std::string text = "no property named ";
  AppendQuoted(text, name);
  text += " for ";
  text += MethodName(method);
  return text;
}

std::vector<std::string_view> PropertyNames(PropertyMethod method) {
  switch (method) {
    case PropertyMethod::GetNum:
      return kGetNumTable.Names();
    case PropertyMethod::SetNum:
      return kSetNumTable.Names();
    case PropertyMethod::GetString:
      return kGetStringTable.Names();
    case PropertyMethod::SetString:
      return kSetStringTable.Names();
  }
  return {};
}

}  // namespace corvane
