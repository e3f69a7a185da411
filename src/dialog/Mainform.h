#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/DialogUpdates.h"
#include "dialog/Controls.h"
#include "platform/RegionalSettings.h"
#include "state/LinkState.h"

namespace corvane {

inline constexpr const char* kDialogCaption = "Corvane Interface";
inline constexpr const char* kDialogCaptionPaused = "Corvane Interface  : SIMULATION PAUSED...";
inline constexpr const char* kBrowseFilter = "All Files (*.*)|*.*|MBAL models (*.MB*)|*.MB?|";
// The filter entry preselected in the file chooser ("MBAL models"), counted from 1.
inline constexpr int kBrowseFilterIndex = 2;
inline constexpr const char* kBrowseModelTitle = "Browse for MBAL model...";
inline constexpr const char* kBrowseResultsTitle = "Browse for MBAL results file...";
inline constexpr const char* kDefaultStartDate = "Default";

// The design-time row count of the three grids.
inline constexpr int kGridDesignRows = 500;

// The tabs of the tab control (SelectedTab), in order.
enum class DialogTab { LayerDataByLayer = 0, LayerDataByTime = 1, Mapping = 2, StartDate = 3 };

// The model of the link dialog: everything it shows and does, with no window code. A view
// draws the public fields and forwards each user event to the handler of its control; the
// view writes the two text boxes as the user types, the selected tab and a list's ListIndex
// before running that list's Click handler.
//
// Handlers that a user event runs never let a run-time error out: the handler stops where the
// error met it and reports an "ERROR : " message naming the control (see ReportHandlerError).
// The public methods that a host call runs (RestoreAllValuesToForm, UpdateListBoxes,
// ReDisplayLayerData, ShowModal) let it out, so that the host's call fails.
class Mainform {
 public:
  explicit Mainform(LinkState& link);

  Mainform(const Mainform&) = delete;
  Mainform& operator=(const Mainform&) = delete;

  // The host layer whose history the By Layer grid shows and the time step the By Time grid
  // shows; both 0 when the dialog is created.
  std::int16_t LayerToDisplayDataFor = 0;
  std::int16_t TimeToDisplayDataFor = 0;

  // What the controls hold, each with its control's name in the layout.
  std::string Caption = kDialogCaption;
  std::string ModelNameBox;                             // text box MBALmodelname
  std::string ResultsFileBox;                           // text box MBALResultsSaveFileText
  std::string StartDateLabel;                           // label StartDateOfPrediction
  std::string DayBetweenLabel;                          // label DayBetween, developer panel
  DialogTab SelectedTab = DialogTab::LayerDataByLayer;  // SSTab_MainDataDisplay
  ListBox LayerList;                                    // List_LayerToDisplayDataFor
  ListBox TimeList;                                     // List_TimeToDisplayDataFor
  Grid LayerHistoryGrid;  // vaSpread_LayerData: one host layer over the time steps
  Grid TimeStepGrid;      // vaSpread_TimeLayerData: every host layer at one time step
  Grid MappingGrid;       // vaSpread_maininfosheet: host layers against MBAL layers
  // The one-shot timer Timer6234, which gives the shown window its taskbar button.
  bool StartupTimerEnabled = false;

  // True while the dialog is shown.
  bool Visible() const { return visible_; }
  // Whether the developer test panel is within reach: the view then shows its seven buttons on
  // top of the By Time grid and shows the TestDateBetween button and DayBetween label. Fixed by the
  // build option CORVANE_DEVELOPER_PANEL; off by default.
  static bool DeveloperPanelShown();
  // The text of the last error a handler reported, "" when none did.
  const std::string& LastHandlerError() const { return lastHandlerError_; }
  // Reports that the handler of a control stopped: an "ERROR" message in the link's message
  // list, also kept as LastHandlerError. The view reports here what it caught itself.
  void ReportHandlerError(const char* control, const std::string& cause);

  // Link state to controls: the text boxes, the start date, the caption, the mapping sheet,
  // then UpdateListBoxes.
  void RestoreAllValuesToForm();
  // Controls to link state, unless a simulation is running.
  void StoreAllValuesFromForm();
  // Refills both lists, then ReDisplayLayerData.
  void UpdateListBoxes();
  // Redraws both data grids from the link state.
  void ReDisplayLayerData();

  // Opens the dialog as CorvaneShowDialog does: RestoreAllValuesToForm, the timer, then the
  // platform's view modally. Without a view the dialog is closed at once as by its close box.
  void ShowModal();
  // The close box: ends the modal display without storing anything.
  void Close();

  // Events of the settings exchange and the start date.
  void OnOk();
  void OnBrowseForModel();
  void OnBrowseForResultsFile();
  void OnStartDateChosen(const CalendarDate& date);
  void OnDefaultStartDate();
  void OnStartupTimer();

  // Events of the layer data display.
  void OnLayerChosen();
  void OnTimeChosen();
  void OnUpdateTimes();

  // The developer test panel.
  void LoadTestRegistry();  // loads the test registry; run by OnAddTestData
  void OnAddTestData();
  void OnGetMbalWellNames();
  void OnTestPushLines();
  void OnTestMapping();
  void OnAddOneToTimeStep();
  void OnCalculateOfftake();
  void OnGoToNextTime();
  void OnTestDateBetween();

  // What the dialog displays, one line per item (docs/dialog-rendering.md).
  std::vector<std::string> Render() const;

 private:
  // The dialog as the rest of the link sees it, for the operations the test panel calls.
  class Updates : public DialogUpdates {
   public:
    explicit Updates(Mainform& form) : form_(form) {}
    void SetDisplaySelection(std::int16_t layer, std::int16_t time) override;
    void UpdateListBoxes() override;

   private:
    Mainform& form_;
  };

  const RegionalSettings& Regional() const;
  std::string Format(double value, int decimals) const;
  void FillMappingSheet();
  void DrawDataRow(Grid& grid, int row, int layer, int step);
  void Hide();
  void Browse(const char* title, std::string& textBox);
  // Runs a handler's body; a run-time error stops it and is reported as a message.
  void Handle(const char* control, const std::function<void()>& body);

  LinkState& link_;
  Updates updates_{*this};
  bool visible_ = false;
  std::string lastHandlerError_;
};

}  // namespace corvane
