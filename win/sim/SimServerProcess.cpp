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
// ends when it is released; it also ends, with exit code 2, once the process that started it has
// gone (a host that died never releases its object), and, with exit code 3, when no call has
// come for an hour. Each such end is told to the debugger's output (the process has no log).
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <objbase.h>
#include <shellapi.h>
#include <tlhelp32.h>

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

constexpr int kCreatorGone = 2;
constexpr int kIdle = 3;
constexpr ULONGLONG kIdleLimitMs = 60ULL * 60 * 1000;
constexpr DWORD kIdleCheckMs = 60 * 1000;

FILETIME CreationTime(HANDLE process) {
  FILETIME created{}, exited{}, kernel{}, user{};
  GetProcessTimes(process, &created, &exited, &kernel, &user);
  return created;
}

// The process that started this one (the host, where COM starts a local server from the
// client's process), to watch for its end; nullptr when there is none to watch: it has ended
// already, or its id names a later process now.
HANDLE OpenCreator() {
  const UniqueSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return nullptr;
  DWORD parent = 0;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
       more = Process32NextW(snapshot.Get(), &entry)) {
    if (entry.th32ProcessID == GetCurrentProcessId()) parent = entry.th32ParentProcessID;
  }
  HANDLE creator = parent != 0
                       ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, parent)
                       : nullptr;
  if (creator == nullptr) return nullptr;
  const FILETIME theirs = CreationTime(creator);
  const FILETIME ours = CreationTime(GetCurrentProcess());
  if (CompareFileTime(&theirs, &ours) > 0) {
    CloseHandle(creator);
    return nullptr;
  }
  return creator;
}

void Tell(const wchar_t* why) {
  OutputDebugStringW((std::wstring(L"CorvaneSimServer.exe ends: ") + why + L"\n").c_str());
}

// Runs the apartment's messages (the calls of COM's clients among them) until WM_QUIT, the end
// of the creator or an hour without a message; the process's exit code.
int ServeMessages(HANDLE creator) {
  ULONGLONG lastCall = GetTickCount64();
  const DWORD watched = creator != nullptr ? 1 : 0;
  for (;;) {
    const DWORD woken =
        MsgWaitForMultipleObjects(watched, &creator, FALSE, kIdleCheckMs, QS_ALLINPUT);
    if (watched != 0 && woken == WAIT_OBJECT_0) {
      Tell(L"the process that started it has ended");
      return kCreatorGone;
    }
    if (woken == WAIT_TIMEOUT || woken == WAIT_FAILED) {
      if (GetTickCount64() - lastCall < kIdleLimitMs) continue;
      Tell(L"no client has called it for an hour");
      return kIdle;
    }
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return 0;
      DispatchMessageW(&message);
      lastCall = GetTickCount64();
    }
  }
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
  int status = 1;
  if (SUCCEEDED(hr)) {
    const UniqueKernelHandle creator(OpenCreator());
    status = ServeMessages(creator.Get());
  }
  if (status != 0) return status;  // the object a gone client holds is never released
  registration.Reset();
  classObject.Reset();
  CoUninitialize();
  return status;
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
