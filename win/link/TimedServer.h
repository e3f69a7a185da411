#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/OpenServer.h"

namespace corvane::win {

// A server object that lives on a thread of the link's own, in the multithreaded apartment:
// `create` makes it there and every call is made there, while the caller's thread waits for it
// at most `limit` (pumping its messages as COM does while it waits for a server). A call past
// the limit is given up: it fails as a call to a lost server does (ServerLost, RPC_E_TIMEOUT),
// and so does every later one. The thread is left behind with the call, which is cancelled
// where the system can (CoCancelCall, see CanCancelCalls); it ends once the call has returned,
// at once on cancellation, else when the server answers or its process ends. nullptr when
// `create` gives none or does not end within the limit.
// Whether CoCancelCall may be called here: on Windows; not under Wine, whose ole32 has it only as
// a stub that ends the process.
bool CanCancelCalls();

std::unique_ptr<OpenServer> CreateTimedServer(std::function<std::unique_ptr<OpenServer>()> create,
                                              std::chrono::milliseconds limit);

}  // namespace corvane::win
