#include <gtest/gtest.h>

#include <set>
#include <string>

#include "dialog/Layout.h"

namespace corvane {
namespace {

const ControlLayout& Control(const std::string& name) {
  for (const auto& control : MainformLayout()) {
    if (name == control.name) return control;
  }
  throw std::out_of_range(name);
}

bool Inside(const ControlLayout& inner, int left, int top, int width, int height) {
  return inner.left >= left && inner.top >= top && inner.left + inner.width <= left + width &&
         inner.top + inner.height <= top + height;
}

TEST(MainformLayout, EveryControlFitsWhereItIsPlaced) {
  const ControlLayout& tabs = Control("SSTab_MainDataDisplay");
  std::set<std::string> names;
  for (const auto& control : MainformLayout()) {
    EXPECT_TRUE(names.insert(control.name).second) << control.name << " named twice";
    if (control.tab == 0) {
      EXPECT_TRUE(Inside(control, 0, 0, kDialogClientWidth, kDialogClientHeight)) << control.name;
    } else {
      EXPECT_TRUE(Inside(control, 0, 0, tabs.width, tabs.height)) << control.name;
    }
  }
  EXPECT_EQ(MainformTabCaptions().size(), 4u);
}

TEST(MainformLayout, TheTestButtonsLieBeneathTheByTimeGrid) {
  const ControlLayout& grid = Control("vaSpread_TimeLayerData");
  int buttons = 0;
  for (const auto& control : MainformLayout()) {
    if (!control.developerPanel || control.tab != 2) continue;
    ++buttons;
    EXPECT_TRUE(Inside(control, grid.left, grid.top, grid.width, grid.height)) << control.name;
  }
  EXPECT_EQ(buttons, 7);
  for (const char* hidden : {"UpdateTimes", "TestDateBetween", "DayBetween"}) {
    EXPECT_TRUE(Control(hidden).developerPanel) << hidden;
  }
}

}  // namespace
}  // namespace corvane
