// CorvaneSimServer.exe: the simulated reservoir server as a local (out-of-process) automation
// server, as the reservoir program's own server runs: every call of the link crosses into this
// process, and the process can end while the link still holds its object.
//
//   CorvaneSimServer.exe /RegServer     registers Corvane.SimulatedServerProcess only
//   CorvaneSimServer.exe /OpenServer    also answers as PX32.OpenServer.1 (test systems)
//   CorvaneSimServer.exe /UnregServer /OpenServer   gives that name up again
//   CorvaneSimServer.exe /UnregServer   removes the class (and the name, when it is this one's)
// Taking the reservoir server's name is never implicit, and it refuses when PX32.OpenServer.1
// already names another server. Started by COM (/Embedding), the process serves one object and
// ends when it is released.
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <objbase.h>
#include <shellapi.h>

#include <new>
#include <string>
#include <vector>

#include "platform/OpenServer.h"
#include "win/shell/ComModule.h"
#include "win/shell/ComStrings.h"
#include "win/shell/Registration.h"
#include "win/sim/SimulatedServerObject.h"

namespace corvane::win {
namespace {

// {4F0C2B8E-7D1A-4C65-9E3B-2A6D5C8F1B07}
constexpr CLSID kServerProcessClass = {
    0x4f0c2b8e, 0x7d1a, 0x4c65, {0x9e, 0x3b, 0x2a, 0x6d, 0x5c, 0x8f, 0x1b, 0x07}};
constexpr wchar_t kProgId[] = L"Corvane.SimulatedServerProcess";
constexpr wchar_t kDescription[] = L"Corvane simulated reservoir server (out of process)";

ModuleCount& Count() {
  static ModuleCount count;
  return count;
}

HRESULT CreateServer(REFIID riid, void** object) {
  return CreateSimulatedServer(&Count(), riid, object);
}

// Serves one object of the class, until it and every lock are gone. A process of its own for
// each object, as a single-use class gives, also means that a process that has died is never
// asked for another object: the next creation starts a new process.
int Serve() {
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) return 1;
  const DWORD thread = GetCurrentThreadId();
  Count().WhenIdle([thread] { PostThreadMessageW(thread, WM_QUIT, 0, 0); });
  ComPtr<ClassFactory> classObject(new (std::nothrow) ClassFactory(CreateServer, &Count()));
  UniqueClassRegistration registration;
  HRESULT hr = classObject ? S_OK : E_OUTOFMEMORY;
  if (SUCCEEDED(hr)) {
    hr = CoRegisterClassObject(kServerProcessClass, classObject.Get(), CLSCTX_LOCAL_SERVER,
                               REGCLS_SINGLEUSE, registration.Put());
  }
  if (SUCCEEDED(hr)) {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  }
  registration.Reset();
  classObject.Reset();
  CoUninitialize();
  return SUCCEEDED(hr) ? 0 : 1;
}

bool IsOption(const std::wstring& arg, const wchar_t* name) {
  return (arg[0] == L'/' || arg[0] == L'-') && lstrcmpiW(arg.c_str() + 1, name) == 0;
}

// The exit code of a registration step: 0, or the HRESULT that failed.
int Outcome(HRESULT hr) {
  return SUCCEEDED(hr) ? 0 : static_cast<int>(hr);
}

int Run(const std::vector<std::wstring>& args) {
  bool reg = false, unreg = false, name = false, embedding = false;
  for (const std::wstring& arg : args) {
    if (IsOption(arg, L"RegServer")) {
      reg = true;
    } else if (IsOption(arg, L"UnregServer")) {
      unreg = true;
    } else if (IsOption(arg, L"OpenServer")) {
      name = true;
    } else if (IsOption(arg, L"Embedding") || IsOption(arg, L"Automation")) {
      embedding = true;
    } else {
      return Outcome(E_INVALIDARG);
    }
  }
  if (embedding) return reg || unreg || name ? Outcome(E_INVALIDARG) : Serve();
  if (reg && unreg) return Outcome(E_INVALIDARG);
  const ClassesRoot machine(RegistryScope::Machine);
  if (unreg) {
    HRESULT hr = ReleaseProgId(machine, WideFromUtf8(kReservoirServerProgId), kServerProcessClass);
    if (!name) {
      const HRESULT removed = UnregisterInprocClass(machine, kServerProcessClass, kProgId);
      if (SUCCEEDED(hr)) hr = removed;
    }
    return Outcome(hr);
  }
  if (!reg && !name) return Serve();
  HRESULT hr = S_OK;
  if (reg) {
    hr = RegisterLocalClass(machine, kServerProcessClass, kProgId, kDescription,
                            ModulePath(nullptr));
  }
  if (SUCCEEDED(hr) && name)
    hr = ClaimProgId(machine, WideFromUtf8(kReservoirServerProgId), kDescription,
                     kServerProcessClass);
  return Outcome(hr);
}

}  // namespace
}  // namespace corvane::win

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int count = 0;
  LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
  const corvane::win::UniqueLocalMemory wordsMemory(words);
  std::vector<std::wstring> args;
  for (int i = 1; words != nullptr && i < count; ++i) args.emplace_back(words[i]);
  return corvane::win::Run(args);
}
