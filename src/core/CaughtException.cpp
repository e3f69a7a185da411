#include "core/CaughtException.h"

#include <exception>
#include <new>

namespace corvane {

namespace {

CaughtException Sorted(CaughtException::Kind kind, int number, const char* text) {
  return {kind, number, RuntimeError(number).ToHResult(), text};
}

}  // namespace

CaughtException ClassifyCurrentException() noexcept {
  using Kind = CaughtException::Kind;
  try {
    throw;
  } catch (const RuntimeError& error) {
    return {Kind::RuntimeError, error.Number(), error.ToHResult(), error.what()};
  } catch (const std::bad_alloc& error) {
    return Sorted(Kind::OutOfMemory, kErrorOutOfMemory, error.what());
  } catch (const std::exception& error) {
    return Sorted(Kind::Other, kErrorInternal, error.what());
  } catch (...) {
    return Sorted(Kind::Other, kErrorInternal, nullptr);
  }
}

}  // namespace corvane
