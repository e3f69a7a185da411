#include "interface/CorvaneInterface.h"

#include "core/CaughtException.h"
#include "interface/Dispatch.h"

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

// One property method: its body at the door, recorded with its parameters when the link
// records. Recording goes through one call out of line, so that without it the method is what
// it was.
template <typename Datum, typename Body>
HResult Property(Link& link, std::string_view verb, std::int16_t& Num, const std::string& IDString,
                 std::int16_t& IDNum, Datum& datum, Body body) {
  if (link.recorder == nullptr) return AtTheDoor(body);
  return link.recorder->Record(verb, Num, IDString, IDNum, datum, BodyAtTheDoor<Body>, &body);
}

}  // namespace

HResult CorvaneInterface::CorvaneShowDialog() {
  auto body = [&] { link_.Dialog().ShowModal(); };
  if (link_.recorder == nullptr) return AtTheDoor(body);
  return link_.recorder->RecordDialog(BodyAtTheDoor<decltype(body)>, &body);
}

HResult CorvaneInterface::CorvaneGetPropertyNum(std::int16_t& Num, std::string& IDString,
                                                std::int16_t& IDNum, double& Result) {
  return Property(link_, "getnum", Num, IDString, IDNum, Result,
                  [&] { GetPropertyNum(link_, Num, IDString, Result); });
}

HResult CorvaneInterface::CorvaneSetPropertyNum(std::int16_t& Num, std::string& IDString,
                                                std::int16_t& IDNum, double& Value) {
  return Property(link_, "setnum", Num, IDString, IDNum, Value,
                  [&] { SetPropertyNum(link_, Num, IDString, Value); });
}

HResult CorvaneInterface::CorvaneGetPropertyString(std::int16_t& Num, std::string& IDString,
                                                   std::int16_t& IDNum, std::string& Result) {
  return Property(link_, "getstr", Num, IDString, IDNum, Result,
                  [&] { GetPropertyString(link_, Num, IDString, Result); });
}

HResult CorvaneInterface::CorvaneSetPropertyString(std::int16_t& Num, std::string& IDString,
                                                   std::int16_t& IDNum, std::string& Value) {
  return Property(link_, "setstr", Num, IDString, IDNum, Value,
                  [&] { SetPropertyString(link_, Num, IDString, Value); });
}

}  // namespace corvane
