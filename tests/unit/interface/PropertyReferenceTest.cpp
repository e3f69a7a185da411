#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "interface/Dispatch.h"

namespace corvane {
namespace {

// The names docs/properties.md lists, by method: the first cell of each table row ("| "NAME" |")
// under the heading "## METHOD". A name listed twice under one method counts twice.
std::map<std::string, std::multiset<std::string>> ReferenceNames() {
  std::ifstream file(CORVANE_PROPERTY_REFERENCE);
  EXPECT_TRUE(file) << "cannot read " << CORVANE_PROPERTY_REFERENCE;
  std::map<std::string, std::multiset<std::string>> names;
  std::string method;
  for (std::string line; std::getline(file, line);) {
    if (line.rfind("## ", 0) == 0) {
      method = line.substr(3);
    } else if (line.rfind("| \"", 0) == 0) {
      const std::size_t end = line.find('"', 3);
      if (end != std::string::npos) names[method].insert(line.substr(3, end - 3));
    }
  }
  return names;
}

// The reference names every property of every method once, and none that the method lacks.
TEST(PropertyReference, ListsExactlyTheNamesOfEachMethod) {
  std::map<std::string, std::multiset<std::string>> reference = ReferenceNames();
  for (const PropertyMethod method : {PropertyMethod::GetNum, PropertyMethod::SetNum,
                                      PropertyMethod::GetString, PropertyMethod::SetString}) {
    const std::string name(MethodName(method));
    const std::multiset<std::string>& documented = reference[name];
    std::set<std::string> dispatched;
    for (const std::string_view each : PropertyNames(method)) dispatched.emplace(each);
    for (const std::string& each : dispatched) {
      EXPECT_EQ(documented.count(each), 1U) << "\"" << each << "\" of " << name;
    }
    for (const std::string& each : documented) {
      EXPECT_TRUE(dispatched.count(each)) << "the reference names \"" << each << "\" under " << name
                                          << ", which has no such property";
    }
  }
}

}  // namespace
}  // namespace corvane
