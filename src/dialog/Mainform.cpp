#include "dialog/Mainform.h"

#include <string>
#include <utility>

#include "core/CaughtException.h"
#include "core/RuntimeError.h"
#include "core/Text.h"
#include "state/Messages.h"

namespace corvane {

namespace {

const std::vector<std::string> kLayerDataHeaders = {
    "Time", "Oil Rate", "Water Rate", "Gas Rate", "Pres (Stat)", "Pres (Flow)", "Downtime"};
const std::vector<std::string> kTimeLayerDataHeaders = {
    "Name", "Oil Rate", "Water Rate", "Gas Rate", "Pres (Stat)", "Pres (Flow)", "Downtime"};
const std::vector<std::string> kMappingHeaders = {
    "ZOR Well Name",    "Completion Name",   "TARNIX IPR Type", "MBAL Well Name", "MBAL Layer Name",
    "MBAL Well Number", "MBAL Layer Number", "Net model index", "Net Well Index", "Net well type"};

// The units row of the data grids: row 1, labelled with a single blank.
constexpr int kUnitsRow = 1;
const RowFormat kUnitsRowFormat{" ", true, true};

// Display factors of the metric unit system (UnitSystem 2); every other system shows the
// stored oilfield values.
constexpr double kStbPerSm3 = 6.29;
constexpr double kScfPerSm3 = 35.315;
constexpr double kPsiPerBar = 14.5038;
constexpr double kGasRateScale = 1000000.0;

// The net well a host layer belongs to: its well number without the sign.
long WellOf(std::int16_t hostLayerWell) {
  return AbsInt16(hostLayerWell);
}

std::string LayerLabel(const LinkState& link, long k) {
  return link.NetWellName[WellOf(link.HostLayerWell[k])] + " : " + link.HostLayerName[k];
}

std::string TwoDigits(int n) {
  return (n >= 0 && n < 10 ? "0" : "") + std::to_string(n);
}

std::string FourDigits(int n) {
  std::string digits = std::to_string(n < 0 ? -n : n);
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  return (n < 0 ? "-" : "") + digits;
}

}  // namespace

Mainform::Mainform(LinkState& link)
    : LayerHistoryGrid(kLayerDataHeaders, kGridDesignRows),
      TimeStepGrid(kTimeLayerDataHeaders, kGridDesignRows),
      MappingGrid(kMappingHeaders, kGridDesignRows),
      link_(link) {}

bool Mainform::DeveloperPanelShown() {
#ifdef CORVANE_DEVELOPER_PANEL
  return true;
#else
  return false;
#endif
}

const RegionalSettings& Mainform::Regional() const {
  static const PortableRegionalSettings fallback;
  return link_.platform.regional != nullptr ? *link_.platform.regional : fallback;
}

std::string Mainform::Format(double value, int decimals) const {
  return FormatNumber(Regional(), value, decimals);
}

// ---------------------------------------------------------------------------------------------
// Settings exchange

void Mainform::RestoreAllValuesToForm() {
  ModelNameBox = link_.MbalModelName;
  ResultsFileBox = link_.MbalResultsFileName;
  StartDateLabel = link_.PredictionStartDate;
  Caption = link_.SimulationRunning != 0 ? kDialogCaptionPaused : kDialogCaption;
  FillMappingSheet();
  UpdateListBoxes();
}

void Mainform::FillMappingSheet() {
  // The old text goes first, so that no row of a larger registry survives a smaller one.
  Grid& sheet = MappingGrid;
  sheet.ClearText();
  const int hosts = link_.NumHostLayers;
  const int slots = link_.NumMbalLayers;
  const int rows = hosts > slots ? hosts : slots;
  for (int i = 1; i <= rows; ++i) {
    if (i <= hosts) {
      const long well = WellOf(link_.HostLayerWell[i]);
      sheet.SetText(1, i, link_.NetWellName[well]);
      sheet.SetText(2, i, link_.HostLayerName[i]);
      sheet.SetText(3, i, link_.HostLayerMainCode[i]);
      sheet.SetText(8, i, std::to_string(link_.HostLayerModelIndex[i]));
      sheet.SetText(9, i, std::to_string(link_.HostLayerWell[i]));
      sheet.SetText(10, i, link_.NetWellType[well] == 1 ? "Producer" : "Injector");
    }
    if (i <= slots) {
      const std::int16_t mbalWell = link_.MbalWellIndex[i];
      if (mbalWell <= link_.NumMbalWells) sheet.SetText(4, i, link_.MbalWellName[mbalWell]);
      sheet.SetText(5, i, link_.MbalLayerName[i]);
      sheet.SetText(6, i, std::to_string(mbalWell));
      sheet.SetText(7, i, std::to_string(link_.MbalLayerIndex[i]));
    }
  }
}

void Mainform::StoreAllValuesFromForm() {
  if (link_.SimulationRunning != 0) return;
  link_.MbalModelName = ModelNameBox;
  link_.MbalResultsFileName = ResultsFileBox;
  link_.PredictionStartDate = StartDateLabel;
}

namespace {
constexpr const char* kDialogNotShown = "ERROR : The Corvane dialog cannot be shown: ";
}  // namespace

void Mainform::ShowModal() {
  RestoreAllValuesToForm();
  StartupTimerEnabled = true;
  visible_ = true;
  if (DialogView* view = link_.platform.dialogView) {
    try {
      view->RunModal(*this);
    } catch (...) {
      // The view could not be shown (no desktop, for one): the host is told why.
      const CaughtException caught = ClassifyCurrentException();
      if (caught.kind != CaughtException::Kind::Other || caught.text == nullptr) throw;
      AddTextString(link_, std::string(kDialogNotShown) + caught.text + ".", "ERROR");
      Raise(kErrorInternal);
    }
  }
  if (visible_) Close();
}

void Mainform::Hide() {
  visible_ = false;
  // A tick after the dialog is gone would bring the hidden window back.
  StartupTimerEnabled = false;
}

void Mainform::Close() {
  Hide();
}

void Mainform::OnOk() {
  StoreAllValuesFromForm();
  Hide();
}

void Mainform::Browse(const char* title, std::string& textBox) {
  try {
    FileChooser* chooser = link_.platform.fileChooser;
    if (chooser == nullptr) return;
    std::string chosen = chooser->ChooseFileToOpen(title, kBrowseFilter, kBrowseFilterIndex);
    if (!chosen.empty()) textBox = std::move(chosen);
  } catch (...) {
    // A failing file dialog leaves the text box as it was, without a word.
  }
}

void Mainform::OnBrowseForModel() {
  Browse(kBrowseModelTitle, ModelNameBox);
}

void Mainform::OnBrowseForResultsFile() {
  Browse(kBrowseResultsTitle, ResultsFileBox);
}

void Mainform::OnStartDateChosen(const CalendarDate& date) {
  Handle("MonthViewForSelectingStartDate", [&] {
    const std::string text = TwoDigits(date.day) + " " + Regional().MonthAbbreviation(date.month) +
                             " " + FourDigits(date.year);
    link_.PredictionStartDate = text;
    StartDateLabel = text;
  });
}

void Mainform::OnDefaultStartDate() {
  link_.PredictionStartDate = kDefaultStartDate;
  StartDateLabel = kDefaultStartDate;
}

void Mainform::OnStartupTimer() {
  StartupTimerEnabled = false;
}

// ---------------------------------------------------------------------------------------------
// Layer data display

void Mainform::UpdateListBoxes() {
  LayerList.Clear();
  for (long k = 1; k <= link_.NumHostLayers; ++k) {
    LayerList.AddItem(LayerLabel(link_, k));
  }
  if (LayerToDisplayDataFor >= 1 && LayerToDisplayDataFor <= link_.NumHostLayers) {
    LayerList.SetListIndex(LayerToDisplayDataFor - 1);
  }

  TimeList.Clear();
  for (long k = 1; k <= link_.MaxTimeStep; ++k) {
    TimeList.AddItem(Format(link_.TimeInDays[k], 1) + " [days]");
  }
  if (TimeToDisplayDataFor >= 1 && TimeToDisplayDataFor <= link_.MaxTimeStep) {
    TimeList.SetListIndex(TimeToDisplayDataFor - 1);
  }

  ReDisplayLayerData();
}

void Mainform::DrawDataRow(Grid& grid, int row, int layer, int step) {
  const bool metric = link_.UnitSystem == 2;
  const double liquid = metric ? kStbPerSm3 : 1.0;
  const double gas = metric ? kScfPerSm3 : 1.0;
  const double pressure = metric ? kPsiPerBar : 1.0;
  grid.SetText(2, row, Format(link_.LayerOilRate.Get(layer, step) / liquid, 2));
  grid.SetText(3, row, Format(link_.LayerWaterRate.Get(layer, step) / liquid, 2));
  grid.SetText(4, row, Format(link_.LayerGasRate.Get(layer, step) / gas / kGasRateScale, 4));
  grid.SetText(5, row, Format(link_.LayerStaticPressure.Get(layer, step) / pressure, 2));
  grid.SetText(6, row, Format(link_.LayerFlowPressure.Get(layer, step) / pressure, 2));
  grid.SetText(7, row, Format(link_.LayerDowntime.Get(layer, step), 4));
}

void Mainform::ReDisplayLayerData() {
  for (Grid* grid : {&LayerHistoryGrid, &TimeStepGrid}) {
    grid->ClearText();
    grid->SetRowFormat(kUnitsRow, kUnitsRowFormat);
  }

  const bool oilfield = link_.UnitSystem == 1;
  const std::string units[] = {
      oilfield ? "[STB/d]" : "[sm3/d]",     oilfield ? "[STB/d]" : "[sm3/d]",
      oilfield ? "[mmscf/d]" : "[mmsm3/d]", oilfield ? "[psia]" : "[bara]",
      oilfield ? "[psia]" : "[bara]",       "[-]"};
  LayerHistoryGrid.SetText(1, kUnitsRow, "[days]");
  TimeStepGrid.SetText(1, kUnitsRow, "");
  for (int column = 2; column <= 7; ++column) {
    LayerHistoryGrid.SetText(column, kUnitsRow, units[column - 2]);
    TimeStepGrid.SetText(column, kUnitsRow, units[column - 2]);
  }

  const int layer = LayerToDisplayDataFor;
  for (int t = 1; t <= link_.CurrentTimeStep; ++t) {
    LayerHistoryGrid.SetText(1, t + 1, Format(link_.TimeInDays[t], 1));
    DrawDataRow(LayerHistoryGrid, t + 1, layer, t);
  }

  const int step = TimeToDisplayDataFor;
  if (step < 1 || step > link_.MaxTimeStep) return;
  for (int k = 1; k <= link_.NumHostLayers; ++k) {
    TimeStepGrid.SetText(1, k + 1, LayerLabel(link_, k));
    DrawDataRow(TimeStepGrid, k + 1, k, step);
  }
}

void Mainform::OnLayerChosen() {
  Handle("List_LayerToDisplayDataFor", [&] {
    const int k = LayerList.ListIndex() + 1;
    if (k < 1 || k > link_.NumHostLayers) return;
    LayerToDisplayDataFor = static_cast<std::int16_t>(k);
    ReDisplayLayerData();
  });
}

void Mainform::OnTimeChosen() {
  Handle("List_TimeToDisplayDataFor", [&] {
    const int k = TimeList.ListIndex() + 1;
    if (k < 1 || k > link_.MaxTimeStep) return;
    TimeToDisplayDataFor = static_cast<std::int16_t>(k);
    ReDisplayLayerData();
  });
}

void Mainform::OnUpdateTimes() {
  Handle("UpdateTimes (button \"Update\")", [&] { UpdateListBoxes(); });
}

// ---------------------------------------------------------------------------------------------
// Handler errors

void Mainform::Handle(const char* control, const std::function<void()>& body) {
  try {
    body();
  } catch (...) {
    const CaughtException caught = ClassifyCurrentException();
    if (caught.kind == CaughtException::Kind::RuntimeError) {
      ReportHandlerError(
          control, "run-time error " + std::to_string(caught.number) + " (" + caught.text + ")");
    } else if (caught.text != nullptr) {
      ReportHandlerError(control, caught.text);
    } else {
      throw;  // not a standard exception: the view reports it
    }
  }
}

void Mainform::ReportHandlerError(const char* control, const std::string& cause) {
  lastHandlerError_ = std::string("ERROR : Dialog control ") + control + " stopped by " + cause +
                      "; changes made before it stay.";
  try {
    AddTextString(link_, lastHandlerError_, "ERROR");
  } catch (...) {
    // A full message list cannot take the report; the dialog still keeps it.
  }
}

void Mainform::Updates::SetDisplaySelection(std::int16_t layer, std::int16_t time) {
  form_.LayerToDisplayDataFor = layer;
  form_.TimeToDisplayDataFor = time;
}

void Mainform::Updates::UpdateListBoxes() {
  form_.UpdateListBoxes();
}

// ---------------------------------------------------------------------------------------------
// Rendering

namespace {

void RenderList(std::vector<std::string>& lines, const char* name, const ListBox& list) {
  for (int i = 0; i < list.ListCount(); ++i) {
    lines.push_back(std::string(name) + " item " + std::to_string(i + 1) + " " +
                    Quoted(list.Items()[static_cast<std::size_t>(i)]));
  }
  lines.push_back(
      std::string(name) + " selected " +
      (list.ListIndex() < 0 ? std::string("none") : std::to_string(list.ListIndex() + 1)));
}

void RenderGrid(std::vector<std::string>& lines, const char* name, const Grid& grid) {
  for (const auto& [place, text] : grid.Cells()) {
    lines.push_back(std::string(name) + " row " + std::to_string(place.first) + " col " +
                    std::to_string(place.second) + " " + Quoted(text));
  }
}

}  // namespace

std::vector<std::string> Mainform::Render() const {
  std::vector<std::string> lines;
  lines.push_back("caption " + Quoted(Caption));
  lines.push_back("MBALmodelname " + Quoted(ModelNameBox));
  lines.push_back("MBALResultsSaveFileText " + Quoted(ResultsFileBox));
  lines.push_back("StartDateOfPrediction " + Quoted(StartDateLabel));
  RenderList(lines, "List_LayerToDisplayDataFor", LayerList);
  RenderList(lines, "List_TimeToDisplayDataFor", TimeList);
  RenderGrid(lines, "vaSpread_LayerData", LayerHistoryGrid);
  RenderGrid(lines, "vaSpread_TimeLayerData", TimeStepGrid);
  RenderGrid(lines, "vaSpread_maininfosheet", MappingGrid);
  return lines;
}

}  // namespace corvane
