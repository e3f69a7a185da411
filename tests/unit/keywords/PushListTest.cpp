#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "interface/CorvaneInterface.h"
#include "interface/Link.h"
#include "keywords/PushList.h"

namespace corvane {
namespace {

constexpr HResult kOverflow = static_cast<HResult>(0x800A0006u);

// The list as the host sees it, through the real door.
class PushListRows : public ::testing::Test {
 protected:
  HResult Add(std::string text) {
    std::int16_t num = 77, idNum = 0;
    std::string name = "ADDPUSHSTRING";
    const HResult hr = door.CorvaneSetPropertyString(num, name, idNum, text);
    EXPECT_EQ(num, 77);
    return hr;
  }
  std::string Read(std::int16_t index) {
    std::int16_t num = index, idNum = 0;
    std::string name = "PUSHSTRING", result = "stale";
    EXPECT_EQ(door.CorvaneGetPropertyString(num, name, idNum, result), kSuccess);
    EXPECT_EQ(num, index);
    return result;
  }
  std::int16_t Count() {
    std::int16_t num = -5, idNum = 0;
    std::string name = "NUMBEROFPUSHSTRINGS";
    double result = 3.75;
    EXPECT_EQ(door.CorvaneGetPropertyNum(num, name, idNum, result), kSuccess);
    EXPECT_EQ(result, 3.75);  // the count travels in Num only
    return num;
  }
  void SetNum(const char* property, std::int16_t value) {
    std::int16_t num = value, idNum = 0;
    std::string name = property;
    double v = 123.0;
    EXPECT_EQ(door.CorvaneSetPropertyNum(num, name, idNum, v), kSuccess);
    EXPECT_EQ(num, value);
  }

  Link link{PortablePlatform()};
  CorvaneInterface door{link};
};

TEST_F(PushListRows, EmptyAtLoad) {
  EXPECT_EQ(Count(), 0);
  for (std::int16_t i : {-1, 0, 1, 2}) EXPECT_EQ(Read(i), "");
  EXPECT_EQ(link.state.PushLayerNumber, 0);
}

TEST_F(PushListRows, LinesComeBackInTheOrderAppended) {
  EXPECT_EQ(Add("first"), kSuccess);
  EXPECT_EQ(Add(""), kSuccess);  // an empty text is a line too
  EXPECT_EQ(Add("  third 'line' "), kSuccess);
  EXPECT_EQ(Count(), 3);
  EXPECT_EQ(Read(1), "first");
  EXPECT_EQ(Read(2), "");
  EXPECT_EQ(Read(3), "  third 'line' ");
  EXPECT_EQ(Read(3), "  third 'line' ");  // reading removes nothing
  EXPECT_EQ(Count(), 3);
  for (std::int16_t i : {std::int16_t{-1}, std::int16_t{0}, std::int16_t{4}, std::int16_t{32767},
                         std::int16_t{-32768}}) {
    EXPECT_EQ(Read(i), "") << i;
  }
}

TEST_F(PushListRows, LinesAreCopies) {
  std::string text = "original";
  AddPushString(link.state, text);
  text[0] = 'X';
  EXPECT_EQ(Read(1), "original");
  std::string out;
  GetPushString(link.state, 1, out);
  out[0] = 'Y';
  EXPECT_EQ(Read(1), "original");
}

TEST_F(PushListRows, ClearEmptiesTheListAndASecondClearChangesNothing) {
  Add("a");
  Add("b");
  SetNum("CLEARALLPUSHSTRINGS", 9);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(Read(1), "");
  EXPECT_TRUE(link.state.PushStrings.empty());
  SetNum("CLEARALLPUSHSTRINGS", 0);
  EXPECT_EQ(Count(), 0);
  Add("c");
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Read(1), "c");
}

TEST_F(PushListRows, The32768thLineOverflowsAndLeavesTheList) {
  for (int i = 1; i <= 32766; ++i) AddPushString(link.state, "x");
  EXPECT_EQ(Add("last"), kSuccess);
  EXPECT_EQ(Count(), 32767);
  EXPECT_EQ(Add("one too many"), kOverflow);
  EXPECT_EQ(Count(), 32767);
  EXPECT_EQ(link.state.PushStrings.size(), 32767u);
  EXPECT_EQ(Read(32767), "last");
  SetNum("CLEARALLPUSHSTRINGS", 0);
  EXPECT_EQ(Add("again"), kSuccess);
  EXPECT_EQ(Count(), 1);
}

TEST_F(PushListRows, PushLayerNumberAboveTheMbalLayerCountIsZero) {
  link.state.NumMbalLayers = 4;
  const struct {
    std::int16_t number;
    std::int16_t stored;
  } cases[] = {{4, 4}, {1, 1}, {5, 0}, {32767, 0}, {0, 0}, {-2, -2}, {-32768, -32768}};
  for (const auto& c : cases) {
    link.state.PushLayerNumber = 99;
    SetNum("PUSHLAYERNUMBER", c.number);
    EXPECT_EQ(link.state.PushLayerNumber, c.stored) << c.number;
  }
  // The count at the time of the call decides; a later change does not revisit it.
  SetNum("PUSHLAYERNUMBER", 3);
  link.state.NumMbalLayers = 1;
  EXPECT_EQ(link.state.PushLayerNumber, 3);
  SetNum("PUSHLAYERNUMBER", 2);
  EXPECT_EQ(link.state.PushLayerNumber, 0);
}

TEST_F(PushListRows, InitialisationLeavesTheListAndLayerNumber) {
  Add("kept");
  link.state.NumMbalLayers = 4;
  SetNum("PUSHLAYERNUMBER", 2);
  SetNum("INITIALISECORVANE", 0);
  EXPECT_EQ(Count(), 1);
  EXPECT_EQ(Read(1), "kept");
  EXPECT_EQ(link.state.PushLayerNumber, 2);
}

}  // namespace
}  // namespace corvane
