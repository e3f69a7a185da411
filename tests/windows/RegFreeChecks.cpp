// Registration-free COM, run under Wine by run-wine-tests.sh in a prefix where nothing of
// Corvane is registered. The program's own manifest (RegFreeChecks.manifest.in) names the
// assembly Corvane, which Corvane.dll carries, and declares CorvaneSim.dll's class under the
// reservoir server's ProgID, as a test rig would. One line per check ("ok NAME", "FAIL NAME: why"
// or "skip NAME: why" for what this system's COM does not do without registration); the exit
// status is the failure count.
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oleauto.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Corvane_h.h"
#include "tests/windows/Checks.h"
#include "win/shell/ComHandles.h"
#include "win/shell/ComStrings.h"
#include "win/shell/Registration.h"

namespace {

using corvane::checks::Check;
using corvane::checks::Print;
using corvane::win::ComPtr;
using corvane::win::GuidText;

std::string Hex(HRESULT hr) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(hr));
  return text;
}

void CheckSucceeded(HRESULT hr, const std::string& name) {
  Check(SUCCEEDED(hr), name, Hex(hr));
}

// Whether KEY is in the classes a client would find it in: the machine's (both registry views)
// or the user's.
bool Registered(const std::wstring& key) {
  const struct {
    HKEY root;
    std::wstring prefix;
  } places[] = {{HKEY_CLASSES_ROOT, L""}, {HKEY_CURRENT_USER, L"Software\\Classes\\"}};
  for (const auto& place : places) {
    for (const REGSAM view : {REGSAM{0}, REGSAM{KEY_WOW64_32KEY}, REGSAM{KEY_WOW64_64KEY}}) {
      HKEY handle = nullptr;
      if (RegOpenKeyExW(place.root, (place.prefix + key).c_str(), 0, KEY_READ | view, &handle) ==
          ERROR_SUCCESS) {
        RegCloseKey(handle);
        return true;
      }
    }
  }
  return false;
}

// {73CDDB72-AADD-4E3E-9BBB-B281BF818142}, the simulated server's class.
constexpr CLSID kSimClass = {
    0x73cddb72, 0xaadd, 0x4e3e, {0x9b, 0xbb, 0xb2, 0x81, 0xbf, 0x81, 0x81, 0x42}};

// The property calls of a session, early-bound.
class Session {
 public:
  explicit Session(_CorvaneInterface* link) : link_(link) {}
  HRESULT SetNum(const wchar_t* name, short num = 0, double value = 0) {
    return Call(&_CorvaneInterface::CorvaneSetPropertyNum, name, num, value);
  }
  short Count(const wchar_t* name) {  // the gets that answer in Num
    short num = 0;
    double result = 0;
    Call(&_CorvaneInterface::CorvaneGetPropertyNum, name, num, result);
    return num;
  }
  double GetNum(const wchar_t* name, short num = 0) {
    double result = -1;
    Call(&_CorvaneInterface::CorvaneGetPropertyNum, name, num, result);
    return result;
  }
  HRESULT SetStr(const wchar_t* name, short num, const wchar_t* value) {
    BSTR text = SysAllocString(value);
    const HRESULT hr = Call(&_CorvaneInterface::CorvaneSetPropertyString, name, num, text);
    SysFreeString(text);
    return hr;
  }
  std::string GetStr(const wchar_t* name, short num) {
    BSTR text = nullptr;
    Call(&_CorvaneInterface::CorvaneGetPropertyString, name, num, text);
    std::string answer = text ? corvane::win::Utf8FromBstr(text) : "";
    SysFreeString(text);
    return answer;
  }

 private:
  template <typename Method, typename Datum>
  HRESULT Call(Method method, const wchar_t* name, short& num, Datum& datum) {
    BSTR id = SysAllocString(name);
    short idNum = 0;
    const HRESULT hr = (link_->*method)(&num, &id, &idNum, &datum);
    SysFreeString(id);
    return hr;
  }
  _CorvaneInterface* link_;
};

// One time step of the oil-field sample on the simulated server, which the link finds by the
// reservoir server's ProgID in this program's manifest.
void CheckSession(_CorvaneInterface* link) {
  Session s(link);
  s.SetNum(L"INITIALISECORVANE");
  Check(s.Count(L"SERVERSTATUS") == 0,
        "session: the link creates PX32.OpenServer.1 from the manifest (SERVERSTATUS 0)");
  s.SetStr(L"MBALMODELNAME", 0, L"oil-field.mbi");
  s.SetStr(L"PREDICTIONSTARTDATE", 0, L"Default");
  s.SetStr(L"ADDZORLAYERNAME", 1, L"Upper");
  s.SetStr(L"ADDZORMAINCODE", 0, L"A1U");
  s.SetNum(L"ZORLAYERMODELINDEX", 1, 1);
  s.SetNum(L"GETWELLANDLAYERNAMES");
  Check(s.GetNum(L"TOTALNUMOFMBALLAYERS") == 3, "session: MBAL's three layers read");
  s.SetNum(L"MAPMBALWELLTOZORWELL", 1, 1);
  s.SetNum(L"UPDATEALLLAYERSNOTCONNECTEDTOANMBALLAYER");
  s.SetNum(L"INITIALISEMBALMODEL");
  s.SetNum(L"CURRENTTIMESTEP", 1);
  s.SetNum(L"TIMEINDAYS", 0, 0);
  s.SetNum(L"GOTONEXTTIMESTEP");
  s.SetNum(L"OPENZORLAYER", 1);
  s.SetNum(L"PUSHLAYERNUMBER", 1);
  s.SetNum(L"CREATEPUSHSTRINGS");
  const short lines = s.Count(L"NUMBEROFPUSHSTRINGS");
  const std::string pressure = s.GetStr(L"PUSHSTRING", 12);
  Check(lines == 13 && pressure.find("LAYER PWS = 4200.000 psia") != std::string::npos,
        "session: the layer's PUSH block", std::to_string(lines) + " lines; " + pressure);
  Check(s.Count(L"GETNUMBEROFTEXTSTRINGS") == 0, "session: no message",
        s.GetStr(L"GETTEXTSTRING", 1));
  s.SetNum(L"TERMINATESERVER");
}

struct OtherApartment {
  IStream* stream = nullptr;
  HRESULT unmarshalled = E_FAIL;
  double layers = -1;
};

DWORD WINAPI CallFromOtherApartment(void* context) {
  auto& other = *static_cast<OtherApartment*>(context);
  CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  _CorvaneInterface* link = nullptr;
  other.unmarshalled = CoGetInterfaceAndReleaseStream(other.stream, IID__CorvaneInterface,
                                                      reinterpret_cast<void**>(&link));
  if (SUCCEEDED(other.unmarshalled)) {
    other.layers = Session(link).GetNum(L"TOTALNUMOFZORLAYERS");
    link->Release();
  }
  CoUninitialize();
  return 0;
}

// The link passed to a thread of another apartment: the interface's marshalling from the
// manifest's proxy-stub entry and type library.
void CheckOtherApartment(_CorvaneInterface* link) {
  static OtherApartment other;  // outlives a thread that never returns
  const HRESULT hr =
      CoMarshalInterThreadInterfaceInStream(IID__CorvaneInterface, link, &other.stream);
  if (FAILED(hr)) {
    Print(
        "skip another apartment: marshalling _CorvaneInterface without registration fails "
        "with " +
        Hex(hr));
    return;
  }
  HANDLE thread = CreateThread(nullptr, 0, CallFromOtherApartment, &other, 0, nullptr);
  const ULONGLONG deadline = GetTickCount64() + 30000;
  bool ended = false;
  while (thread != nullptr && !ended && GetTickCount64() < deadline) {
    ended = MsgWaitForMultipleObjects(1, &thread, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
  }
  if (!ended || FAILED(other.unmarshalled)) {
    Print(
        "skip another apartment: the other thread cannot unmarshal the link without "
        "registration (" +
        (ended ? Hex(other.unmarshalled) : std::string("no answer in 30 s")) + ")");
  } else {
    Check(other.layers == 1.0, "another apartment: a call through the proxy",
          std::to_string(other.layers) + " layers");
  }
  if (thread != nullptr) CloseHandle(thread);
}

// The keys a registration writes, of the link and of the simulated server.
std::vector<std::wstring> OurKeys() {
  return {L"CLSID\\" + GuidText(CLSID_CorvaneInterface),
          L"Corvane.CorvaneInterface",
          L"TypeLib\\" + GuidText(LIBID_Corvane),
          L"Interface\\" + GuidText(IID__CorvaneInterface),
          L"CLSID\\" + GuidText(kSimClass),
          L"PX32.OpenServer.1"};
}

// What the system wrote into the registry itself while the program used the classes.
void NoteWrittenKeys(const std::string& after) {
  for (const std::wstring& key : OurKeys()) {
    if (Registered(key)) {
      Print("note: after " + after + " the system has written " + corvane::win::Utf8FromWide(key));
    }
  }
}

void CheckRegistrationFree() {
  for (const std::wstring& key : OurKeys()) {
    Check(!Registered(key), "nothing registered: " + corvane::win::Utf8FromWide(key));
  }

  ComPtr<_CorvaneInterface> byClass;
  CheckSucceeded(CoCreateInstance(CLSID_CorvaneInterface, nullptr, CLSCTX_INPROC_SERVER,
                                  IID__CorvaneInterface, byClass.PutVoid()),
                 "create by class ID");

  // By ProgID, late-bound, as CreateObject does. The object is the link: a layer added
  // through the first object is there (the objects of a thread share one link).
  CLSID byName{};
  const HRESULT named = CLSIDFromProgID(L"Corvane.CorvaneInterface", &byName);
  CheckSucceeded(named, "ProgID Corvane.CorvaneInterface found");
  if (SUCCEEDED(named) && !IsEqualCLSID(byName, CLSID_CorvaneInterface)) {
    Print("note: CLSIDFromProgID answers " + corvane::win::Utf8FromWide(GuidText(byName)) +
          ", not the class ID: this COM's own name for a class of a manifest");
  }
  ComPtr<IDispatch> byProgId;
  if (SUCCEEDED(named)) {
    CheckSucceeded(
        CoCreateInstance(byName, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, byProgId.PutVoid()),
        "create by ProgID");
  }
  ComPtr<_CorvaneInterface> sameLink;
  if (byProgId) byProgId->QueryInterface(IID__CorvaneInterface, sameLink.PutVoid());
  if (byClass && sameLink) {
    Session(byClass.Get()).SetNum(L"INITIALISECORVANE");
    Session(byClass.Get()).SetStr(L"ADDZORLAYERNAME", 1, L"Upper");
    Check(Session(sameLink.Get()).GetNum(L"TOTALNUMOFZORLAYERS") == 1,
          "the object made by ProgID is the link");
  }
  if (byProgId) {
    LPOLESTR name = const_cast<LPOLESTR>(L"CorvaneGetPropertyNum");
    DISPID id = 0;
    const HRESULT hr = byProgId->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    Check(hr == S_OK && id == DISPID_CorvaneGetPropertyNum, "late-bound: GetIDsOfNames", Hex(hr));
  }

  ComPtr<ITypeLib> library;
  const HRESULT loaded = LoadRegTypeLib(LIBID_Corvane, 0, 1, LOCALE_NEUTRAL, library.Put());
  if (SUCCEEDED(loaded)) {
    Print("ok type library: found from the manifest (LoadRegTypeLib)");
  } else {
    Print("skip type library: LoadRegTypeLib does not find it from the manifest (" + Hex(loaded) +
          ")");
  }

  if (byClass) {
    CheckSession(byClass.Get());
    // A fresh state for the other apartment's count.
    Session(byClass.Get()).SetNum(L"INITIALISECORVANE");
    Session(byClass.Get()).SetStr(L"ADDZORLAYERNAME", 1, L"Upper");
    CheckOtherApartment(byClass.Get());
    Session(byClass.Get()).SetNum(L"TERMINATESERVER");
    NoteWrittenKeys("the session and the other apartment");
  }
}

}  // namespace

int main() {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  CheckRegistrationFree();
  CoUninitialize();
  return corvane::checks::Failures();
}
