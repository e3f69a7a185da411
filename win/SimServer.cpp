// CorvaneSim.dll: the simulated reservoir server as an in-process automation server, so that
// the link can run for real through COM where the reservoir program is not installed.
//
// regsvr32 CorvaneSim.dll registers it as Corvane.SimulatedServer only. Taking the reservoir
// server's own name is a separate, explicit step for test machines:
//   regsvr32 /i:openserver CorvaneSim.dll      (also answers as PX32.OpenServer.1)
//   regsvr32 /u /i:openserver CorvaneSim.dll   (gives that name up again)
// The step refuses when PX32.OpenServer.1 already names another server.
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <olectl.h>

#include <new>
#include <string>

#include "ComModule.h"
#include "ServerDispatch.h"
#include "sim/SimulatedServer.h"

namespace corvane::win {
namespace {

// {73CDDB72-AADD-4E3E-9BBB-B281BF818142}
constexpr CLSID kSimulatedServerClass = {
    0x73cddb72, 0xaadd, 0x4e3e, {0x9b, 0xbb, 0xb2, 0x81, 0xbf, 0x81, 0x81, 0x42}};
constexpr wchar_t kProgId[] = L"Corvane.SimulatedServer";
constexpr wchar_t kDescription[] = L"Corvane simulated reservoir server";
constexpr wchar_t kServerProgId[] = L"PX32.OpenServer.1";
constexpr wchar_t kServerNameOption[] = L"openserver";

HMODULE g_module = nullptr;
ModuleCount g_count;

HRESULT CreateServer(REFIID riid, void** object) {
  static sim::SimulatedServerFactory factory;
  // The module stays for the process: hosts may drop their reference late, after COM is gone.
  PinModule(g_module);
  std::unique_ptr<OpenServer> server = factory.Create("PX32.OpenServer.1");
  if (!server) return CLASS_E_CLASSNOTAVAILABLE;
  auto* created = new (std::nothrow) ServerDispatch(std::move(server), &g_count);
  if (created == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = created->QueryInterface(riid, object);
  created->Release();
  return hr;
}

// PX32.OpenServer.1 names this class only after the explicit step, and only if it named no
// other class before.
HRESULT TakeServerName() {
  CLSID named{};
  if (ClassOfProgId(kServerProgId, named) && !IsEqualCLSID(named, kSimulatedServerClass)) {
    return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
  }
  return WriteProgId(kServerProgId, kDescription, kSimulatedServerClass);
}

HRESULT GiveUpServerName() {
  CLSID named{};
  if (!ClassOfProgId(kServerProgId, named) || !IsEqualCLSID(named, kSimulatedServerClass)) {
    return S_OK;  // not ours to remove
  }
  return DeleteKeyTree(HKEY_CLASSES_ROOT, kServerProgId);
}

}  // namespace
}  // namespace corvane::win

using namespace corvane::win;

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, kSimulatedServerClass)) return CLASS_E_CLASSNOTAVAILABLE;
  auto* factory = new (std::nothrow) ClassFactory(CreateServer, &g_count);
  if (factory == nullptr) return E_OUTOFMEMORY;
  const HRESULT hr = factory->QueryInterface(riid, object);
  factory->Release();
  return hr;
}

extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() {
  return g_count.CanUnload() ? S_OK : S_FALSE;
}

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  const HRESULT hr = RegisterInprocClass(kSimulatedServerClass, kProgId, kDescription,
                                         ModulePath(g_module), nullptr, L"1.0");
  return FAILED(hr) ? SELFREG_E_CLASS : S_OK;
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  const HRESULT name = GiveUpServerName();  // the name would point at nothing
  const HRESULT hr = UnregisterInprocClass(kSimulatedServerClass, kProgId);
  return FAILED(hr) || FAILED(name) ? SELFREG_E_CLASS : S_OK;
}

// regsvr32 /i:openserver (install) and /u /i:openserver (uninstall).
extern "C" HRESULT STDAPICALLTYPE DllInstall(BOOL install, LPCWSTR options) {
  if (options == nullptr || lstrcmpiW(options, kServerNameOption) != 0) return E_INVALIDARG;
  return install ? TakeServerName() : GiveUpServerName();
}
