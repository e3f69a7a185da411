// Checks of the link with the simulated server out of process (CorvaneSimServer.exe), under
// Wine, through real COM:
//   corvane-server-process-checks registered  CorvaneSimServer.exe /RegServer /OpenServer done
//   corvane-server-process-checks name-kept   PX32.OpenServer.1 still names CorvaneSim.dll's
//                                             class (the exe's /OpenServer step refused)
//   corvane-server-process-checks loss        a prediction whose server process is killed
//                                             between two steps and while a PUSH block is
//                                             being built; the next model initialisation
//                                             starts a new server and the prediction ends
//   corvane-server-process-checks no-server   PX32.OpenServer.1 cannot be started: the four
//                                             messages, no usable server, no hang
//   corvane-server-process-checks codes       which failures of a call the link's client takes
//                                             for a lost server (no server needed)
//   corvane-server-process-checks timing      the cost of one server call in process, out of
//                                             process and in process from another apartment
//                                             (a report: "NAME NS_PER_CALL" lines)
//   corvane-server-process-checks bitness N   the server process the link starts runs as
//                                             an N-bit process (32 or 64)
//   corvane-server-process-checks freeze      a server process stopped (SIGSTOP) during a
//                                             call: given up at CORVANE_SERVER_TIMEOUT (2 s
//                                             here), then as for a lost server; and what
//                                             CoCancelCall does (a report)
//   corvane-server-process-checks orphan      a host killed: its server process ends on its own
//   corvane-server-process-checks save        the server killed while it saves the results
//                                             file: no later save pretends to have saved them
// Each check prints "ok NAME" or "FAIL NAME: why"; the exit status is the number of failures.
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oleauto.h>
#include <tlhelp32.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Corvane_h.h"
#include "core/Text.h"
#include "platform/Settings.h"
#include "tests/windows/Checks.h"
#include "win/link/ComOpenServer.h"
#include "win/link/TimedServer.h"
#include "win/shell/ComHandles.h"
#include "win/shell/ComModule.h"
#include "win/shell/ComStrings.h"

namespace {

using corvane::win::Bstr;
using corvane::win::ComPtr;
using corvane::win::UniqueHkey;
using corvane::win::UniqueKernelHandle;
using corvane::win::UniqueSnapshot;
using corvane::win::Utf8FromWide;
using Clock = std::chrono::steady_clock;

constexpr wchar_t kServerExe[] = L"CorvaneSimServer.exe";
constexpr wchar_t kProcessClass[] = L"{4F0C2B8E-7D1A-4C65-9E3B-2A6D5C8F1B07}";
constexpr wchar_t kDllClass[] = L"{73CDDB72-AADD-4E3E-9BBB-B281BF818142}";
// Longer than any call of the link may take, even with the server gone.
constexpr double kCallLimitSeconds = 5.0;

using corvane::checks::Check;

// A key under HKEY_CLASSES_ROOT as COM finds a local server's: in this program's registry view,
// else in the 32-bit one, where a 32-bit server registers itself (the same view for a 32-bit
// program, and for the ProgID keys both share).
HKEY OpenClassesKey(const std::wstring& key) {
  for (const REGSAM view : {REGSAM{0}, REGSAM{KEY_WOW64_32KEY}}) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ | view, &handle) ==
        ERROR_SUCCESS) {
      return handle;
    }
  }
  return nullptr;
}

std::wstring KeyValue(const std::wstring& key) {
  wchar_t text[MAX_PATH * 2] = {};
  DWORD size = sizeof(text);
  const UniqueHkey handle(OpenClassesKey(key));
  if (!handle) return {};
  const LONG status =
      RegGetValueW(handle.Get(), nullptr, nullptr, RRF_RT_REG_SZ, nullptr, text, &size);
  return status == ERROR_SUCCESS ? text : std::wstring();
}

bool KeyExists(const std::wstring& key) {
  return static_cast<bool>(UniqueHkey(OpenClassesKey(key)));
}

// ---- registration ----

void CheckRegistered() {
  const std::wstring clsidKey = std::wstring(L"CLSID\\") + kProcessClass;
  const std::wstring server = KeyValue(clsidKey + L"\\LocalServer32");
  const std::wstring quotedEnd = std::wstring(kServerExe) + L"\"";
  Check(server.size() > quotedEnd.size() + 1 && server[0] == L'"' &&
            _wcsicmp(server.c_str() + server.size() - quotedEnd.size(), quotedEnd.c_str()) == 0,
        "LocalServer32 is the quoted path of CorvaneSimServer.exe", Utf8FromWide(server));
  const std::wstring path = server.size() > 2 ? server.substr(1, server.size() - 2) : L"";
  Check(GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES,
        "LocalServer32 names an existing file");
  Check(!KeyExists(clsidKey + L"\\InprocServer32"), "no InprocServer32 for the server process");
  Check(KeyValue(L"Corvane.SimulatedServerProcess\\CLSID") == kProcessClass,
        "ProgID Corvane.SimulatedServerProcess names the class");
  Check(KeyValue(L"PX32.OpenServer.1\\CLSID") == kProcessClass,
        "PX32.OpenServer.1 names the server process after /OpenServer");
}

void CheckNameKept() {
  Check(KeyValue(L"PX32.OpenServer.1\\CLSID") == kDllClass,
        "/OpenServer refuses a name that another server holds");
}

// ---- the link ----

// The link's five methods, with every call timed against the limit.
class Link {
 public:
  Link() {
    CLSID linkClass;
    if (SUCCEEDED(CLSIDFromProgID(L"Corvane.CorvaneInterface", &linkClass))) {
      CoCreateInstance(linkClass, nullptr, CLSCTX_INPROC_SERVER, IID__CorvaneInterface,
                       link_.PutVoid());
    }
  }
  explicit operator bool() const { return static_cast<bool>(link_); }

  HRESULT SetNum(const char* name, short num = 0, double value = 0) {
    Bstr id(name);
    short idNum = 0;
    return Timed(name,
                 [&] { return link_->CorvaneSetPropertyNum(&num, id.InOut(), &idNum, &value); });
  }
  HRESULT SetStr(const char* name, short num, const std::string& value) {
    Bstr id(name);
    Bstr text(value);
    short idNum = 0;
    return Timed(name, [&] {
      return link_->CorvaneSetPropertyString(&num, id.InOut(), &idNum, text.InOut());
    });
  }
  // The answer of the rows that answer in Num.
  short NumOf(const char* name) {
    Bstr id(name);
    short num = 0, idNum = 0;
    double result = 0;
    Timed(name, [&] { return link_->CorvaneGetPropertyNum(&num, id.InOut(), &idNum, &result); });
    return num;
  }
  std::string Str(const char* name, short num) {
    Bstr id(name);
    Bstr result;
    short idNum = 0;
    Timed(name, [&] {
      return link_->CorvaneGetPropertyString(&num, id.InOut(), &idNum, result.InOut());
    });
    return result.Utf8();
  }

  // The messages added since the list held `from` entries, as "TYPE|TEXT".
  std::vector<std::string> MessagesAfter(int from) {
    std::vector<std::string> out;
    const int count = NumOf("GETNUMBEROFTEXTSTRINGS");
    for (int i = from + 1; i <= count; ++i) {
      out.push_back(Str("GETTEXTTYPE", static_cast<short>(i)) + "|" +
                    Str("GETTEXTSTRING", static_cast<short>(i)));
    }
    return out;
  }

  double LongestCallSeconds() const { return longest_; }
  const std::string& LongestCall() const { return longestName_; }
  // How long the last call that failed took.
  double LastFailedCallSeconds() const { return lastFailed_; }

 private:
  template <typename Call>
  HRESULT Timed(const char* name, Call&& call) {
    const Clock::time_point start = Clock::now();
    const HRESULT hr = call();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (FAILED(hr)) lastFailed_ = seconds;
    if (seconds > longest_) {
      longest_ = seconds;
      longestName_ = name;
    }
    return hr;
  }

  ComPtr<_CorvaneInterface> link_;
  double longest_ = 0;
  double lastFailed_ = 0;
  std::string longestName_;
};

// The ids of the running server processes.
std::vector<DWORD> ServerProcesses() {
  std::vector<DWORD> ids;
  const UniqueSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snapshot) return ids;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more;
       more = Process32NextW(snapshot.Get(), &entry)) {
    if (_wcsicmp(entry.szExeFile, kServerExe) == 0) ids.push_back(entry.th32ProcessID);
  }
  return ids;
}

// The one server process that is not among those, or 0 when there is not exactly one.
DWORD NewServerProcess(const std::vector<DWORD>& before) {
  DWORD found = 0;
  for (DWORD id : ServerProcesses()) {
    if (std::find(before.begin(), before.end(), id) != before.end()) continue;
    if (found != 0) return 0;
    found = id;
  }
  return found;
}

// Ends the process as the user does from the task manager, and waits until it is gone.
bool Kill(DWORD id) {
  const UniqueKernelHandle process(OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
  if (!process) return false;
  return TerminateProcess(process.Get(), 1) &&
         WaitForSingleObject(process.Get(), 5000) == WAIT_OBJECT_0;
}

// Suspends every thread of the process, so that a call into it waits for its answer.
void Suspend(DWORD id) {
  const UniqueSnapshot snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return;
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  for (BOOL more = Thread32First(snapshot.Get(), &entry); more;
       more = Thread32Next(snapshot.Get(), &entry)) {
    if (entry.th32OwnerProcessID != id) continue;
    const UniqueKernelHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, entry.th32ThreadID));
    if (thread) SuspendThread(thread.Get());
  }
}

std::string StoppedAnswering(HRESULT hr) {
  return "ERROR|OPENSERVER : The MBAL server stopped answering (" + corvane::HResultText(hr) + ").";
}

// Three host layers on two wells, mapped to the model's layers, and the model initialised.
void StartPrediction(Link& link) {
  link.SetNum("INITIALISECORVANE");
  link.SetStr("PREDICTIONSTARTDATE", 0, "Default");
  const char* const layers[][2] = {
      {"A-1 upper", "NODE1"}, {"A-1 lower", "NODE2"}, {"A-2", "NODE3"}};
  const short wells[] = {1, 1, 2};
  for (int i = 0; i < 3; ++i) {
    link.SetStr("ADDZORLAYERNAME", wells[i], layers[i][0]);
    link.SetStr("ADDZORMAINCODE", 0, layers[i][1]);
  }
  link.SetStr("NETWELLNAME", 1, "A-1");
  link.SetNum("NETWELLTYPE", 1, 1);
  link.SetStr("NETWELLNAME", 2, "A-2");
  link.SetNum("NETWELLTYPE", 2, 1);
  link.SetNum("GETWELLANDLAYERNAMES");
  for (short i = 1; i <= 3; ++i) link.SetNum("MAPMBALWELLTOZORWELL", i, i);
  link.SetNum("INITIALISEMBALMODEL");
}

// The server calls of step t up to its PUSH blocks; the first failure.
HRESULT StepStart(Link& link, short t) {
  HRESULT first = S_OK;
  const auto note = [&first](HRESULT hr) {
    if (SUCCEEDED(first)) first = hr;
  };
  note(link.SetNum("CURRENTTIMESTEP", t));
  note(link.SetNum("TIMEINTERVAL", 0, 30));
  note(link.SetNum("UPDATEMBALCUMULATIVEOFFTAKES"));
  note(link.SetNum("TIMEINDAYS", 0, 30.0 * t));
  note(link.SetNum("GOTONEXTTIMESTEP"));
  return first;
}

// The PUSH block of one layer; the failure of its CREATEPUSHSTRINGS.
HRESULT PushBlock(Link& link, short layer) {
  link.SetNum("OPENZORLAYER", layer);
  link.SetNum("PUSHLAYERNUMBER", layer);
  return link.SetNum("CREATEPUSHSTRINGS");
}

// A whole step; true when every call succeeded and every layer has an inflow table.
bool Step(Link& link, short t) {
  bool ok = SUCCEEDED(StepStart(link, t));
  for (short layer = 1; layer <= 3; ++layer) {
    ok = SUCCEEDED(PushBlock(link, layer)) && link.NumOf("NUMBEROFPUSHSTRINGS") > 2 && ok;
  }
  return ok;
}

// What a lost server must leave: the failing call's code one of those that mean so, the one
// message, "SERVERSTATUS" 1, "ABORTLEVEL" 1.
void CheckLostServer(Link& link, const std::string& what, HRESULT failed, int messagesBefore);

// What a server given up at the time limit must leave: the call fails with RPC_E_TIMEOUT, and
// the rest as for a lost server.
void CheckGivenUpServer(Link& link, const std::string& what, HRESULT failed, int messagesBefore);

void CheckLostServer(Link& link, const std::string& what, HRESULT failed, int messagesBefore) {
  Check(corvane::win::MeansServerGone(failed),
        what + ": the call fails with a code of a lost server", corvane::HResultText(failed));
  CheckGivenUpServer(link, what, failed, messagesBefore);
}

void CheckGivenUpServer(Link& link, const std::string& what, HRESULT failed, int messagesBefore) {
  const std::vector<std::string> added = link.MessagesAfter(messagesBefore);
  Check(added == std::vector<std::string>{StoppedAnswering(failed)}, what + ": one message",
        added.empty() ? "none" : added.front() + " (" + std::to_string(added.size()) + ")");
  Check(link.NumOf("SERVERSTATUS") == 1, what + ": SERVERSTATUS 1");
  Check(link.NumOf("ABORTLEVEL") == 1, what + ": ABORTLEVEL 1");
  // Later calls do not reach the server, and add nothing.
  StepStart(link, 9);
  Check(link.MessagesAfter(messagesBefore).size() == 1, what + ": no further message");
}

// The next model initialisation starts a new server process, and the prediction goes on with
// steps from to to. The host clears the abort level, as it does once it has dealt with it.
// Gives the new server's process.
DWORD CheckRecovery(Link& link, const std::string& what, short from, short to) {
  const int before = link.NumOf("GETNUMBEROFTEXTSTRINGS");
  const std::vector<DWORD> running = ServerProcesses();
  link.SetNum("INITIALISEMBALMODEL");
  const DWORD started = NewServerProcess(running);
  const std::vector<std::string> added = link.MessagesAfter(before);
  Check(started != 0, what + ": INITIALISEMBALMODEL starts a new server",
        added.empty() ? std::string("no message") : added.front());
  Check(link.NumOf("SERVERSTATUS") == 0, what + ": SERVERSTATUS 0 again");
  link.SetNum("ABORTLEVEL", 0);
  const int messages = link.NumOf("GETNUMBEROFTEXTSTRINGS");
  bool ran = true;
  for (short t = from; t <= to; ++t) ran = Step(link, t) && ran;
  Check(ran && link.MessagesAfter(messages).empty() && link.NumOf("SERVERSTATUS") == 0,
        what + ": the prediction goes on with the new server");
  return started;
}

void CheckKilledServer() {
  Link link;
  Check(static_cast<bool>(link), "create Corvane.CorvaneInterface");
  if (!link) return;
  const std::vector<DWORD> running = ServerProcesses();
  StartPrediction(link);
  const DWORD first = NewServerProcess(running);
  Check(first != 0 && link.NumOf("SERVERSTATUS") == 0, "the link's server runs in its own process");
  Check(Step(link, 1) && Step(link, 2), "two steps with the server out of process");

  // Killed between two steps: the next step's first server call fails.
  int messages = link.NumOf("GETNUMBEROFTEXTSTRINGS");
  Check(first != 0 && Kill(first), "between steps: server process killed");
  const HRESULT betweenSteps = StepStart(link, 3);
  std::printf("notice: the first call to a server killed before it fails in %.1f ms, %s\n",
              link.LastFailedCallSeconds() * 1000, corvane::HResultText(betweenSteps).c_str());
  CheckLostServer(link, "between steps", betweenSteps, messages);
  const DWORD second = CheckRecovery(link, "between steps", 3, 3);

  // Killed while CREATEPUSHSTRINGS waits for the server's answer: the server is held still
  // before the block, so that its call is under way when the process ends.
  Check(SUCCEEDED(StepStart(link, 4)) && SUCCEEDED(PushBlock(link, 1)),
        "PUSH block: the step and the first layer's block run");
  messages = link.NumOf("GETNUMBEROFTEXTSTRINGS");
  link.SetNum("OPENZORLAYER", 2);
  link.SetNum("PUSHLAYERNUMBER", 2);
  Suspend(second);
  Clock::time_point killedAt;
  std::thread killer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    killedAt = Clock::now();
    Kill(second);
  });
  const HRESULT inBlock = link.SetNum("CREATEPUSHSTRINGS");
  const Clock::time_point returned = Clock::now();
  killer.join();
  Check(returned > killedAt, "PUSH block: CREATEPUSHSTRINGS was under way when the server died");
  std::printf("notice: a call under way when its server is killed returns %.1f ms after, %s\n",
              std::chrono::duration<double>(returned - killedAt).count() * 1000,
              corvane::HResultText(inBlock).c_str());
  CheckLostServer(link, "PUSH block", inBlock, messages);
  CheckRecovery(link, "PUSH block", 4, 6);
  Check(SUCCEEDED(link.SetNum("SIMULATIONFINISHED")) && link.NumOf("ABORTLEVEL") == 0,
        "the prediction runs to its end");

  Check(link.LongestCallSeconds() < kCallLimitSeconds, "every call returns within 5 s",
        link.LongestCall() + " took " + std::to_string(link.LongestCallSeconds()) + " s");
  link.SetNum("UNINITIALISESERVER");
}

void CheckNoServer() {
  Link link;
  Check(static_cast<bool>(link), "create Corvane.CorvaneInterface");
  if (!link) return;
  link.SetNum("INITIALISECORVANE");
  const std::string notInitialised =
      "ERROR : MBAL server could not be initialised. MBAL models will be unable to be run.";
  const std::string runPxServer =
      "INFO  : Make sure PXSERVER.EXE has been run from the MBAL programs directory.";
  const std::vector<std::string> expected = {"MESSAGE|" + notInitialised, "ERROR|" + notInitialised,
                                             "MESSAGE|" + runPxServer, "ERROR|" + runPxServer};
  Check(link.MessagesAfter(0) == expected, "the four messages");
  Check(link.NumOf("SERVERSTATUS") == 1, "SERVERSTATUS 1");
  Check(SUCCEEDED(link.SetNum("INITIALISEMBALMODEL")) && link.MessagesAfter(4) == expected,
        "INITIALISEMBALMODEL tries again: the four messages once more");
  Check(link.LongestCallSeconds() < kCallLimitSeconds, "every call returns within 5 s",
        link.LongestCall() + " took " + std::to_string(link.LongestCallSeconds()) + " s");
}

// ---- the codes of a lost server ----

// A server object whose calls fail: GetIDsOfNames with `names` when that is a failure, else
// Invoke with `invoke`, and for DISP_E_EXCEPTION an exception raised with the code `raised`.
class FailingServer final : public corvane::win::ComObject<FailingServer, IDispatch> {
 public:
  FailingServer(HRESULT names, HRESULT invoke, HRESULT raised)
      : names_(names), invoke_(invoke), raised_(raised) {}

  void* InterfaceOf(REFIID riid) {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
      return static_cast<IDispatch*>(this);
    }
    return nullptr;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID* ids) override {
    if (FAILED(names_)) return names_;
    ids[0] = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*,
                                   EXCEPINFO* exception, UINT*) override {
    if (invoke_ == DISP_E_EXCEPTION && exception != nullptr) {
      *exception = EXCEPINFO{};
      exception->scode = raised_;
      exception->bstrSource = SysAllocString(L"FailingServer");
      exception->bstrDescription = SysAllocString(L"raised by the server");
    }
    return invoke_;
  }

 private:
  HRESULT names_, invoke_, raised_;
};

// Each failure of a call through the link's own client: the six codes of a server or
// connection that is gone are a lost server; an exception the server raised, whatever its
// code, and every other failure (a busy or refusing server among them, once its retries are
// spent) are not. The host is
// given the call's code either way.
void CheckLostServerCodes() {
  constexpr HRESULT kUnavailable = static_cast<HRESULT>(0x800706BA);  // RPC_S_SERVER_UNAVAILABLE
  constexpr HRESULT kCallFailed = static_cast<HRESULT>(0x800706BE);   // RPC_S_CALL_FAILED
  constexpr HRESULT kTooBusy = static_cast<HRESULT>(0x800706BB);      // RPC_S_SERVER_TOO_BUSY
  const struct {
    const char* name;
    HRESULT names, invoke, raised;
    bool lost;
    HRESULT toHost;
  } cases[] = {
      {"RPC_E_DISCONNECTED", S_OK, RPC_E_DISCONNECTED, S_OK, true, RPC_E_DISCONNECTED},
      {"RPC_S_SERVER_UNAVAILABLE", S_OK, kUnavailable, S_OK, true, kUnavailable},
      {"RPC_S_CALL_FAILED", S_OK, kCallFailed, S_OK, true, kCallFailed},
      {"RPC_E_SERVER_DIED", S_OK, RPC_E_SERVER_DIED, S_OK, true, RPC_E_SERVER_DIED},
      {"RPC_E_SERVER_DIED_DNE", S_OK, RPC_E_SERVER_DIED_DNE, S_OK, true, RPC_E_SERVER_DIED_DNE},
      {"CO_E_OBJNOTCONNECTED", S_OK, CO_E_OBJNOTCONNECTED, S_OK, true, CO_E_OBJNOTCONNECTED},
      {"RPC_S_SERVER_UNAVAILABLE looking up the name", kUnavailable, S_OK, S_OK, true,
       kUnavailable},
      {"DISP_E_EXCEPTION raised with RPC_S_SERVER_UNAVAILABLE", S_OK, DISP_E_EXCEPTION,
       kUnavailable, false, kUnavailable},
      {"DISP_E_EXCEPTION raised with RPC_E_DISCONNECTED", S_OK, DISP_E_EXCEPTION,
       RPC_E_DISCONNECTED, false, RPC_E_DISCONNECTED},
      {"DISP_E_EXCEPTION raised without a code", S_OK, DISP_E_EXCEPTION, S_OK, false,
       DISP_E_EXCEPTION},
      {"RPC_S_SERVER_TOO_BUSY", S_OK, kTooBusy, S_OK, false, kTooBusy},
      {"RPC_E_CALL_REJECTED", S_OK, RPC_E_CALL_REJECTED, S_OK, false, RPC_E_CALL_REJECTED},
      {"RPC_E_SERVERCALL_RETRYLATER", S_OK, RPC_E_SERVERCALL_RETRYLATER, S_OK, false,
       RPC_E_SERVERCALL_RETRYLATER},
      {"E_FAIL", S_OK, E_FAIL, S_OK, false, E_FAIL},
      {"DISP_E_MEMBERNOTFOUND", S_OK, DISP_E_MEMBERNOTFOUND, S_OK, false, DISP_E_MEMBERNOTFOUND},
      {"DISP_E_UNKNOWNNAME looking up the name", DISP_E_UNKNOWNNAME, S_OK, S_OK, false,
       DISP_E_UNKNOWNNAME},
  };
  for (const auto& c : cases) {
    // A busy server's rejections are tried again (corvane-com-checks busy): without sleeping.
    std::unique_ptr<corvane::OpenServer> server = corvane::win::ComOpenServerOf(
        ComPtr<IDispatch>(new FailingServer(c.names, c.invoke, c.raised)), [](DWORD) {});
    bool lost = false;
    HRESULT code = S_OK;
    try {
      server->GetLastError("MBAL");
    } catch (const corvane::ServerLost& error) {
      lost = true;
      code = error.ToHResult();
    } catch (const corvane::RuntimeError& error) {
      code = error.ToHResult();
    }
    const std::string outcome = SUCCEEDED(code) ? "no failure"
                                                : (lost ? "a lost server, " : "another failure, ") +
                                                      corvane::HResultText(code);
    Check(lost == c.lost && code == c.toHost,
          std::string(c.name) + (c.lost ? ": a lost server" : ": not a lost server"), outcome);
  }
}

// ---- bitness ----

// 32 or 64 for a process's bitness, 0 when it cannot be told. Under WOW64 a 32-bit process runs
// on a 64-bit system; a process not under it has the system's bitness.
int ProcessBits(HANDLE process) {
  BOOL selfUnderWow64 = FALSE;
  BOOL underWow64 = FALSE;
  if (!IsWow64Process(GetCurrentProcess(), &selfUnderWow64) ||
      !IsWow64Process(process, &underWow64)) {
    return 0;
  }
  const bool system64 = sizeof(void*) == 8 || selfUnderWow64;
  return system64 && !underWow64 ? 64 : 32;
}

// The server process the link starts runs with the bitness the host expects, whatever the
// link's own: a 64-bit link drives a 32-bit server across bitness.
void CheckServerBits(int expected) {
  Link link;
  Check(static_cast<bool>(link), "create Corvane.CorvaneInterface");
  if (!link) return;
  const std::vector<DWORD> running = ServerProcesses();
  link.SetNum("INITIALISECORVANE");
  const DWORD server = NewServerProcess(running);
  const UniqueKernelHandle process(
      server != 0 ? OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, server) : nullptr);
  const int bits = process ? ProcessBits(process.Get()) : 0;
  Check(server != 0 && link.NumOf("SERVERSTATUS") == 0, "the link starts its server process");
  Check(bits == expected,
        "the " + std::to_string(sizeof(void*) * 8) + "-bit link's server process is " +
            std::to_string(expected) + "-bit",
        std::to_string(bits) + "-bit");
  link.SetNum("UNINITIALISESERVER");
}

// ---- timing ----

// Nanoseconds per GetLastError call, the median of several rounds.
double NsPerCall(corvane::OpenServer& server, int calls) {
  std::vector<double> rounds;
  for (int round = 0; round < 5; ++round) {
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < calls; ++i) server.GetLastError("MBAL");
    rounds.push_back(std::chrono::duration<double, std::nano>(Clock::now() - start).count() /
                     calls);
  }
  std::sort(rounds.begin(), rounds.end());
  return rounds[rounds.size() / 2];
}

// Nanoseconds per call of CorvaneSim.dll from a thread of the multithreaded apartment:
// COM keeps the apartment-threaded object in a single-threaded apartment of its own and hands
// the thread a proxy, so every call crosses apartments without leaving the process. -1 when the
// object cannot be had.
double CrossApartmentNsPerCall(int calls) {
  double ns = -1;
  std::thread caller([&] {
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED))) return;
    {
      corvane::win::ComOpenServerFactory factory;
      std::unique_ptr<corvane::OpenServer> server = factory.Create("Corvane.SimulatedServer", {});
      if (server) {
        server->GetLastError("MBAL");  // the names are looked up once
        ns = NsPerCall(*server, calls);
      }
    }
    CoUninitialize();
  });
  caller.join();
  return ns;
}

void Timing() {
  corvane::win::ComOpenServerFactory factory;
  const struct {
    const char* name;
    const char* progId;
    int calls;
  } servers[] = {{"in_process", "Corvane.SimulatedServer", 20000},
                 {"out_of_process", "Corvane.SimulatedServerProcess", 300}};
  for (const auto& s : servers) {
    std::unique_ptr<corvane::OpenServer> server = factory.Create(s.progId, {});
    if (!server) {
      Check(false, std::string("timing: create ") + s.progId);
      continue;
    }
    server->GetLastError("MBAL");  // the names are looked up once
    std::printf("server_call_%s %.1f\n", s.name, NsPerCall(*server, s.calls));
  }
  const double crossApartment = CrossApartmentNsPerCall(2000);
  if (crossApartment < 0) {
    Check(false, "timing: create Corvane.SimulatedServer from another apartment");
  } else {
    std::printf("server_call_cross_apartment %.1f\n", crossApartment);
  }
}

// ---- a frozen server, an orphaned one, a save that dies ----

constexpr int kTimeoutSeconds = 2;

// Stops the link's server process as SIGSTOP does: run-wine-tests.sh sends it to the prefix's
// server processes when this program asks through the file freeze-request, and answers with the
// file freeze-done. Run by hand, with no one to answer within 10 s, every thread of the process
// is suspended instead. Gives how it was done.
std::string Freeze(DWORD id) {
  DeleteFileW(L"freeze-done");
  HANDLE request = CreateFileW(L"freeze-request", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (request != INVALID_HANDLE_VALUE) CloseHandle(request);
  for (int i = 0; i < 100; ++i) {
    if (GetFileAttributesW(L"freeze-done") != INVALID_FILE_ATTRIBUTES) {
      DeleteFileW(L"freeze-done");
      return "SIGSTOP";
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  DeleteFileW(L"freeze-request");
  Suspend(id);
  return "every thread suspended";
}

// The threads of this process.
int OwnThreads() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  THREADENTRY32 entry{};
  entry.dwSize = sizeof(entry);
  int count = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count;
  }
  CloseHandle(snapshot);
  return count;
}

// What the system does with CoCancelCall for a call to a stopped server process, made from a
// thread of the multithreaded apartment: a report ("notice:" lines), for the record of what the
// link's time limit can rely on.
void ReportCallCancellation() {
  const std::vector<DWORD> running = ServerProcesses();
  struct Probe {
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE returned = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HRESULT enabled = E_FAIL, call = E_FAIL;
    DWORD thread = 0;
  };
  auto probe = std::make_shared<Probe>();
  std::thread([probe] {
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    probe->thread = GetCurrentThreadId();
    probe->enabled = CoEnableCallCancellation(nullptr);
    corvane::LinkSettings untimed;
    untimed.serverTimeout = std::chrono::seconds{0};
    std::unique_ptr<corvane::OpenServer> server =
        corvane::win::ComOpenServerFactory().Create("Corvane.SimulatedServerProcess", untimed);
    if (server) server->GetLastError("MBAL");  // the names are looked up
    SetEvent(probe->ready);
    WaitForSingleObject(probe->go, INFINITE);
    try {
      if (server) server->GetLastError("MBAL");
      probe->call = S_OK;
    } catch (const corvane::RuntimeError& error) {
      probe->call = error.ToHResult();
    }
    SetEvent(probe->returned);
    server.release();  // its process is gone or stopped: nothing to release it in
    CoUninitialize();
  }).detach();
  WaitForSingleObject(probe->ready, 20000);
  const DWORD server = NewServerProcess(running);
  if (server == 0) {
    std::printf("notice: cancellation: no server process to stop\n");
    return;
  }
  const std::string how = Freeze(server);
  SetEvent(probe->go);
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const bool canCancel = corvane::win::CanCancelCalls();
  const std::string cancel = canCancel ? corvane::HResultText(CoCancelCall(probe->thread, 0))
                                       : "not called (a stub that ends the process under Wine)";
  const bool ended = WaitForSingleObject(probe->returned, 3000) == WAIT_OBJECT_0;
  std::printf(
      "notice: cancellation (server stopped by %s): CoEnableCallCancellation %s, CoCancelCall %s; "
      "the call %s\n",
      how.c_str(), corvane::HResultText(probe->enabled).c_str(), cancel.c_str(),
      ended ? ("returned " + corvane::HResultText(probe->call)).c_str()
            : "did not return within 3 s");
  Kill(server);
  const bool endedWithServer = WaitForSingleObject(probe->returned, 5000) == WAIT_OBJECT_0;
  if (!ended) {
    std::printf("notice: cancellation: once the server process was killed the call %s\n",
                endedWithServer ? ("returned " + corvane::HResultText(probe->call)).c_str()
                                : "still had not returned after 5 s");
  }
}

// A server process stopped while the link waits for it: with CORVANE_SERVER_TIMEOUT 2 the call
// gives up after 2 s, the server is treated as lost, and the next model initialisation starts a
// new one. The thread the link left behind with the call ends once the stopped process is
// killed.
void CheckFrozenServer() {
  SetEnvironmentVariableW(L"CORVANE_SERVER_TIMEOUT", std::to_wstring(kTimeoutSeconds).c_str());
  ReportCallCancellation();
  Link link;
  Check(static_cast<bool>(link), "create Corvane.CorvaneInterface");
  if (!link) return;
  const std::vector<DWORD> running = ServerProcesses();
  StartPrediction(link);
  const DWORD frozen = NewServerProcess(running);
  Check(frozen != 0 && Step(link, 1), "a step with the server out of process");
  const int messages = link.NumOf("GETNUMBEROFTEXTSTRINGS");
  const int threads = OwnThreads();
  const std::string how = Freeze(frozen);
  const Clock::time_point start = Clock::now();
  const HRESULT hr = PushBlock(link, 1);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("notice: the server process stopped (%s); CREATEPUSHSTRINGS returned after %.2f s\n",
              how.c_str(), seconds);
  Check(hr == RPC_E_TIMEOUT, "frozen: the call fails with RPC_E_TIMEOUT", corvane::HResultText(hr));
  Check(seconds > kTimeoutSeconds - 0.2 && seconds < kTimeoutSeconds + 3.0,
        "frozen: the call gives up at the 2 s limit", std::to_string(seconds) + " s");
  CheckGivenUpServer(link, "frozen", hr, messages);
  CheckRecovery(link, "frozen", 2, 3);
  const int left = OwnThreads();
  Check(Kill(frozen), "frozen: the stopped server process is killed");
  int after = OwnThreads();
  for (int i = 0; i < 50 && after >= left; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    after = OwnThreads();
  }
  std::printf(
      "notice: threads of the host: %d before the freeze, %d after the call was given up, "
      "%d once the stopped server was killed\n",
      threads, left, after);
  Check(link.LongestCallSeconds() < kTimeoutSeconds + 3.0, "frozen: every call returns within 5 s",
        link.LongestCall() + " took " + std::to_string(link.LongestCallSeconds()) + " s");
  link.SetNum("UNINITIALISESERVER");
}

// The host of the orphan check: starts its link's server and waits to be killed.
void HostUntilKilled() {
  Link link;
  link.SetNum("INITIALISECORVANE");
  std::printf("host: server status %d\n", link.NumOf("SERVERSTATUS"));
  for (const std::string& message : link.MessagesAfter(0))
    std::printf("host: %s\n", message.c_str());
  std::fflush(stdout);
  Sleep(INFINITE);
}

// A host that dies never releases its server's object: the server process ends on its own once
// its creator has gone, with exit code 2.
void CheckOrphanedServer() {
  const std::vector<DWORD> running = ServerProcesses();
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" host-until-killed";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION host{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &host)) {
    Check(false, "orphan: start a host");
    return;
  }
  DWORD server = 0;
  for (int i = 0; i < 200 && server == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server = NewServerProcess(running);
  }
  Check(server != 0, "orphan: the host starts its server process");
  HANDLE process =
      server != 0 ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE,
                                FALSE, server)
                  : nullptr;
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the link has its object
  TerminateProcess(host.hProcess, 1);
  WaitForSingleObject(host.hProcess, 5000);
  CloseHandle(host.hThread);
  CloseHandle(host.hProcess);
  if (process == nullptr) return;
  const Clock::time_point killed = Clock::now();
  const bool ended = WaitForSingleObject(process, 10000) == WAIT_OBJECT_0;
  DWORD status = 0;
  GetExitCodeProcess(process, &status);
  Check(ended, "orphan: the server process ends within 10 s of its host",
        "still running after 10 s");
  if (ended) {
    std::printf("notice: the orphaned server process ended %.2f s after its host\n",
                std::chrono::duration<double>(Clock::now() - killed).count());
    Check(status == 2, "orphan: its exit code says its creator has gone",
          "exit code " + std::to_string(status));
  } else {
    TerminateProcess(process, 1);
  }
  CloseHandle(process);
}

// The server process killed while it saves the results file: SIMULATIONFINISHED fails as for a
// lost server; called again, and again after a new model initialisation, it says that the
// prediction's results were lost with the server and writes no file.
void CheckKilledDuringSave() {
  const std::string lost =
      "ERROR|ERROR : The MBAL server that ran the prediction was lost, and its results with it. "
      "The results file was not written: run the prediction again.";
  Link link;
  Check(static_cast<bool>(link), "create Corvane.CorvaneInterface");
  if (!link) return;
  const std::vector<DWORD> running = ServerProcesses();
  StartPrediction(link);
  const std::string results = "killed-during-save.csv";
  DeleteFileW(L"killed-during-save.csv");
  link.SetStr("MBALRESULTSFILENAME", 0, results);
  const DWORD server = NewServerProcess(running);
  Check(server != 0 && Step(link, 1) && Step(link, 2), "save: two steps out of process");
  int messages = link.NumOf("GETNUMBEROFTEXTSTRINGS");
  Suspend(server);
  std::thread killer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    Kill(server);
  });
  const HRESULT save = link.SetNum("SIMULATIONFINISHED");
  killer.join();
  CheckLostServer(link, "save", save, messages);
  messages = link.NumOf("GETNUMBEROFTEXTSTRINGS");
  Check(SUCCEEDED(link.SetNum("SIMULATIONFINISHED")) &&
            link.MessagesAfter(messages) == std::vector<std::string>{lost},
        "save: SIMULATIONFINISHED again says the results were lost");
  link.SetNum("INITIALISEMBALMODEL");
  link.SetNum("ABORTLEVEL", 0);
  messages = link.NumOf("GETNUMBEROFTEXTSTRINGS");
  Check(SUCCEEDED(link.SetNum("SIMULATIONFINISHED")) &&
            link.MessagesAfter(messages) == std::vector<std::string>{lost},
        "save: on the new server too, SIMULATIONFINISHED says the results were lost");
  Check(GetFileAttributesW(L"killed-during-save.csv") == INVALID_FILE_ATTRIBUTES,
        "save: no results file passes for the prediction's");
  link.SetNum("UNINITIALISESERVER");
}
}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  const std::vector<std::pair<std::string, std::function<void()>>> modes = {
      {"registered", CheckRegistered},
      {"name-kept", CheckNameKept},
      {"loss", CheckKilledServer},
      {"no-server", CheckNoServer},
      {"codes", CheckLostServerCodes},
      {"timing", Timing},
      {"bitness", [argc, argv] { CheckServerBits(argc > 2 ? std::atoi(argv[2]) : 0); }},
      {"freeze", CheckFrozenServer},
      {"orphan", CheckOrphanedServer},
      {"host-until-killed", HostUntilKilled},
      {"save", CheckKilledDuringSave},
  };
  const auto found = std::find_if(modes.begin(), modes.end(),
                                  [&mode](const auto& entry) { return entry.first == mode; });
  if (found == modes.end()) {
    std::fprintf(stderr,
                 "usage: corvane-server-process-checks "
                 "registered|name-kept|loss|no-server|codes|timing|bitness N|freeze|orphan|"
                 "save\n");
    return 2;
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::printf("FAIL COM cannot be initialised\n");
    return 1;
  }
  found->second();
  CoUninitialize();
  return corvane::checks::Failures();
}
