// CorvaneSim.dll: the simulated reservoir server as an in-process automation server, so that
// the link can run for real through COM where the reservoir program is not installed.
//
// regsvr32 CorvaneSim.dll registers it as Corvane.SimulatedServer only. Taking the reservoir
// server's own name is a separate, explicit step for test machines:
//   regsvr32 /i:openserver CorvaneSim.dll      (also answers as PX32.OpenServer.1)
//   regsvr32 /u /i:openserver CorvaneSim.dll   (gives that name up again)
// The step refuses when PX32.OpenServer.1 already names another server. The same for the
// current user only, without administrator rights:
//   regsvr32 /n /i:user CorvaneSim.dll             (Corvane.SimulatedServer for this user)
//   regsvr32 /n /i:user,openserver CorvaneSim.dll  (and PX32.OpenServer.1 for this user)
//   regsvr32 /u /n /i:user,openserver CorvaneSim.dll  (removes both again)
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <olectl.h>

#include <string>

#include "platform/OpenServer.h"
#include "win/shell/ComModule.h"
#include "win/shell/ComStrings.h"
#include "win/shell/Registration.h"
#include "win/sim/SimulatedServerObject.h"

namespace corvane::win {
namespace {

// {73CDDB72-AADD-4E3E-9BBB-B281BF818142}
constexpr CLSID kSimulatedServerClass = {
    0x73cddb72, 0xaadd, 0x4e3e, {0x9b, 0xbb, 0xb2, 0x81, 0xbf, 0x81, 0x81, 0x42}};
constexpr wchar_t kProgId[] = L"Corvane.SimulatedServer";
constexpr wchar_t kDescription[] = L"Corvane simulated reservoir server";
constexpr wchar_t kServerNameOption[] = L"openserver";

HRESULT CreateServer(REFIID riid, void** object) {
  // The module stays for the process: hosts may drop their reference late, after COM is gone.
  PinModule(ThisModule().Handle());
  return CreateSimulatedServer(ThisModule().Count(), riid, object);
}

HRESULT Register(const ClassesRoot& root) {
  const HRESULT hr = RegisterInprocClass(root, kSimulatedServerClass, kProgId, kDescription,
                                         ModulePath(ThisModule().Handle()), nullptr);
  return FAILED(hr) ? SELFREG_E_CLASS : S_OK;
}

HRESULT Unregister(const ClassesRoot& root) {
  const HRESULT hr = UnregisterInprocClass(root, kSimulatedServerClass, kProgId);
  // The name would point at nothing, unless the DLL of the other bitness still serves it.
  const HRESULT name =
      OtherViewHasClass(root.Get(), kSimulatedServerClass)
          ? S_OK
          : ReleaseProgId(root, WideFromUtf8(kReservoirServerProgId), kSimulatedServerClass);
  return FAILED(hr) || FAILED(name) ? SELFREG_E_CLASS : S_OK;
}

}  // namespace

// This DLL: it serves Corvane.SimulatedServer.
InprocModule& ThisModule() {
  static InprocModule module(kSimulatedServerClass, CreateServer);
  return module;
}

}  // namespace corvane::win

using namespace corvane::win;

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  return GuardedRegistration([] { return Register(ClassesRoot(RegistryScope::Machine)); });
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  return GuardedRegistration([] { return Unregister(ClassesRoot(RegistryScope::Machine)); });
}

// /i:openserver takes or gives up the server's name beside the machine-wide registration;
// /n /i:user registers or removes the class for the current user, and /n /i:user,openserver
// the class and the name.
extern "C" HRESULT STDAPICALLTYPE DllInstall(BOOL install, LPCWSTR options) {
  return GuardedRegistration([&] {
    RegistryScope scope{};
    bool serverName = false;
    if (!ParseInstallOptions(options, scope, {{kServerNameOption, &serverName}})) {
      return E_INVALIDARG;
    }
    const ClassesRoot root(scope);
    if (scope == RegistryScope::Machine) {
      return install ? ClaimProgId(root, WideFromUtf8(corvane::kReservoirServerProgId),
                                   kDescription, kSimulatedServerClass)
                     : ReleaseProgId(root, WideFromUtf8(corvane::kReservoirServerProgId),
                                     kSimulatedServerClass);
    }
    if (!install) {
      const HRESULT hr = Unregister(root);
      RemoveEmptyContainers(scope);
      return hr;
    }
    HRESULT hr = Register(root);
    if (SUCCEEDED(hr) && serverName)
      hr = ClaimProgId(root, WideFromUtf8(corvane::kReservoirServerProgId), kDescription,
                       kSimulatedServerClass);
    return hr;
  });
}
