#include <gtest/gtest.h>

#include <sstream>

#include "corvane-host/run/StepTable.h"

namespace corvane::host {
namespace {

std::string Row(const std::vector<LayerStep>& row) {
  std::ostringstream out;
  PrintTableRow(out, 7, 30.0, row, std::vector<bool>(row.size(), true), false);
  return out.str();
}

TEST(StepTable, NumbersThatFillTheirFieldsStillStandApart) {
  LayerStep oil;
  oil.table = true;
  oil.ps = 3900.0;
  oil.rate = 170489650.6;
  oil.gor = 123456789;
  oil.waterCut = 0.25;
  LayerStep gas;
  gas.table = true;
  gas.gas = true;
  gas.ps = 12345678.9;
  gas.rate = 2.5;
  LayerStep failed;
  failed.failed = true;
  EXPECT_EQ(Row({oil, gas, failed}),
            "7         30.0 |  3900.0 170489650.6 123456789  0.250 | 12345678.9      2.500     "
            "          |    failed                           \n");
}

}  // namespace
}  // namespace corvane::host
