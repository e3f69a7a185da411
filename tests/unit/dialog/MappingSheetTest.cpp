#include "dialog/DialogFixture.h"

namespace corvane::testing {
namespace {

using Cells = std::vector<std::string>;

class MappingSheet : public DialogTest {
 protected:
  void SetUp() override { Initialise(); }

  void AddMbalSlot(std::int16_t slot, const std::string& name, double well, double layer) {
    link.Set("ADDMBALLAYERNAME", slot, name);
    link.Set("MBALWELLINDEX", slot, well);
    link.Set("MBALLAYERINDEX", slot, layer);
  }

  Cells SheetRow(int row) {
    form().RestoreAllValuesToForm();
    return Row(form().MappingGrid, row, 10);
  }
};

TEST_F(MappingSheet, HasItsTenHeadersAndFiveHundredRows) {
  const Grid& sheet = form().MappingGrid;
  const Cells headers = {"ZOR Well Name",     "Completion Name", "TARNIX IPR Type",
                         "MBAL Well Name",    "MBAL Layer Name", "MBAL Well Number",
                         "MBAL Layer Number", "Net model index", "Net Well Index",
                         "Net well type"};
  ASSERT_EQ(sheet.Columns(), 10);
  for (int c = 1; c <= 10; ++c) EXPECT_EQ(sheet.Header(c), headers[c - 1]);
  EXPECT_EQ(sheet.Rows(), 500);
}

// A cell shows at most 255 characters (code points, never a cut UTF-8 sequence) and marks the
// cut; the link state keeps the whole text.
TEST_F(MappingSheet, ACellShowsAtMost255CharactersOfItsText) {
  const std::string euro = "\u20AC";  // three bytes
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {std::string(255, 'W'), std::string(255, 'W')},
      {std::string(256, 'W'), std::string(255, 'W') + "\u2026"},
      {std::string(100000, 'W'), std::string(255, 'W') + "\u2026"},
      {[&] {
         std::string text;
         for (int i = 0; i < 300; ++i) text += euro;
         return text;
       }(),
       [&] {
         std::string text;
         for (int i = 0; i < 255; ++i) text += euro;
         return text + "\u2026";
       }()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name.size());
    link.Set("MBALWELLNAME", 0, c.name);
    AddMbalSlot(1, c.name, 0, 1);
    const Cells row = SheetRow(1);
    EXPECT_EQ(row[3], c.shown);  // the well name of slot 0
    EXPECT_EQ(row[4], c.shown);  // the layer name
    EXPECT_EQ(state().MbalWellName[0], c.name);
  }
}

TEST_F(MappingSheet, NegativeNetWellNumberNamesAndTypesTheWellOfItsAbsoluteValue) {
  AddHostLayer(-2, "Two", "Lower");
  link.Set("ZORLAYERMODELINDEX", 1, -7.0);
  link.Set("NETWELLTYPE", 2, 1.0);
  link.Set("ADDZORMAINCODE", 0, "VOGEL");
  EXPECT_EQ(SheetRow(1), (Cells{"Two", "Lower", "VOGEL", "", "", "", "", "-7", "-2", "Producer"}));
}

TEST_F(MappingSheet, NetWellTypeOneIsAProducerAndEveryOtherAnInjector) {
  AddHostLayer(1, "W", "L");
  for (double type : {1.0, 0.0, 2.0, -1.0}) {
    link.Set("NETWELLTYPE", 1, type);
    EXPECT_EQ(SheetRow(1)[9], type == 1.0 ? "Producer" : "Injector") << type;
  }
}

TEST_F(MappingSheet, MbalWellNameIsWrittenOnlyForAWellNumberUpToTheWellCount) {
  link.Set("MBALWELLNAME", 1, "M1");
  link.Set("MBALWELLNAME", 0, "cell zero");
  AddMbalSlot(1, "A", 1, 1);
  AddMbalSlot(2, "B", 0, 0);
  AddMbalSlot(3, "C", 2, 1);  // well 2 of 1
  EXPECT_EQ(SheetRow(1), (Cells{"", "", "", "M1", "A", "1", "1", "", "", ""}));
  EXPECT_EQ(SheetRow(2), (Cells{"", "", "", "cell zero", "B", "0", "0", "", "", ""}));
  EXPECT_EQ(SheetRow(3), (Cells{"", "", "", "", "C", "2", "1", "", "", ""}));
}

TEST_F(MappingSheet, OldRowsAreClearedWhenTheRegistryShrinks) {
  for (int i = 1; i <= 3; ++i) AddHostLayer(1, "W", "L" + std::to_string(i));
  EXPECT_EQ(SheetRow(3)[1], "L3");
  link.Set("DELETEALLZORLAYERNAMES");
  AddHostLayer(1, "W", "only");
  EXPECT_EQ(SheetRow(1)[1], "only");
  EXPECT_EQ(SheetRow(3), Cells(10, ""));
  EXPECT_EQ(form().MappingGrid.Cells().size(), 5u);  // no main code in row 1
}

TEST_F(MappingSheet, ANegativeMbalWellNumberFailsTheRestoreWithError9) {
  AddMbalSlot(1, "A", -1, 1);
  try {
    form().RestoreAllValuesToForm();
    ADD_FAILURE() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.Number(), kErrorSubscriptOutOfRange);
  }
}

TEST_F(MappingSheet, GrowsToShowEveryLayerSlotBeyondItsDesignRows) {
  for (int i = 1; i <= 600; ++i) AddHostLayer(1, "W", "L" + std::to_string(i));
  form().RestoreAllValuesToForm();
  EXPECT_EQ(form().MappingGrid.Rows(), 600);
  EXPECT_EQ(form().MappingGrid.Text(2, 600), "L600");
}

}  // namespace
}  // namespace corvane::testing
