#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <string>

#include "sim/ServerProtocol.h"
#include "sim/SimulatedServer.h"
#include "sim/Tank.h"

namespace corvane::sim {

// The server's error bookkeeping: the outcome of the last call (GetLastError) and the
// description of the last failure of each code (GetErrorDescription).
class ErrorBook {
 public:
  // Runs one call; a failure is recorded as the last error, never thrown out. Returns the last
  // error.
  template <typename F>
  std::int32_t Guard(F&& f) {
    try {
      f();
      lastError_ = kErrorNone;
    } catch (const Failure& e) {
      Fail(e);
    } catch (const TankError& e) {
      Fail(Failure{kErrorNoTankState, e.what()});
    } catch (const std::exception& e) {
      Fail(Failure{kErrorInternal, std::string("internal error: ") + e.what()});
    } catch (...) {
      Fail(Failure{kErrorInternal, "internal error"});
    }
    return lastError_;
  }

  std::int32_t LastError() const { return lastError_; }
  std::string Description(std::int32_t code) const;

 private:
  void Fail(const Failure& e);

  std::int32_t lastError_ = kErrorNone;
  std::map<std::int32_t, std::string> descriptions_;
};

}  // namespace corvane::sim
