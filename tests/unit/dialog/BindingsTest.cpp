#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "dialog/Bindings.h"
#include "dialog/Layout.h"

namespace corvane {
namespace {

using B = ControlBinding::Kind;

// Whether a binding of that kind fits a control of the layout's kind, with every member the
// view needs for it, and nothing it would not use.
bool Fits(const ControlLayout& control, const ControlBinding& binding) {
  const bool text = binding.text != nullptr, list = binding.list != nullptr;
  const bool grid = binding.grid != nullptr, tab = binding.tab != nullptr;
  const bool click = binding.click != nullptr, date = binding.dateChosen != nullptr;
  const int members = text + list + grid + tab + click + date;
  switch (binding.kind) {
    case B::Caption:
      return control.kind == ControlKind::Label && members == 0;
    case B::Text:
      return (control.kind == ControlKind::TextBox || control.kind == ControlKind::Label) && text &&
             members == 1;
    case B::Button:
      return control.kind == ControlKind::Button && click && members == 1;
    case B::List:
      return control.kind == ControlKind::DropDownList && list && click && members == 2;
    case B::Grid:
      return control.kind == ControlKind::Grid && grid && members == 1;
    case B::Tabs:
      return control.kind == ControlKind::TabControl && tab && members == 1;
    case B::Calendar:
      return control.kind == ControlKind::MonthCalendar && date && members == 1;
  }
  return false;
}

TEST(MainformBindings, EveryControlOfTheLayoutHasExactlyOneBindingOfItsKind) {
  std::map<std::string, int> bindingsOf;
  for (const ControlBinding& binding : MainformBindings()) ++bindingsOf[binding.name];
  std::set<std::string> controls;
  for (const ControlLayout& control : MainformLayout()) {
    controls.insert(control.name);
    EXPECT_EQ(bindingsOf[control.name], 1) << control.name;
    const ControlBinding* binding = BindingOf(control.name);
    ASSERT_NE(binding, nullptr) << control.name;
    EXPECT_TRUE(Fits(control, *binding)) << control.name;
  }
  for (const ControlBinding& binding : MainformBindings()) {
    EXPECT_EQ(controls.count(binding.name), 1u) << binding.name << " binds no control";
  }
  EXPECT_EQ(BindingOf("NoSuchControl"), nullptr);
}

TEST(DialogControlId, FollowsTheLayoutsOrderAndIsUnique) {
  const std::vector<ControlLayout>& layout = MainformLayout();
  std::set<int> ids;
  for (std::size_t i = 0; i < layout.size(); ++i) {
    const int id = DialogControlId(layout[i].name);
    EXPECT_EQ(id, kFirstControlId + static_cast<int>(i)) << layout[i].name;
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), layout.size());
  EXPECT_EQ(DialogControlId("NoSuchControl"), 0);
}

}  // namespace
}  // namespace corvane
