#include "win/sim/SimulatedServerObject.h"

#include <memory>
#include <new>

#include "sim/SimulatedServer.h"
#include "win/shell/ServerDispatch.h"

namespace corvane::win {

HRESULT CreateSimulatedServer(ModuleCount* count, REFIID riid, void** object) {
  static sim::SimulatedServerFactory factory;
  std::unique_ptr<OpenServer> server = factory.Create(kReservoirServerProgId, {});
  if (!server) return CLASS_E_CLASSNOTAVAILABLE;
  return HandOver(new (std::nothrow) ServerDispatch(std::move(server), count), riid, object);
}

}  // namespace corvane::win
