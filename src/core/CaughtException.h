#pragma once

#include "core/RuntimeError.h"

namespace corvane {

// The exception a boundary caught, sorted the one way every boundary sorts it; each boundary
// then answers in its own terms (the host's HResult, a COM HRESULT, a message, an error line).
struct CaughtException {
  enum class Kind {
    RuntimeError,  // a run-time error of the link, or a failure the server object raised
    OutOfMemory,   // an allocation failure
    Other,         // any other exception, of the standard library or not
  };
  Kind kind;
  // The run-time error's number (0 for a failure the server object raised); 7 for an allocation
  // failure, 51 for anything else.
  int number;
  // The link's answer to the host for it: the run-time error's own HResult, error 7 for an
  // allocation failure, error 51 for anything else.
  HResult hresult;
  // The exception's what() (a run-time error's text); nullptr for an exception that is not a
  // std::exception. It lives as long as the exception is being handled.
  const char* text;
};

// Sorts the exception being handled. Call it only inside a catch block.
CaughtException ClassifyCurrentException() noexcept;

}  // namespace corvane
