#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "interface/Link.h"
#include "interface/PropertyMethod.h"

namespace corvane {

// The four dispatchers. Each runs the row whose name equals IDString exactly; a name in none of
// its table does nothing.
void GetPropertyNum(Link& link, std::int16_t& Num, const std::string& IDString, double& Result);
void SetPropertyNum(Link& link, std::int16_t& Num, const std::string& IDString, double& Value);
void GetPropertyString(Link& link, std::int16_t& Num, const std::string& IDString,
                       std::string& Result);
void SetPropertyString(Link& link, std::int16_t& Num, const std::string& IDString,
                       std::string& Value);

// The names of one dispatcher's table, in the order they are listed there.
std::vector<std::string_view> PropertyNames(PropertyMethod method);
// Whether one dispatcher's table has a row of exactly this name: the lookup every call makes.
bool HasProperty(PropertyMethod method, std::string_view name);
// The method's name as the host calls it: "CorvaneGetPropertyNum", ...
std::string_view MethodName(PropertyMethod method);
// What the traces, the recorder and the diagnostic message say of a call whose name matches no
// row of its method's table: no property named "NAME" for METHOD.
std::string NoPropertyText(PropertyMethod method, std::string_view name);

}  // namespace corvane
