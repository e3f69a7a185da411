#pragma once

#include <memory>

#include "platform/OpenServer.h"
#include "win/link/BusyServer.h"
#include "win/shell/ComHandles.h"

namespace corvane::win {

// Creates the reservoir server through COM: the ProgID's class on the local machine, in or out
// of process, called late-bound by name. A failure the server object raises during a call is
// thrown as RuntimeError::FromServer with its HRESULT; a call that fails because the server or
// the connection to it is gone (its process ended) is thrown as ServerLost. A server in a
// process of its own is called from a thread of the link's own, each call at most the link's
// server timeout (TimedServer.h), unless that is 0.
class ComOpenServerFactory : public OpenServerFactory {
 public:
  std::unique_ptr<OpenServer> Create(const std::string& progId,
                                     const LinkSettings& settings) override;
};

// The client of one server object, as ComOpenServerFactory gives it for an object it created;
// pause is how it waits before trying a call again that the server rejected as busy.
std::unique_ptr<OpenServer> ComOpenServerOf(ComPtr<IDispatch> server, BusyPause pause = SleepPause);

// Whether a call that failed with hr, other than by an exception the server raised, failed
// because the server's process or the connection to it is gone: RPC_E_DISCONNECTED,
// RPC_S_SERVER_UNAVAILABLE, RPC_S_CALL_FAILED, RPC_E_SERVER_DIED, RPC_E_SERVER_DIED_DNE and
// CO_E_OBJNOTCONNECTED, which the proxy answers itself. A server that raises an exception
// (DISP_E_EXCEPTION), whatever its code, is alive.
bool MeansServerGone(HRESULT hr);

}  // namespace corvane::win
