#include "interface/CorvaneInterface.h"

#include "core/CaughtException.h"
#include "interface/Dispatch.h"
#include "state/Messages.h"

namespace corvane {

namespace {

// Runs one method body; a run-time error ends it with its HResult, changes made before it stay.
// No C++ exception leaves the door: an allocation failure becomes error 7 and anything else
// unexpected error 51, so that the host's process survives whatever happens inside.
template <typename Body>
HResult AtTheDoor(Body&& body) noexcept {
  try {
    body();
    return kSuccess;
  } catch (...) {
    return ClassifyCurrentException().hresult;
  }
}

// The body at the door as the recorder calls it.
template <typename Body>
HResult BodyAtTheDoor(void* body) noexcept {
  return AtTheDoor(*static_cast<Body*>(body));
}

// With the diagnostics setting on: one WARNING message the first time a name matches no row of
// its method's table. The call's answer stays what it was: a message that cannot be added (a
// full list, no memory) is left out.
void WarnOfUnknownName(Link& link, PropertyMethod method, const std::string& name) noexcept {
  if (HasProperty(method, name)) return;
  try {
    std::string text = NoPropertyText(method, name);
    if (!link.unknownNamesWarned.insert(text).second) return;
    AddTextString(link.state, "WARNING : " + text, "WARNING");
  } catch (...) {
  }
}

// One property method: its body at the door, recorded with its parameters when the link
// records. Recording and diagnostics go through calls out of line, so that without them the
// method is what it was.
template <typename Datum, typename Body>
HResult Property(Link& link, PropertyMethod method, std::string_view verb, std::int16_t& Num,
                 const std::string& IDString, std::int16_t& IDNum, Datum& datum, Body body) {
  const HResult hr = link.recorder == nullptr
                         ? AtTheDoor(body)
                         : link.recorder->Record(method, verb, Num, IDString, IDNum, datum,
                                                 BodyAtTheDoor<Body>, &body);
  if (link.state.settings.diagnostics) WarnOfUnknownName(link, method, IDString);
  return hr;
}

}  // namespace

HResult CorvaneInterface::CorvaneShowDialog() {
  auto body = [&] { link_.Dialog().ShowModal(); };
  if (link_.recorder == nullptr) return AtTheDoor(body);
  return link_.recorder->RecordDialog(BodyAtTheDoor<decltype(body)>, &body);
}

HResult CorvaneInterface::CorvaneGetPropertyNum(std::int16_t& Num, std::string& IDString,
                                                std::int16_t& IDNum, double& Result) {
  return Property(link_, PropertyMethod::GetNum, "getnum", Num, IDString, IDNum, Result,
                  [&] { GetPropertyNum(link_, Num, IDString, Result); });
}

HResult CorvaneInterface::CorvaneSetPropertyNum(std::int16_t& Num, std::string& IDString,
                                                std::int16_t& IDNum, double& Value) {
  return Property(link_, PropertyMethod::SetNum, "setnum", Num, IDString, IDNum, Value,
                  [&] { SetPropertyNum(link_, Num, IDString, Value); });
}

HResult CorvaneInterface::CorvaneGetPropertyString(std::int16_t& Num, std::string& IDString,
                                                   std::int16_t& IDNum, std::string& Result) {
  return Property(link_, PropertyMethod::GetString, "getstr", Num, IDString, IDNum, Result,
                  [&] { GetPropertyString(link_, Num, IDString, Result); });
}

HResult CorvaneInterface::CorvaneSetPropertyString(std::int16_t& Num, std::string& IDString,
                                                   std::int16_t& IDNum, std::string& Value) {
  return Property(link_, PropertyMethod::SetString, "setstr", Num, IDString, IDNum, Value,
                  [&] { SetPropertyString(link_, Num, IDString, Value); });
}

}  // namespace corvane
