#include "dialog/Bindings.h"

namespace corvane {

namespace {

using K = ControlBinding::Kind;

ControlBinding Caption(const char* name) {
  return {name, K::Caption};
}
ControlBinding Text(const char* name, std::string Mainform::*text) {
  return {name, K::Text, text};
}
ControlBinding Button(const char* name, void (Mainform::*click)()) {
  return {name, K::Button, nullptr, nullptr, nullptr, nullptr, click};
}
ControlBinding List(const char* name, ListBox Mainform::*list, void (Mainform::*click)()) {
  return {name, K::List, nullptr, list, nullptr, nullptr, click};
}
ControlBinding GridOf(const char* name, Grid Mainform::*grid) {
  return {name, K::Grid, nullptr, nullptr, grid};
}

}  // namespace

const std::vector<ControlBinding>& MainformBindings() {
  static const std::vector<ControlBinding> bindings = {
      Caption("Label6"),
      Button("OK", &Mainform::OnOk),
      Caption("Label1"),
      Text("MBALmodelname", &Mainform::ModelNameBox),
      Button("BrowseForModelName", &Mainform::OnBrowseForModel),
      Caption("Label4"),
      Text("MBALResultsSaveFileText", &Mainform::ResultsFileBox),
      Button("BrowseForResultFile", &Mainform::OnBrowseForResultsFile),
      Caption("Label7"),
      {"SSTab_MainDataDisplay", K::Tabs, nullptr, nullptr, nullptr, &Mainform::SelectedTab},
      Caption("Label3"),
      List("List_LayerToDisplayDataFor", &Mainform::LayerList, &Mainform::OnLayerChosen),
      GridOf("vaSpread_LayerData", &Mainform::LayerHistoryGrid),
      Button("UpdateTimes", &Mainform::OnUpdateTimes),
      Caption("Label2"),
      List("List_TimeToDisplayDataFor", &Mainform::TimeList, &Mainform::OnTimeChosen),
      GridOf("vaSpread_TimeLayerData", &Mainform::TimeStepGrid),
      Button("AddTestData", &Mainform::OnAddTestData),
      Button("GetMBALWellNames", &Mainform::OnGetMbalWellNames),
      Button("TestPUSHmaker", &Mainform::OnTestPushLines),
      Button("TestMapping", &Mainform::OnTestMapping),
      Button("Add1totimestep", &Mainform::OnAddOneToTimeStep),
      Button("SUmofftakes", &Mainform::OnCalculateOfftake),
      Button("Gotonexttime", &Mainform::OnGoToNextTime),
      GridOf("vaSpread_maininfosheet", &Mainform::MappingGrid),
      Caption("Label5"),
      Text("StartDateOfPrediction", &Mainform::StartDateLabel),
      Button("SetStartAsDefault", &Mainform::OnDefaultStartDate),
      {"MonthViewForSelectingStartDate", K::Calendar, nullptr, nullptr, nullptr, nullptr, nullptr,
       &Mainform::OnStartDateChosen},
      Button("TestDateBetween", &Mainform::OnTestDateBetween),
      Text("DayBetween", &Mainform::DayBetweenLabel),
  };
  return bindings;
}

const ControlBinding* BindingOf(std::string_view name) {
  for (const ControlBinding& binding : MainformBindings()) {
    if (name == binding.name) return &binding;
  }
  return nullptr;
}

int DialogControlId(std::string_view name) {
  const std::vector<ControlLayout>& layout = MainformLayout();
  for (std::size_t i = 0; i < layout.size(); ++i) {
    if (name == layout[i].name) return kFirstControlId + static_cast<int>(i);
  }
  return 0;
}

}  // namespace corvane
