#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialog/DialogFixture.h"

namespace corvane::testing {
namespace {

using Settings = DialogTest;

TEST_F(Settings, DialogIsCreatedHiddenOnFirstUseWithBothSelectionsZero) {
  EXPECT_FALSE(link.link.HasDialog());
  std::int16_t num = 17;
  double value = 2.5;
  std::string name = "UPDATELISTBOXES";
  std::int16_t idnum = 0;
  EXPECT_EQ(link.door.CorvaneSetPropertyNum(num, name, idnum, value), kSuccess);
  EXPECT_EQ(num, 17);
  EXPECT_EQ(value, 2.5);
  ASSERT_TRUE(link.link.HasDialog());
  EXPECT_FALSE(form().Visible());
  EXPECT_EQ(form().LayerToDisplayDataFor, 0);
  EXPECT_EQ(form().TimeToDisplayDataFor, 0);
  Initialise();
  EXPECT_EQ(form().LayerToDisplayDataFor, 1);
  EXPECT_EQ(form().TimeToDisplayDataFor, 1);
}

TEST_F(Settings, RestoreCopiesTheSettingsAndDecidesTheCaptionOnlyThen) {
  Initialise();
  state().MbalModelName = "C:\\m\\a.mbi";
  state().MbalResultsFileName = "";
  state().PredictionStartDate = "01 Jan 2020";
  const struct {
    std::int16_t running;
    const char* caption;
  } cases[] = {{kVariantFalse, "Corvane Interface"},
               {kVariantTrue, "Corvane Interface  : SIMULATION PAUSED..."},
               {1, "Corvane Interface  : SIMULATION PAUSED..."}};
  for (const auto& c : cases) {
    state().SimulationRunning = c.running;
    form().RestoreAllValuesToForm();
    EXPECT_EQ(form().Caption, c.caption) << c.running;
    EXPECT_EQ(form().ModelNameBox, "C:\\m\\a.mbi");
    EXPECT_EQ(form().ResultsFileBox, "");
    EXPECT_EQ(form().StartDateLabel, "01 Jan 2020");
  }
  state().SimulationRunning = kVariantFalse;
  EXPECT_EQ(form().Caption, "Corvane Interface  : SIMULATION PAUSED...");
}

TEST_F(Settings, OkStoresExactlyAsTypedUnlessASimulationRuns) {
  WithView();
  Initialise();
  state().PredictionStartDate = "Default";
  view.user = [](Mainform& f) {
    f.ModelNameBox = "  new model.mbi ";
    f.ResultsFileBox = "";
    f.StartDateLabel = "typed date";
    f.OnOk();
  };
  for (std::int16_t running : {kVariantTrue, kVariantFalse}) {
    state().SimulationRunning = running;
    EXPECT_EQ(link.door.CorvaneShowDialog(), kSuccess);
    EXPECT_FALSE(form().Visible());
    if (running) {
      EXPECT_EQ(state().MbalModelName, kDefaultModelName);
      EXPECT_EQ(state().MbalResultsFileName, kDefaultResultsFileName);
      EXPECT_EQ(state().PredictionStartDate, "Default");
    } else {
      EXPECT_EQ(state().MbalModelName, "  new model.mbi ");
      EXPECT_EQ(state().MbalResultsFileName, "");
      EXPECT_EQ(state().PredictionStartDate, "typed date");
    }
  }
  EXPECT_EQ(view.shown, 2);
  EXPECT_TRUE(view.visibleWhenShown);
}

TEST_F(Settings, CloseBoxStoresNothingAndTheNextOpeningShowsTheLinkStateAfresh) {
  WithView();
  Initialise();
  chooser.answers = {"D:\\picked.mbi"};
  view.user = [](Mainform& f) {
    f.OnBrowseForModel();
    EXPECT_EQ(f.ModelNameBox, "D:\\picked.mbi");
    f.ResultsFileBox = "typed.mbr";
    f.Close();
  };
  EXPECT_EQ(link.door.CorvaneShowDialog(), kSuccess);
  EXPECT_EQ(state().MbalModelName, kDefaultModelName);
  EXPECT_EQ(state().MbalResultsFileName, kDefaultResultsFileName);
  view.user = nullptr;  // a view that returns without closing: the dialog is closed anyway
  EXPECT_EQ(link.door.CorvaneShowDialog(), kSuccess);
  EXPECT_FALSE(form().Visible());
  EXPECT_EQ(form().ModelNameBox, kDefaultModelName);
  EXPECT_EQ(form().ResultsFileBox, kDefaultResultsFileName);
}

TEST_F(Settings, WithoutAViewTheDialogOpensAndClosesAsByItsCloseBox) {
  Initialise();
  state().MbalModelName = "m.mbi";
  form().ModelNameBox = "stale text";
  EXPECT_EQ(link.door.CorvaneShowDialog(), kSuccess);
  EXPECT_FALSE(form().Visible());
  EXPECT_FALSE(form().StartupTimerEnabled);
  EXPECT_EQ(form().ModelNameBox, "m.mbi");
  EXPECT_EQ(state().MbalModelName, "m.mbi");
}

// A view that cannot be shown (no desktop to show it on): error 51, and a message that says why;
// a run-time error or a lack of memory in the view goes on to the host as it is, without one.
TEST_F(Settings, AViewThatCannotBeShownSaysWhy) {
  WithView();
  Initialise();
  const struct {
    std::function<void()> failure;
    HResult expected;
    std::vector<std::string> messages;
  } cases[] = {
      {[] { throw std::runtime_error("no window can be created for it, system error 1400"); },
       RuntimeError(kErrorInternal).ToHResult(),
       {"ERROR : The Corvane dialog cannot be shown: no window can be created for it, system "
        "error 1400."}},
      {[] { throw std::bad_alloc(); }, RuntimeError(kErrorOutOfMemory).ToHResult(), {}},
      {[] { Raise(kErrorSubscriptOutOfRange); },
       RuntimeError(kErrorSubscriptOutOfRange).ToHResult(),
       {}},
  };
  for (const auto& c : cases) {
    link.Set("DELETEALLTEXTSTRINGS");
    view.user = [&](Mainform&) { c.failure(); };
    EXPECT_EQ(link.door.CorvaneShowDialog(), c.expected);
    std::vector<std::string> messages;
    for (int i = 1; i <= state().NumTextStrings; ++i) {
      messages.push_back(state().TextStrings[i]);
      EXPECT_EQ(state().TextTypes[i], "ERROR");
    }
    EXPECT_EQ(messages, c.messages);
  }
}

TEST_F(Settings, TimerRunsFromTheOpeningToItsFirstTick) {
  WithView();
  Initialise();
  view.user = [](Mainform& f) {
    EXPECT_TRUE(f.StartupTimerEnabled);
    f.OnStartupTimer();
    EXPECT_FALSE(f.StartupTimerEnabled);
    EXPECT_TRUE(f.Visible());
    f.OnOk();
  };
  EXPECT_EQ(link.door.CorvaneShowDialog(), kSuccess);
  EXPECT_EQ(view.shown, 1);
}

TEST_F(Settings, BrowseButtonsAskForAFileAndKeepTheTextOnCancelOrFailure) {
  Initialise();
  form().RestoreAllValuesToForm();
  const struct {
    void (Mainform::*click)();
    std::string Mainform::*textBox;
    const char* title;
  } buttons[] = {{&Mainform::OnBrowseForModel, &Mainform::ModelNameBox, "Browse for MBAL model..."},
                 {&Mainform::OnBrowseForResultsFile, &Mainform::ResultsFileBox,
                  "Browse for MBAL results file..."}};
  for (const auto& b : buttons) {
    chooser.requests.clear();
    form().*b.textBox = "before";
    chooser.answers = {"", "!throw", "E:\\dir\\chosen file.MB1"};
    for (const char* expected : {"before", "before", "E:\\dir\\chosen file.MB1"}) {
      (form().*b.click)();
      EXPECT_EQ(form().*b.textBox, expected) << b.title;
    }
    ASSERT_EQ(chooser.requests.size(), 3u);
    for (const auto& r : chooser.requests) {
      EXPECT_EQ(r.title, b.title);
      EXPECT_EQ(r.filter, "All Files (*.*)|*.*|MBAL models (*.MB*)|*.MB?|");
      EXPECT_EQ(r.filterIndex, 2);
    }
  }
  EXPECT_EQ(state().MbalModelName, kDefaultModelName);
  EXPECT_EQ(state().MbalResultsFileName, kDefaultResultsFileName);
  EXPECT_EQ(state().NumTextStrings, 0);
}

TEST_F(Settings, CalendarAndDefaultDateStoreAtOnceEvenWhileASimulationRuns) {
  Initialise();
  state().SimulationRunning = kVariantTrue;
  const struct {
    CalendarDate date;
    const char* text;
  } cases[] = {
      {{2024, 3, 5}, "05 Mar 2024"}, {{1999, 12, 31}, "31 Dec 1999"}, {{987, 1, 9}, "09 Jan 0987"}};
  for (const auto& c : cases) {
    form().OnStartDateChosen(c.date);
    EXPECT_EQ(state().PredictionStartDate, c.text);
    EXPECT_EQ(form().StartDateLabel, c.text);
  }
  form().OnDefaultStartDate();
  EXPECT_EQ(state().PredictionStartDate, "Default");
  EXPECT_EQ(form().StartDateLabel, "Default");
}

TEST_F(Settings, CalendarDateClosedWithTheCloseBoxStaysStored) {
  WithView();
  Initialise();
  view.user = [](Mainform& f) {
    f.OnStartDateChosen({2021, 7, 14});
    f.Close();
  };
  EXPECT_EQ(link.door.CorvaneShowDialog(), kSuccess);
  EXPECT_EQ(state().PredictionStartDate, "14 Jul 2021");
}

TEST_F(Settings, RestoreFailingWithError9FailsTheShowCallAndShowsNoDialog) {
  WithView();
  Initialise();
  AddHostLayer(1, "W1", "L1");
  link.Set("MAXTIMESTEP", 1);
  state().CurrentTimeStep = 2;  // above MaxTimeStep: drawing the By Layer grid fails
  state().MbalModelName = "m.mbi";
  EXPECT_EQ(link.door.CorvaneShowDialog(), kSubscript);
  EXPECT_EQ(view.shown, 0);
  EXPECT_FALSE(form().Visible());
  // What was written before the failure stays.
  EXPECT_EQ(form().ModelNameBox, "m.mbi");
  EXPECT_EQ(form().MappingGrid.Text(2, 1), "L1");
  EXPECT_EQ(form().LayerList.ListCount(), 1);
  EXPECT_EQ(form().LayerHistoryGrid.Text(1, 2), ".0");
}

TEST_F(Settings, BeforeInitialisationTheDialogOpensEmpty) {
  EXPECT_EQ(link.door.CorvaneShowDialog(), kSuccess);
  EXPECT_TRUE(form().MappingGrid.Cells().empty());
  EXPECT_EQ(form().LayerList.ListCount(), 0);
  EXPECT_EQ(form().TimeList.ListCount(), 0);
  EXPECT_EQ(form().Caption, "Corvane Interface");
}

}  // namespace
}  // namespace corvane::testing
