// Checks of the Windows shell through real COM, run under Wine by run-wine-tests.sh.
//   corvane-com-checks registered     Corvane.dll and CorvaneSim.dll registered (the latter
//                                     also under PX32.OpenServer.1)
//   corvane-com-checks unregistered   after regsvr32 /u of both: none of their keys is left
//   corvane-com-checks absent KEY     KEY does not exist under HKEY_CLASSES_ROOT
//   corvane-com-checks user           both DLLs registered for the current user only (the
//                                     simulated server also under PX32.OpenServer.1)
//   corvane-com-checks version DIR    the version resources of the binaries in DIR
//   corvane-com-checks out-of-memory  Corvane.dll registered: allocation failures in the link
//                                     and in the COM shell, in an address space nearly used up
//   corvane-com-checks apartments     Corvane.dll registered: the link passed to a thread of
//                                     another apartment and called through it
//   corvane-com-checks busy           no registration: the reservoir server's client against a
//                                     stand-in server that rejects calls as busy
// One line per check ("ok NAME" or "FAIL NAME: why"); the exit status is the failure count.
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oleauto.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CorvaneVersion.h"
#include "Corvane_h.h"
#include "core/RuntimeError.h"
#include "core/Text.h"
#include "tests/windows/Checks.h"
#include "win/link/BusyServer.h"
#include "win/link/ComOpenServer.h"
#include "win/link/ReplaySupport.h"
#include "win/link/SystemServices.h"
#include "win/shell/ComModule.h"
#include "win/shell/ComStrings.h"
#include "win/shell/Registration.h"

using corvane::win::GuidText;

namespace {

using corvane::checks::Check;

std::string Hex(HRESULT hr) {
  return corvane::HResultText(hr);
}

void CheckHr(HRESULT actual, HRESULT expected, const std::string& name) {
  Check(actual == expected, name, "got " + Hex(actual) + ", expected " + Hex(expected));
}

// {73CDDB72-AADD-4E3E-9BBB-B281BF818142}
constexpr CLSID kSimClass = {
    0x73cddb72, 0xaadd, 0x4e3e, {0x9b, 0xbb, 0xb2, 0x81, 0xbf, 0x81, 0x81, 0x42}};

// In this program's registry view or in the 32-bit one, where 32-bit DLLs and servers register
// (the same view for a 32-bit program).
bool KeyExists(const std::wstring& key, HKEY root = HKEY_CLASSES_ROOT) {
  for (const REGSAM view : {REGSAM{0}, REGSAM{KEY_WOW64_32KEY}}) {
    corvane::win::UniqueHkey handle;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ | view, handle.Put()) == ERROR_SUCCESS) {
      return true;
    }
  }
  return false;
}

std::wstring KeyValue(const std::wstring& key, const wchar_t* name, HKEY root = HKEY_CLASSES_ROOT) {
  wchar_t text[512] = {};
  DWORD size = sizeof(text);
  if (RegGetValueW(root, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) != ERROR_SUCCESS) {
    return L"<none>";
  }
  return text;
}

std::vector<std::wstring> OurKeys() {
  return {L"CLSID\\" + GuidText(CLSID_CorvaneInterface),
          L"Corvane.CorvaneInterface",
          L"TypeLib\\" + GuidText(LIBID_Corvane),
          L"Interface\\" + GuidText(IID__CorvaneInterface),
          L"CLSID\\" + GuidText(kSimClass),
          L"Corvane.SimulatedServer",
          L"PX32.OpenServer.1"};
}

_CorvaneInterface* NewLink() {
  CLSID clsid{};
  _CorvaneInterface* link = nullptr;
  if (FAILED(CLSIDFromProgID(L"Corvane.CorvaneInterface", &clsid))) return nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID__CorvaneInterface,
                              reinterpret_cast<void**>(&link)))) {
    return nullptr;
  }
  return link;
}

std::string Utf8(const std::wstring& text) {
  return corvane::win::Utf8FromWide(text);
}

// A link started afresh with one host layer, "Upper A" of well 1.
void StartWithOneLayer(_CorvaneInterface* link) {
  short num = 0;
  short idNum = 0;
  double value = 0;
  BSTR name = SysAllocString(L"INITIALISECORVANE");
  link->CorvaneSetPropertyNum(&num, &name, &idNum, &value);
  SysReAllocString(&name, L"ADDZORLAYERNAME");
  BSTR layer = SysAllocString(L"Upper A");
  num = 1;
  link->CorvaneSetPropertyString(&num, &name, &idNum, &layer);
  SysFreeString(layer);
  SysFreeString(name);
}

// ---------------------------------------------------------------------------------------------

void CheckRegistration() {
  const std::wstring clsidKey = L"CLSID\\" + GuidText(CLSID_CorvaneInterface);
  Check(KeyValue(clsidKey + L"\\InprocServer32", L"ThreadingModel") == L"Apartment",
        "registry: ThreadingModel Apartment");
  Check(KeyValue(clsidKey + L"\\ProgID", nullptr) == L"Corvane.CorvaneInterface",
        "registry: class names its ProgID");
  const std::wstring server = KeyValue(clsidKey + L"\\InprocServer32", nullptr);
  Check(server.size() > 11 && _wcsicmp(server.c_str() + server.size() - 11, L"Corvane.dll") == 0,
        "registry: InprocServer32 is Corvane.dll", Utf8(server));
  CLSID named{};
  Check(SUCCEEDED(CLSIDFromProgID(L"Corvane.CorvaneInterface", &named)) &&
            IsEqualCLSID(named, CLSID_CorvaneInterface),
        "registry: ProgID Corvane.CorvaneInterface names the class");
  Check(SUCCEEDED(CLSIDFromProgID(L"PX32.OpenServer.1", &named)) && IsEqualCLSID(named, kSimClass),
        "registry: PX32.OpenServer.1 names the simulated server after the explicit step");
}

void CheckTypeLibrary() {
  ITypeLib* library = nullptr;
  HRESULT hr = LoadRegTypeLib(LIBID_Corvane, CORVANE_VERSION_MAJOR, CORVANE_VERSION_MINOR,
                              LOCALE_NEUTRAL, &library);
  CheckHr(hr, S_OK, "type library: registered and loadable");
  if (FAILED(hr)) return;
  BSTR name = nullptr;
  BSTR doc = nullptr;
  library->GetDocumentation(-1, &name, &doc, nullptr, nullptr);
  Check(Utf8(name ? name : L"") == "Corvane", "type library: named Corvane");
  Check(Utf8(doc ? doc : L"") == "Link to petroleum Experts MBAl program",
        "type library: description");
  SysFreeString(name);
  SysFreeString(doc);

  ITypeInfo* coclass = nullptr;
  hr = library->GetTypeInfoOfGuid(CLSID_CorvaneInterface, &coclass);
  CheckHr(hr, S_OK, "type library: coclass CorvaneInterface");
  if (SUCCEEDED(hr)) {
    TYPEATTR* attr = nullptr;
    coclass->GetTypeAttr(&attr);
    Check((attr->wTypeFlags & TYPEFLAG_FCANCREATE) != 0, "coclass: creatable");
    coclass->ReleaseTypeAttr(attr);
    coclass->GetDocumentation(MEMBERID_NIL, &name, nullptr, nullptr, nullptr);
    Check(Utf8(name ? name : L"") == "CorvaneInterface", "coclass: named CorvaneInterface");
    SysFreeString(name);
    coclass->Release();
  }

  ITypeInfo* dispatch = nullptr;
  hr = library->GetTypeInfoOfGuid(IID__CorvaneInterface, &dispatch);
  CheckHr(hr, S_OK, "type library: _CorvaneInterface");
  if (FAILED(hr)) {
    library->Release();
    return;
  }
  TYPEATTR* attr = nullptr;
  dispatch->GetTypeAttr(&attr);
  const WORD wanted =
      TYPEFLAG_FHIDDEN | TYPEFLAG_FNONEXTENSIBLE | TYPEFLAG_FDUAL | TYPEFLAG_FDISPATCHABLE;
  Check((attr->wTypeFlags & wanted) == wanted, "interface: hidden, nonextensible, dual",
        "flags " + Hex(attr->wTypeFlags));
  dispatch->ReleaseTypeAttr(attr);

  // The function table behind the dual interface: five methods in order, all by reference.
  HREFTYPE vtableRef = 0;
  ITypeInfo* vtable = nullptr;
  if (SUCCEEDED(dispatch->GetRefTypeOfImplType(-1, &vtableRef)) &&
      SUCCEEDED(dispatch->GetRefTypeInfo(vtableRef, &vtable))) {
    struct Expected {
      const char* name;
      VARTYPE last;
    };
    const Expected methods[] = {{"CorvaneShowDialog", VT_EMPTY},
                                {"CorvaneGetPropertyNum", VT_R8},
                                {"CorvaneSetPropertyNum", VT_R8},
                                {"CorvaneGetPropertyString", VT_BSTR},
                                {"CorvaneSetPropertyString", VT_BSTR}};
    vtable->GetTypeAttr(&attr);
    Check(attr->cFuncs == 5, "interface: five methods", std::to_string(attr->cFuncs));
    const UINT count = attr->cFuncs;
    vtable->ReleaseTypeAttr(attr);
    for (UINT i = 0; i < count && i < 5; ++i) {
      FUNCDESC* func = nullptr;
      vtable->GetFuncDesc(i, &func);
      BSTR funcName = nullptr;
      vtable->GetDocumentation(func->memid, &funcName, nullptr, nullptr, nullptr);
      const std::string label =
          std::string("interface: method ") + std::to_string(i + 1) + " " + methods[i].name;
      bool ok = Utf8(funcName ? funcName : L"") == methods[i].name &&
                func->elemdescFunc.tdesc.vt == VT_HRESULT;
      const VARTYPE params[4] = {VT_I2, VT_BSTR, VT_I2, methods[i].last};
      ok = ok && func->cParams == (i == 0 ? 0 : 4);
      for (SHORT p = 0; ok && p < func->cParams; ++p) {
        const ELEMDESC& param = func->lprgelemdescParam[p];
        ok = param.tdesc.vt == VT_PTR && param.tdesc.lptdesc->vt == params[p] &&
             (param.paramdesc.wParamFlags & (PARAMFLAG_FIN | PARAMFLAG_FOUT)) ==
                 (PARAMFLAG_FIN | PARAMFLAG_FOUT);
      }
      Check(ok, label);
      SysFreeString(funcName);
      vtable->ReleaseFuncDesc(func);
    }
    vtable->Release();
  } else {
    Check(false, "interface: function table");
  }
  dispatch->Release();
  library->Release();
}

// ---------------------------------------------------------------------------------------------

void CheckInterfaceCalls() {
  _CorvaneInterface* link = NewLink();
  Check(link != nullptr, "create Corvane.CorvaneInterface by ProgID");
  if (link == nullptr) return;
  short num = 0;
  short idNum = 0;
  double number = 0;
  BSTR id = SysAllocString(L"ABORTLEVEL");
  BSTR text = SysAllocString(L"");

  struct NullCase {
    const char* name;
    std::function<HRESULT()> call;
  };
  const NullCase nulls[] = {
      {"GetPropertyNum Num",
       [&] { return link->CorvaneGetPropertyNum(nullptr, &id, &idNum, &number); }},
      {"GetPropertyNum IDString",
       [&] { return link->CorvaneGetPropertyNum(&num, nullptr, &idNum, &number); }},
      {"SetPropertyNum IDNum",
       [&] { return link->CorvaneSetPropertyNum(&num, &id, nullptr, &number); }},
      {"SetPropertyNum Value",
       [&] { return link->CorvaneSetPropertyNum(&num, &id, &idNum, nullptr); }},
      {"GetPropertyString Result",
       [&] { return link->CorvaneGetPropertyString(&num, &id, &idNum, nullptr); }},
      {"SetPropertyString Num",
       [&] { return link->CorvaneSetPropertyString(nullptr, &id, &idNum, &text); }},
  };
  for (const NullCase& c : nulls)
    CheckHr(c.call(), E_POINTER, std::string("null pointer: ") + c.name);

  // A name that matches no row changes nothing and succeeds, whatever IDNum holds.
  SysReAllocString(&id, L"abortlevel");
  num = 5;
  idNum = -7;
  number = 7.5;
  CheckHr(link->CorvaneGetPropertyNum(&num, &id, &idNum, &number), S_OK, "unknown name: success");
  Check(num == 5 && idNum == -7 && number == 7.5, "unknown name: arguments unchanged");

  // A run-time error comes back as its HRESULT, with an error object.
  SysReAllocString(&id, L"WELLSTATICPRESSURE");
  num = 1;
  CheckHr(link->CorvaneGetPropertyNum(&num, &id, &idNum, &number), static_cast<HRESULT>(0x800A0009),
          "subscript out of range before storage exists");
  IErrorInfo* error = nullptr;
  BSTR description = nullptr;
  if (GetErrorInfo(0, &error) == S_OK) {
    error->GetDescription(&description);
    error->Release();
  }
  Check(Utf8(description ? description : L"") == "Subscript out of range",
        "error object describes the failure");
  SysFreeString(description);

  // Strings: a null BSTR reads as empty; UTF-16 survives the trip through the link's UTF-8,
  // lone surrogates and embedded NULs included.
  SysReAllocString(&id, L"MBALMODELNAME");
  const wchar_t odd[] = {L'M', 0x00E9, 0xD834, 0xDD1E, L' ', 0xD800, L'x', 0, L'y', 0xDFFF};
  BSTR sent = SysAllocStringLen(odd, 10);
  HRESULT hr = link->CorvaneSetPropertyString(&num, &id, &idNum, &sent);
  SysFreeString(sent);
  BSTR back = nullptr;
  hr = SUCCEEDED(hr) ? link->CorvaneGetPropertyString(&num, &id, &idNum, &back) : hr;
  Check(SUCCEEDED(hr) && back != nullptr && SysStringLen(back) == 10 &&
            std::memcmp(back, odd, sizeof(odd)) == 0,
        "string round trip without loss", Hex(hr));

  // Texts of every length around the eight code units the link converts and compares at a
  // time, ASCII or not at the start, inside and at the end: each comes back as it went in, a
  // caller's string that already holds it is kept, and one that differs anywhere (also by a
  // code unit of the Latin-1 range that equals a byte of the text's UTF-8) is replaced.
  struct StringCase {
    std::wstring text;
    std::wstring held;  // what the caller's string holds before the get
  };
  std::vector<StringCase> stringCases;
  for (std::size_t length = 0; length <= 20; ++length) {
    std::wstring ascii;
    for (std::size_t i = 0; i < length; ++i) ascii += static_cast<wchar_t>(L'A' + i);
    stringCases.push_back({ascii, ascii});
    for (std::size_t at = 0; at < length; ++at) {
      std::wstring differs = ascii;
      differs[at] = L'z';
      stringCases.push_back({ascii, differs});
      std::wstring wide = ascii;
      wide[at] = 0x00E9;
      stringCases.push_back({wide, wide});
      stringCases.push_back({wide, ascii});
      // é is C3 A9 in UTF-8: a caller's string of those two code units is another text.
      std::wstring bytes = ascii.substr(0, at) + L"\u00C3\u00A9" + ascii.substr(at + 1);
      stringCases.push_back({wide, bytes});
    }
  }
  int stringFaults = 0;
  std::string firstFault;
  for (const StringCase& c : stringCases) {
    BSTR value = SysAllocStringLen(c.text.data(), static_cast<UINT>(c.text.size()));
    BSTR caller = SysAllocStringLen(c.held.data(), static_cast<UINT>(c.held.size()));
    const BSTR before = caller;
    hr = link->CorvaneSetPropertyString(&num, &id, &idNum, &value);
    if (SUCCEEDED(hr)) hr = link->CorvaneGetPropertyString(&num, &id, &idNum, &caller);
    const bool same = std::wstring(caller, SysStringLen(caller)) == c.text;
    const bool kept = caller == before;
    if (FAILED(hr) || !same || kept != (c.held == c.text)) {
      if (stringFaults++ == 0) firstFault = Utf8(c.text) + " into " + Utf8(c.held);
    }
    SysFreeString(value);
    SysFreeString(caller);
  }
  Check(stringFaults == 0,
        "texts of 0 to 20 code units: set, got, kept when the caller's string holds them",
        std::to_string(stringFaults) + " of " + std::to_string(stringCases.size()) +
            " wrong, first " + firstFault);

  BSTR none = nullptr;
  hr = link->CorvaneSetPropertyString(&num, &id, &idNum, &none);
  BSTR empty = SysAllocString(L"not replaced");
  if (SUCCEEDED(hr)) hr = link->CorvaneGetPropertyString(&num, &id, &idNum, &empty);
  Check(SUCCEEDED(hr) && SysStringLen(empty) == 0, "null BSTR value reads as empty", Hex(hr));
  SysFreeString(empty);
  BSTR nullName = nullptr;
  number = 3.25;
  CheckHr(link->CorvaneGetPropertyNum(&num, &nullName, &idNum, &number), S_OK,
          "null BSTR name: no row, success");

  // All objects on a thread share its link.
  _CorvaneInterface* other = NewLink();
  BSTR shared = SysAllocString(L"shared.mbi");
  link->CorvaneSetPropertyString(&num, &id, &idNum, &shared);
  BSTR seen = nullptr;
  if (other != nullptr) other->CorvaneGetPropertyString(&num, &id, &idNum, &seen);
  Check(seen != nullptr && Utf8(seen) == "shared.mbi", "two objects share the thread's link");
  SysFreeString(shared);
  SysFreeString(seen);
  SysFreeString(back);
  if (other != nullptr) other->Release();
  SysFreeString(id);
  SysFreeString(text);
  link->Release();
}

// ---------------------------------------------------------------------------------------------

VARIANT RefVariant(VARIANT* inner) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BYREF | VT_VARIANT;
  v.pvarVal = inner;
  return v;
}

void CheckLateBound() {
  IDispatch* link = nullptr;
  _CorvaneInterface* early = NewLink();
  if (early == nullptr) return;
  early->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&link));

  struct NameCase {
    const wchar_t* name;
    DISPID id;
  };
  const NameCase names[] = {{L"CorvaneShowDialog", 0x60030000},
                            {L"corvanegetpropertynum", 0x60030001},
                            {L"CorvaneSetPropertyNum", 0x60030002},
                            {L"CORVANEGETPROPERTYSTRING", 0x60030003},
                            {L"CorvaneSetPropertyString", 0x60030004}};
  for (const NameCase& c : names) {
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(c.name);
    const HRESULT hr = link->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    Check(SUCCEEDED(hr) && id == c.id, "GetIDsOfNames " + Utf8(c.name));
  }

  // Named arguments go by the parameters' names; a name the method lacks is unknown.
  struct NamedCase {
    std::vector<const wchar_t*> names;
    HRESULT expected;
    std::vector<DISPID> ids;
  };
  const NamedCase namedCases[] = {
      {{L"CorvaneGetPropertyNum", L"Result", L"idnum"}, S_OK, {0x60030001, 3, 2}},
      {{L"CorvaneSetPropertyString", L"Value", L"NUM"}, S_OK, {0x60030004, 3, 0}},
      {{L"CorvaneSetPropertyNum", L"Result"}, DISP_E_UNKNOWNNAME, {0x60030002, DISPID_UNKNOWN}},
      {{L"CorvaneGetPropertyNumber"}, DISP_E_UNKNOWNNAME, {DISPID_UNKNOWN}},
  };
  for (const NamedCase& c : namedCases) {
    std::vector<LPOLESTR> names;
    for (const wchar_t* name : c.names) names.push_back(const_cast<LPOLESTR>(name));
    std::vector<DISPID> ids(names.size(), 12345);
    const HRESULT hr = link->GetIDsOfNames(IID_NULL, names.data(), static_cast<UINT>(names.size()),
                                           LOCALE_USER_DEFAULT, ids.data());
    Check(hr == c.expected && ids == c.ids,
          "GetIDsOfNames with parameter names: " + Utf8(c.names[0]), Hex(hr));
  }

  // An output goes back in the form the caller's variable has: a typed reference of another
  // type in its own type, a variant of another type as the method's type.
  {
    short level = 3;
    short zero = 0;
    double none = 0;
    BSTR abort = SysAllocString(L"ABORTLEVEL");
    early->CorvaneSetPropertyNum(&level, &abort, &zero, &none);
    LONG wide = 0;
    short narrow = 0;
    VARIANT asDouble, asShort, name;
    for (VARIANT* v : {&asDouble, &asShort, &name}) VariantInit(v);
    asDouble.vt = VT_R8, asDouble.dblVal = 0.5;
    asShort.vt = VT_I2, asShort.iVal = 0;
    name.vt = VT_BSTR, name.bstrVal = SysAllocString(L"ABORTLEVEL");
    struct FormCase {
      const char* form;
      VARIANT num;
      std::function<bool()> written;
    };
    VARIANT typedWide, typedNarrow;
    VariantInit(&typedWide);
    VariantInit(&typedNarrow);
    typedWide.vt = VT_BYREF | VT_I4, typedWide.plVal = &wide;
    typedNarrow.vt = VT_BYREF | VT_I2, typedNarrow.piVal = &narrow;
    const FormCase forms[] = {
        {"VT_BYREF|VT_I4", typedWide, [&] { return wide == 3; }},
        {"VT_BYREF|VT_I2", typedNarrow, [&] { return narrow == 3; }},
        {"variant holding a double", RefVariant(&asDouble),
         [&] { return asDouble.vt == VT_I2 && asDouble.iVal == 3; }},
        {"variant holding a short", RefVariant(&asShort),
         [&] { return asShort.vt == VT_I2 && asShort.iVal == 3; }},
    };
    for (const FormCase& c : forms) {
      double result = 0;
      VARIANT args[4];
      for (VARIANT& v : args) VariantInit(&v);
      args[3] = c.num;
      args[2] = RefVariant(&name);
      args[1].vt = VT_I2, args[1].iVal = 0;
      args[0].vt = VT_BYREF | VT_R8, args[0].pdblVal = &result;
      DISPPARAMS formParams{args, nullptr, 4, 0};
      const HRESULT hr = link->Invoke(0x60030001, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                                      &formParams, nullptr, nullptr, nullptr);
      Check(
          SUCCEEDED(hr) && c.written() && name.vt == VT_BSTR && Utf8(name.bstrVal) == "ABORTLEVEL",
          std::string("Invoke writes Num back into a ") + c.form, Hex(hr));
    }
    VariantClear(&name);
    SysFreeString(abort);
  }

  // The script host's way: every variable a reference to a variant.
  VARIANT num, id, idNum, result;
  for (VARIANT* v : {&num, &id, &idNum, &result}) VariantInit(v);
  id.vt = VT_BSTR;
  id.bstrVal = SysAllocString(L"MBALMODELNAME");
  result.vt = VT_BSTR;
  result.bstrVal = SysAllocString(L"late.mbi");
  VARIANT args[4] = {RefVariant(&result), RefVariant(&idNum), RefVariant(&id), RefVariant(&num)};
  DISPPARAMS params{args, nullptr, 4, 0};
  EXCEPINFO exception{};
  UINT argErr = 0;
  HRESULT hr = link->Invoke(0x60030004, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                            nullptr, &exception, &argErr);
  CheckHr(hr, S_OK, "Invoke with VT_BYREF|VT_VARIANT arguments");
  VariantClear(&result);  // Empty: the get must fill it
  hr = link->Invoke(0x60030003, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                    &exception, &argErr);
  Check(SUCCEEDED(hr) && result.vt == VT_BSTR && Utf8(result.bstrVal) == "late.mbi" &&
            num.vt == VT_I2 && idNum.vt == VT_I2,
        "Invoke writes outputs back into referenced variants", Hex(hr));

  // Typed references (as compiled clients pass) are written in their own type.
  short typedNum = 1;
  short typedIdNum = 4;
  double typedResult = 2.5;
  BSTR typedId = SysAllocString(L"WELLSTATICPRESSURE");
  VARIANT typed[4];
  for (VARIANT& v : typed) VariantInit(&v);
  typed[3].vt = VT_BYREF | VT_I2, typed[3].piVal = &typedNum;
  typed[2].vt = VT_BYREF | VT_BSTR, typed[2].pbstrVal = &typedId;
  typed[1].vt = VT_BYREF | VT_I2, typed[1].piVal = &typedIdNum;
  typed[0].vt = VT_BYREF | VT_R8, typed[0].pdblVal = &typedResult;
  DISPPARAMS typedParams{typed, nullptr, 4, 0};
  hr = link->Invoke(0x60030001, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &typedParams,
                    nullptr, &exception, &argErr);
  Check(hr == DISP_E_EXCEPTION && exception.scode == static_cast<SCODE>(0x800A0009),
        "Invoke: a run-time error arrives as DISP_E_EXCEPTION with its code",
        Hex(hr) + " " + Hex(exception.scode));
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  Check(typedIdNum == 4 && typedResult == 2.5 && Utf8(typedId) == "WELLSTATICPRESSURE",
        "Invoke: typed references keep what the call did not change");
  SysFreeString(typedId);

  // Literals by value, a named argument, and the calls that never reach the link.
  VARIANT literal[4];
  for (VARIANT& v : literal) VariantInit(&v);
  literal[3].vt = VT_I4, literal[3].lVal = 0;
  literal[2].vt = VT_BSTR, literal[2].bstrVal = SysAllocString(L"NOSUCHROW");
  literal[1].vt = VT_I2, literal[1].iVal = 0;
  literal[0].vt = VT_R8, literal[0].dblVal = 1.0;
  DISPPARAMS literalParams{literal, nullptr, 4, 0};
  CheckHr(link->Invoke(0x60030002, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &literalParams,
                       nullptr, &exception, &argErr),
          S_OK, "Invoke with literals by value");
  DISPID valueName = 3;
  DISPPARAMS named{literal, &valueName, 4, 1};
  CheckHr(link->Invoke(0x60030002, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &named, nullptr,
                       &exception, &argErr),
          S_OK, "Invoke with a named argument");
  DISPPARAMS three{literal + 1, nullptr, 3, 0};
  CheckHr(link->Invoke(0x60030002, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &three, nullptr,
                       &exception, &argErr),
          DISP_E_BADPARAMCOUNT, "Invoke with three arguments");
  VARIANT word;
  VariantInit(&word);
  word.vt = VT_BSTR;
  word.bstrVal = SysAllocString(L"twelve");
  literal[3] = RefVariant(&word);
  argErr = 99;
  hr = link->Invoke(0x60030002, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &literalParams,
                    nullptr, &exception, &argErr);
  Check(hr == DISP_E_TYPEMISMATCH && argErr == 3, "Invoke: a Num that is no number",
        Hex(hr) + " argErr " + std::to_string(argErr));
  VariantClear(&word);
  VariantClear(&literal[2]);
  for (VARIANT* v : {&num, &id, &idNum, &result}) VariantClear(v);
  link->Release();
  early->Release();
}

// ---------------------------------------------------------------------------------------------

// Odd arguments through Invoke: every VARIANT type by value, as a typed reference and inside a
// referenced variant, in turn in each parameter of the four property methods. An argument
// is read where Automation converts it (else DISP_E_TYPEMISMATCH naming it); an output goes
// back converted as VariantChangeType converts it (else DISP_E_TYPEMISMATCH naming it): a call
// never answers S_OK with an output left unwritten. A reference to a reference to a variant is
// followed no further than Automation follows it: DISP_E_BADVARTYPE naming it.

constexpr VARTYPE kVariantTypes[] = {
    VT_EMPTY, VT_NULL,     VT_I2,    VT_I4,   VT_R4,      VT_R8,      VT_CY, VT_DATE,
    VT_BSTR,  VT_DISPATCH, VT_ERROR, VT_BOOL, VT_UNKNOWN, VT_DECIMAL, VT_I1, VT_UI1,
    VT_UI2,   VT_UI4,      VT_I8,    VT_UI8,  VT_INT,     VT_UINT};

// A variant of type `type` holding `from` as Automation converts it (else `fallback`'s
// conversion, else the type's empty value).
void OfType(VARIANT& out, VARTYPE type, const VARIANT& from, const VARIANT& fallback) {
  VariantInit(&out);
  for (const VARIANT* source : {&from, &fallback}) {
    if (SUCCEEDED(VariantChangeTypeEx(&out, const_cast<VARIANT*>(source), LOCALE_USER_DEFAULT, 0,
                                      type))) {
      return;
    }
  }
  std::memset(&out, 0, sizeof(out));
  out.vt = type;
}

// Two variants of one type with one value, compared in their texts (which every type but an
// error code has; VarCmp does not know them all).
bool SameValue(const VARIANT& a, const VARIANT& b) {
  if (a.vt != b.vt) return false;
  if (a.vt == VT_ERROR) return a.scode == b.scode;
  VARIANT texts[2];
  bool same = true;
  for (int i = 0; i < 2; ++i) {
    VariantInit(&texts[i]);
    same = SUCCEEDED(VariantChangeTypeEx(&texts[i], const_cast<VARIANT*>(i == 0 ? &a : &b),
                                         LOCALE_USER_DEFAULT, 0, VT_BSTR)) &&
           same;
  }
  same = same && Utf8(texts[0].bstrVal) == Utf8(texts[1].bstrVal);
  for (VARIANT& text : texts) VariantClear(&text);
  return same;
}

// The place a typed reference of that type points to inside `held`.
void* PlaceIn(VARIANT& held, VARTYPE type) {
  if (type == VT_DECIMAL) return &held.decVal;
  return &held.llVal;
}

struct PropertyCall {
  const char* what;
  DISPID id;
  const wchar_t* name;
  bool textDatum;    // the fourth parameter a text (else a double)
  int answer;        // the parameter the link answers in (-1: none, every output as it came)
  VARIANT answered;  // what it answers
};

// The arguments a property call gets when nothing is odd, position 0 (Num) first.
void NaturalArguments(const PropertyCall& call, VARIANT (&natural)[4]) {
  for (VARIANT& v : natural) VariantInit(&v);
  natural[0].vt = VT_I2, natural[0].iVal = 0;
  natural[1].vt = VT_BSTR, natural[1].bstrVal = SysAllocString(call.name);
  natural[2].vt = VT_I2, natural[2].iVal = 2;
  if (call.textDatum) {
    natural[3].vt = VT_BSTR, natural[3].bstrVal = SysAllocString(L"late.mbi");
  } else {
    natural[3].vt = VT_R8, natural[3].dblVal = 7;
  }
}

// One call with the argument at `position` of type `type` in the form `form` (0 by value, 1 a
// typed reference, 2 a reference to a variant); "" when the link answered as it should, else
// why not.
std::string OddCall(IDispatch* late, const PropertyCall& call, UINT position, VARTYPE type,
                    int form) {
  const VARTYPE linkTypes[4] = {VT_I2, VT_BSTR, VT_I2,
                                static_cast<VARTYPE>(call.textDatum ? VT_BSTR : VT_R8)};
  VARIANT natural[4];
  NaturalArguments(call, natural);
  VARIANT one;
  VariantInit(&one);
  one.vt = VT_I2, one.iVal = 1;
  VARIANT held;
  OfType(held, type, natural[position], one);
  // What the link reads, and what it gives back.
  VARIANT read, back, expected;
  for (VARIANT* v : {&read, &back, &expected}) VariantInit(v);
  const bool readable =
      SUCCEEDED(VariantChangeTypeEx(&read, &held, LOCALE_USER_DEFAULT, 0, linkTypes[position]));
  VariantCopy(&back, const_cast<VARIANT*>(static_cast<int>(position) == call.answer ? &call.answered
                                                                                    : &read));
  const bool convertible =
      SUCCEEDED(VariantChangeTypeEx(&expected, &back, LOCALE_USER_DEFAULT, 0, type));

  // Invoke's arguments, last first; the others as a compiled client passes them.
  VARIANT args[4];
  short nums[2] = {natural[0].iVal, natural[2].iVal};
  BSTR texts[2] = {SysAllocString(natural[1].bstrVal),
                   natural[3].vt == VT_BSTR ? SysAllocString(natural[3].bstrVal) : nullptr};
  double datum = natural[3].vt == VT_R8 ? natural[3].dblVal : 0;
  for (UINT p = 0; p < 4; ++p) {
    VARIANT& arg = args[3 - p];
    VariantInit(&arg);
    if (p == 0 || p == 2) arg.vt = VT_BYREF | VT_I2, arg.piVal = &nums[p / 2];
    if (p == 1) arg.vt = VT_BYREF | VT_BSTR, arg.pbstrVal = &texts[0];
    if (p == 3 && call.textDatum) arg.vt = VT_BYREF | VT_BSTR, arg.pbstrVal = &texts[1];
    if (p == 3 && !call.textDatum) arg.vt = VT_BYREF | VT_R8, arg.pdblVal = &datum;
  }
  VARIANT& odd = args[3 - position];
  if (form == 0) {
    odd = held;
  } else if (form == 1) {
    odd.vt = VT_BYREF | type;
    odd.byref = PlaceIn(held, type);
  } else {
    odd = RefVariant(&held);
  }
  DISPPARAMS params{args, nullptr, 4, 0};
  EXCEPINFO exception{};
  UINT argErr = 99;
  const HRESULT hr = late->Invoke(call.id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params,
                                  nullptr, &exception, &argErr);
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  const UINT index = 3 - position;

  // VT_EMPTY and VT_NULL name no variable a reference could point to.
  const bool variable = type != VT_EMPTY && type != VT_NULL;
  std::string wrong;
  if (!readable || (form == 1 && (!convertible || !variable))) {
    if (hr != DISP_E_TYPEMISMATCH || argErr != index) {
      wrong = (readable ? "an output that cannot go back: " : "an argument that cannot be read: ") +
              Hex(hr) + " argErr " + std::to_string(argErr);
    }
  } else if (hr != S_OK) {
    wrong = "answers " + Hex(hr);
  } else if (form == 1) {
    VARIANT ref, now;
    VariantInit(&ref);
    VariantInit(&now);
    ref.vt = VT_BYREF | type;
    ref.byref = PlaceIn(held, type);
    if (FAILED(VariantCopyInd(&now, &ref)) || !SameValue(now, expected)) {
      wrong = "S_OK, and the variable does not hold the output";
    }
    VariantClear(&now);
  } else if (form == 2 && !SameValue(held, back)) {
    wrong = "S_OK, and the referenced variant does not hold the output in the method's type";
  }
  if (form == 0) VariantInit(&odd);  // held owns the value
  for (VARIANT* v : {&held, &read, &back, &expected}) VariantClear(v);
  for (VARIANT& v : natural) VariantClear(&v);
  for (BSTR text : texts) SysFreeString(text);
  return wrong;
}

const char* TypeName(VARTYPE type) {
  switch (type) {
    case VT_EMPTY:
      return "EMPTY";
    case VT_NULL:
      return "NULL";
    case VT_I2:
      return "I2";
    case VT_I4:
      return "I4";
    case VT_R4:
      return "R4";
    case VT_R8:
      return "R8";
    case VT_CY:
      return "CY";
    case VT_DATE:
      return "DATE";
    case VT_BSTR:
      return "BSTR";
    case VT_DISPATCH:
      return "DISPATCH";
    case VT_ERROR:
      return "ERROR";
    case VT_BOOL:
      return "BOOL";
    case VT_UNKNOWN:
      return "UNKNOWN";
    case VT_DECIMAL:
      return "DECIMAL";
    case VT_I1:
      return "I1";
    case VT_UI1:
      return "UI1";
    case VT_UI2:
      return "UI2";
    case VT_UI4:
      return "UI4";
    case VT_I8:
      return "I8";
    case VT_UI8:
      return "UI8";
    case VT_INT:
      return "INT";
    default:
      return "UINT";
  }
}

// Each parameter given as a reference to a variant that refers to itself, and as a chain of two
// references to variants: DISP_E_BADVARTYPE naming it, at once. A call that does not return
// within 5 s ends the program (it would never return).
void CheckNestedReferences(IDispatch* late, const PropertyCall& call) {
  std::string wrong;
  for (UINT position = 0; position < 4; ++position) {
    for (const bool self : {true, false}) {
      VARIANT natural[4];
      NaturalArguments(call, natural);
      VARIANT args[4];
      for (UINT p = 0; p < 4; ++p) args[3 - p] = natural[p];
      VARIANT inner = natural[position];
      VARIANT middle = RefVariant(&inner);
      VARIANT& odd = args[3 - position];
      if (self) {
        odd.vt = VT_BYREF | VT_VARIANT;
        odd.pvarVal = &odd;
      } else {
        odd = RefVariant(&middle);
      }
      DISPPARAMS params{args, nullptr, 4, 0};
      UINT argErr = 99;
      HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
      HRESULT hr = S_OK;
      std::thread caller([&] {
        hr = late->Invoke(call.id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr,
                          nullptr, &argErr);
        SetEvent(done);
      });
      if (WaitForSingleObject(done, 5000) != WAIT_OBJECT_0) {
        Check(false, std::string("Invoke ") + call.what + ": nested references",
              "no answer within 5 s, parameter " + std::to_string(position));
        std::fflush(stdout);
        TerminateProcess(GetCurrentProcess(), static_cast<UINT>(corvane::checks::Failures()));
      }
      caller.join();
      CloseHandle(done);
      if (hr != DISP_E_BADVARTYPE || argErr != 3 - position) {
        wrong += " parameter " + std::to_string(position) + (self ? " itself: " : " two deep: ") +
                 Hex(hr) + " argErr " + std::to_string(argErr) + ";";
      }
      for (VARIANT& v : natural) VariantClear(&v);
    }
  }
  Check(wrong.empty(),
        std::string("Invoke ") + call.what +
            ": a reference to a reference to a variant is DISP_E_BADVARTYPE",
        wrong);
}

void CheckOddVariants() {
  _CorvaneInterface* early = NewLink();
  if (early == nullptr) return;
  IDispatch* late = nullptr;
  early->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&late));
  StartWithOneLayer(early);
  short level = 3, zero = 0;
  double none = 0;
  BSTR abort = SysAllocString(L"ABORTLEVEL");
  early->CorvaneSetPropertyNum(&level, &abort, &zero, &none);
  SysFreeString(abort);

  VARIANT three, nought, name, number;
  for (VARIANT* v : {&three, &nought, &name, &number}) VariantInit(v);
  three.vt = VT_I2, three.iVal = 3;
  nought.vt = VT_R8, nought.dblVal = 0;
  name.vt = VT_BSTR, name.bstrVal = SysAllocString(L"late.mbi");
  number.vt = VT_BSTR, number.bstrVal = SysAllocString(L"12");
  VARIANT none2;
  VariantInit(&none2);
  const PropertyCall calls[] = {
      {"CorvaneGetPropertyNum ABORTLEVEL", DISPID_CorvaneGetPropertyNum, L"ABORTLEVEL", false, 0,
       three},
      {"CorvaneGetPropertyNum WELLSTATICPRESSURE", DISPID_CorvaneGetPropertyNum,
       L"WELLSTATICPRESSURE", false, 3, nought},
      {"CorvaneSetPropertyNum ABORTLEVEL", DISPID_CorvaneSetPropertyNum, L"ABORTLEVEL", false, -1,
       none2},
      {"CorvaneGetPropertyString of a name", DISPID_CorvaneGetPropertyString, L"MBALMODELNAME",
       true, 3, name},
      {"CorvaneGetPropertyString of a number", DISPID_CorvaneGetPropertyString,
       L"MBALRESULTSFILENAME", true, 3, number},
      {"CorvaneSetPropertyString", DISPID_CorvaneSetPropertyString, L"PREDICTIONSTARTDATE", true,
       -1, none2},
  };
  // The texts the two string getters answer.
  for (const auto& [row, text] :
       {std::pair{L"MBALMODELNAME", L"late.mbi"}, std::pair{L"MBALRESULTSFILENAME", L"12"}}) {
    short num = 0, idNum = 0;
    BSTR id = SysAllocString(row);
    BSTR value = SysAllocString(text);
    early->CorvaneSetPropertyString(&num, &id, &idNum, &value);
    SysFreeString(id);
    SysFreeString(value);
  }
  const char* const forms[] = {"by value", "by reference", "in a referenced variant"};
  const char* const params[] = {"Num", "IDString", "IDNum", "the fourth parameter"};
  for (const PropertyCall& call : calls) {
    for (UINT position = 0; position < 4; ++position) {
      for (int form = 0; form < 3; ++form) {
        std::string wrong;
        for (VARTYPE type : kVariantTypes) {
          const std::string why = OddCall(late, call, position, type, form);
          if (!why.empty()) wrong += std::string(" ") + TypeName(type) + ": " + why + ";";
        }
        Check(wrong.empty(),
              std::string("Invoke ") + call.what + ": every type " + forms[form] + " as " +
                  params[position],
              wrong);
      }
    }
  }
  for (const PropertyCall& call : calls) CheckNestedReferences(late, call);
  for (VARIANT* v : {&name, &number}) VariantClear(v);
  late->Release();
  early->Release();
}

// ---------------------------------------------------------------------------------------------

// The bytes in use in every heap of the process (the C++ run time's included): what a leaked
// object would stay in.
SIZE_T BusyHeapBytes() {
  std::vector<HANDLE> heaps(GetProcessHeaps(0, nullptr) + 16);
  heaps.resize(GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data()));
  SIZE_T busy = 0;
  for (HANDLE heap : heaps) {
    if (!HeapLock(heap)) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry)) {
      if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) busy += entry.cbData;
    }
    HeapUnlock(heap);
  }
  return busy;
}

void CheckObjectLifetime() {
  using CanUnload = HRESULT(STDAPICALLTYPE*)();
  _CorvaneInterface* first = NewLink();  // loads the DLL
  HMODULE module = GetModuleHandleW(L"Corvane.dll");
  auto canUnload = module ? reinterpret_cast<CanUnload>(
                                reinterpret_cast<void*>(GetProcAddress(module, "DllCanUnloadNow")))
                          : nullptr;
  Check(first != nullptr && canUnload != nullptr, "Corvane.dll loaded in process");
  if (first == nullptr || canUnload == nullptr) return;
  CheckHr(canUnload(), S_FALSE, "DllCanUnloadNow while an object lives");
  first->Release();
  CheckHr(canUnload(), S_OK, "DllCanUnloadNow after the last object");

  IClassFactory* factory = nullptr;
  CoGetClassObject(CLSID_CorvaneInterface, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                   reinterpret_cast<void**>(&factory));
  if (factory != nullptr) {
    factory->LockServer(TRUE);
    CheckHr(canUnload(), S_FALSE, "DllCanUnloadNow while the server is locked");
    factory->LockServer(FALSE);
    IUnknown* outer = reinterpret_cast<IUnknown*>(factory);
    void* object = nullptr;
    CheckHr(factory->CreateInstance(outer, IID_IUnknown, &object), CLASS_E_NOAGGREGATION,
            "class factory refuses aggregation");
    factory->Release();
  }

  // Objects through CoCreateInstance, and (faster, as Wine looks the class up in the registry
  // on every CoCreateInstance) straight from the class object.
  IClassFactory* classObject = nullptr;
  CoGetClassObject(CLSID_CorvaneInterface, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                   reinterpret_cast<void**>(&classObject));
  const auto createAndRelease = [&](int count, bool direct) {
    int failed = 0;
    for (int i = 0; i < count; ++i) {
      _CorvaneInterface* link = nullptr;
      if (direct) {
        classObject->CreateInstance(nullptr, IID__CorvaneInterface,
                                    reinterpret_cast<void**>(&link));
      } else {
        CoCreateInstance(CLSID_CorvaneInterface, nullptr, CLSCTX_INPROC_SERVER,
                         IID__CorvaneInterface, reinterpret_cast<void**>(&link));
      }
      if (link == nullptr) {
        ++failed;
        continue;
      }
      link->Release();
    }
    return failed;
  };
  Check(classObject != nullptr, "class object of CorvaneInterface");
  if (classObject == nullptr) return;
  struct Round {
    int count;
    bool direct;
    const char* how;
  };
  for (const Round& round :
       {Round{1000, false, "by CoCreateInstance"}, Round{10000, true, "from the class object"}}) {
    createAndRelease(round.count / 10, round.direct);  // the heap settles
    const SIZE_T before = BusyHeapBytes();
    const int failed = createAndRelease(round.count, round.direct);
    const SIZE_T after = BusyHeapBytes();
    const std::string label = std::to_string(round.count) + " objects " + round.how;
    Check(failed == 0, label + ": created and released", std::to_string(failed) + " failed");
    const long growth = static_cast<long>(after) - static_cast<long>(before);
    // A leaked object would stay with more than 4 bytes; a little noise is allowed.
    const long allowed = std::max<long>(4 * 1024, 4L * round.count);
    Check(growth < allowed, label + ": no growth in process memory",
          std::to_string(growth) + " bytes");
  }
  classObject->Release();
  CheckHr(canUnload(), S_OK, "DllCanUnloadNow after 11000 objects");
  CoFreeUnusedLibraries();
}

// ---------------------------------------------------------------------------------------------

// DllInstall of the loaded CorvaneSim.dll; null when it is not loaded or has none.
using Install = HRESULT(STDAPICALLTYPE*)(BOOL, LPCWSTR);
Install SimulatedServerInstall() {
  HMODULE module = GetModuleHandleW(L"CorvaneSim.dll");
  return module ? reinterpret_cast<Install>(
                      reinterpret_cast<void*>(GetProcAddress(module, "DllInstall")))
                : nullptr;
}

void CheckSimulatedServer() {
  CLSID clsid{};
  IDispatch* server = nullptr;
  HRESULT hr = CLSIDFromProgID(L"Corvane.SimulatedServer", &clsid);
  if (SUCCEEDED(hr)) {
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, IID_IDispatch,
                          reinterpret_cast<void**>(&server));
  }
  CheckHr(hr, S_OK, "create Corvane.SimulatedServer");
  if (server == nullptr) return;
  for (const wchar_t* name :
       {L"DoCommand", L"setvalue", L"GetValue", L"GetLastError", L"GetErrorDescription"}) {
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR text = const_cast<LPOLESTR>(name);
    Check(SUCCEEDED(server->GetIDsOfNames(IID_NULL, &text, 1, LOCALE_USER_DEFAULT, &id)),
          "simulated server knows " + Utf8(name));
  }
  DISPID id = 0;
  LPOLESTR text = const_cast<LPOLESTR>(L"GetLastError");
  server->GetIDsOfNames(IID_NULL, &text, 1, LOCALE_USER_DEFAULT, &id);
  BSTR app = SysAllocString(L"MBAL");
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BYREF | VT_BSTR;
  arg.pbstrVal = &app;
  DISPPARAMS params{&arg, nullptr, 1, 0};
  VARIANT result;
  VariantInit(&result);
  hr = server->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                      &params, &result, nullptr, nullptr);
  Check(SUCCEEDED(hr) && result.vt == VT_I4, "simulated server answers GetLastError with a code",
        Hex(hr));
  SysFreeString(app);
  server->Release();

  // The explicit step never takes the name from another server.
  const auto install = SimulatedServerInstall();
  Check(install != nullptr, "CorvaneSim.dll exports DllInstall");
  if (install == nullptr) return;
  const CLSID otherServer = {0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 5, 5, 5, 5}};
  const corvane::win::ClassesRoot machine(corvane::win::RegistryScope::Machine);
  corvane::win::WriteProgId(machine, L"PX32.OpenServer.1", L"another server", otherServer);
  Check(FAILED(install(TRUE, L"openserver")),
        "explicit step refuses a name held by another server");
  install(FALSE, L"openserver");
  CLSID named{};
  Check(corvane::win::ClassOfProgId(HKEY_CLASSES_ROOT, L"PX32.OpenServer.1", named) &&
            IsEqualCLSID(named, otherServer),
        "another server's name is left alone");
  corvane::win::DeleteKeyTree(HKEY_CLASSES_ROOT, L"PX32.OpenServer.1");
  CheckHr(install(TRUE, L"openserver"), S_OK, "explicit step takes a free name");
}

// ---------------------------------------------------------------------------------------------

bool EndsWith(const std::wstring& text, const std::wstring& end) {
  return text.size() >= end.size() &&
         _wcsicmp(text.c_str() + text.size() - end.size(), end.c_str()) == 0;
}

// A class object found the way COM on Windows finds an in-process class of the user: the ProgID
// and the class under HKEY_CURRENT_USER\Software\Classes, the DLL its InprocServer32 names.
// (Wine's COM reads the machine's classes only, so it cannot be asked.)
IClassFactory* UserClassObject(HKEY user, const wchar_t* progId, const std::string& label) {
  CLSID clsid{};
  const bool named = corvane::win::ClassOfProgId(user, progId, clsid);
  Check(named, label + ": the user's ProgID names a class");
  if (!named) return nullptr;
  const std::wstring server = L"CLSID\\" + GuidText(clsid) + L"\\InprocServer32";
  Check(KeyValue(server, L"ThreadingModel", user) == L"Apartment",
        label + ": ThreadingModel Apartment");
  const std::wstring path = KeyValue(server, nullptr, user);
  HMODULE module = LoadLibraryW(path.c_str());
  Check(module != nullptr, label + ": the DLL of InprocServer32 loads", Utf8(path));
  if (module == nullptr) return nullptr;
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  auto get = reinterpret_cast<GetClassObject>(
      reinterpret_cast<void*>(GetProcAddress(module, "DllGetClassObject")));
  IClassFactory* factory = nullptr;
  const HRESULT hr =
      get ? get(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)) : E_NOINTERFACE;
  CheckHr(hr, S_OK, label + ": class object of the registered class");
  return factory;
}

void CheckUserRegistration() {
  const corvane::win::ClassesRoot user(corvane::win::RegistryScope::User);
  const std::wstring clsidKey = L"CLSID\\" + GuidText(CLSID_CorvaneInterface);
  const std::wstring version =
      std::to_wstring(CORVANE_VERSION_MAJOR) + L"." + std::to_wstring(CORVANE_VERSION_MINOR);
  Check(EndsWith(KeyValue(clsidKey + L"\\InprocServer32", nullptr, user.Get()), L"\\Corvane.dll"),
        "user: InprocServer32 is Corvane.dll");
  Check(KeyValue(clsidKey + L"\\TypeLib", nullptr, user.Get()) == GuidText(LIBID_Corvane),
        "user: class names its type library");
  Check(KeyValue(clsidKey + L"\\Version", nullptr, user.Get()) == version,
        "user: class version is the product's major.minor", Utf8(version));
  Check(KeyValue(L"Interface\\" + GuidText(IID__CorvaneInterface) + L"\\TypeLib", nullptr,
                 user.Get()) == GuidText(LIBID_Corvane),
        "user: _CorvaneInterface names its type library");

  // The type library entry of this build's bitness leads to the library.
  const wchar_t* platform = sizeof(void*) == 8 ? L"win64" : L"win32";
  const std::wstring libraryPath =
      KeyValue(L"TypeLib\\" + GuidText(LIBID_Corvane) + L"\\" + version + L"\\0\\" + platform,
               nullptr, user.Get());
  ITypeLib* library = nullptr;
  HRESULT hr = LoadTypeLibEx(libraryPath.c_str(), REGKIND_NONE, &library);
  CheckHr(hr, S_OK, "user: type library of " + Utf8(platform) + " loads");
  if (SUCCEEDED(hr)) {
    TLIBATTR* attr = nullptr;
    library->GetLibAttr(&attr);
    Check(IsEqualGUID(attr->guid, LIBID_Corvane) && attr->wMajorVerNum == CORVANE_VERSION_MAJOR &&
              attr->wMinorVerNum == CORVANE_VERSION_MINOR,
          "user: it is the Corvane library of the product's version");
    library->ReleaseTLibAttr(attr);
    library->Release();
  }

  // A client creates the link and calls it.
  if (IClassFactory* factory = UserClassObject(user.Get(), L"Corvane.CorvaneInterface", "user")) {
    _CorvaneInterface* link = nullptr;
    factory->CreateInstance(nullptr, IID__CorvaneInterface, reinterpret_cast<void**>(&link));
    Check(link != nullptr, "user: a client creates CorvaneInterface");
    if (link != nullptr) {
      StartWithOneLayer(link);
      short num = 1;
      short idNum = 0;
      double value = 0;
      BSTR name = SysAllocString(L"TOTALNUMOFZORLAYERS");
      const HRESULT call = link->CorvaneGetPropertyNum(&num, &name, &idNum, &value);
      Check(call == S_OK && value == 1.0, "user: the link answers its property calls");
      SysFreeString(name);
      link->Release();
    }
    factory->Release();
  }

  // The simulated server, also under the reservoir server's name.
  CLSID simulated{};
  CLSID serverName{};
  Check(corvane::win::ClassOfProgId(user.Get(), L"Corvane.SimulatedServer", simulated) &&
            corvane::win::ClassOfProgId(user.Get(), L"PX32.OpenServer.1", serverName) &&
            IsEqualCLSID(simulated, kSimClass) && IsEqualCLSID(serverName, kSimClass),
        "user: PX32.OpenServer.1 names the simulated server after the explicit step");
  if (IClassFactory* factory = UserClassObject(user.Get(), L"PX32.OpenServer.1", "user sim")) {
    IDispatch* server = nullptr;
    factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&server));
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR text = const_cast<LPOLESTR>(L"DoCommand");
    Check(server != nullptr &&
              SUCCEEDED(server->GetIDsOfNames(IID_NULL, &text, 1, LOCALE_USER_DEFAULT, &id)),
          "user: a client creates the simulated server and finds DoCommand");
    if (server != nullptr) server->Release();
    factory->Release();
  }

  // The user's explicit step never hides a server the machine has under that name.
  const auto install = SimulatedServerInstall();
  if (install == nullptr) return;
  const corvane::win::ClassesRoot machine(corvane::win::RegistryScope::Machine);
  const CLSID otherServer = {0x11111111, 0x2222, 0x3333, {4, 4, 5, 5, 5, 5, 5, 5}};
  corvane::win::WriteProgId(machine, L"PX32.OpenServer.1", L"another server", otherServer);
  Check(FAILED(install(TRUE, L"user,openserver")),
        "user: explicit step refuses a name the machine gives another server");
  corvane::win::DeleteKeyTree(HKEY_CLASSES_ROOT, L"PX32.OpenServer.1");
  Check(FAILED(install(TRUE, L"user,nonsense")), "user: an unknown install word is refused");
}

// ---------------------------------------------------------------------------------------------

// What the second apartment did with the link it was handed.
struct OtherApartment {
  IStream* stream = nullptr;
  HRESULT unmarshalled = E_FAIL;
  HRESULT get = E_FAIL;
  double layers = 0;
  HRESULT set = E_FAIL;
};

DWORD WINAPI CallFromOtherApartment(void* parameter) {
  auto& other = *static_cast<OtherApartment*>(parameter);
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  _CorvaneInterface* proxy = nullptr;
  other.unmarshalled = CoGetInterfaceAndReleaseStream(other.stream, IID__CorvaneInterface,
                                                      reinterpret_cast<void**>(&proxy));
  if (SUCCEEDED(other.unmarshalled)) {
    short num = 0;
    short idNum = 0;
    BSTR name = SysAllocString(L"TOTALNUMOFZORLAYERS");
    other.get = proxy->CorvaneGetPropertyNum(&num, &name, &idNum, &other.layers);
    SysReAllocString(&name, L"MBALMODELNAME");
    BSTR model = SysAllocString(L"from the other apartment.mbi");
    other.set = proxy->CorvaneSetPropertyString(&num, &name, &idNum, &model);
    SysFreeString(model);
    SysFreeString(name);
    proxy->Release();
  }
  CoUninitialize();
  return 0;
}

// The link handed to a thread of another apartment, as a host with worker threads does: COM
// marshals the interface with the proxy and stub its registration names (Interface\{iid}, the
// type library), and the calls run on the link of the object's own thread. Each thread has a
// link of its own, so the layer count shows which one answered.
void CheckApartments() {
  const std::string label = "apartments (" + std::to_string(sizeof(void*) * 8) + "-bit): ";
  _CorvaneInterface* link = NewLink();
  Check(link != nullptr, label + "create Corvane.CorvaneInterface");
  if (link == nullptr) return;
  StartWithOneLayer(link);

  // Outlives a thread that never returns.
  static OtherApartment other;
  const HRESULT hr =
      CoMarshalInterThreadInterfaceInStream(IID__CorvaneInterface, link, &other.stream);
  CheckHr(hr, S_OK, label + "marshal _CorvaneInterface for another thread");
  const corvane::win::UniqueKernelHandle owned(
      SUCCEEDED(hr) ? CreateThread(nullptr, 0, CallFromOtherApartment, &other, 0, nullptr)
                    : nullptr);
  HANDLE thread = owned.Get();
  if (thread != nullptr) {
    // The calls arrive as messages of this single-threaded apartment.
    const ULONGLONG deadline = GetTickCount64() + 30000;
    bool ended = false;
    while (!ended && GetTickCount64() < deadline) {
      ended = MsgWaitForMultipleObjects(1, &thread, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0;
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }
    Check(ended, label + "the other thread's calls return");
    if (ended) {
      CheckHr(other.unmarshalled, S_OK, label + "the other thread unmarshals the link");
      Check(other.get == S_OK && other.layers == 1.0,
            label + "a call through the proxy reaches the link of the object's thread",
            Hex(other.get) + ", " + std::to_string(other.layers) + " layers");
      short num = 0;
      short idNum = 0;
      BSTR name = SysAllocString(L"MBALMODELNAME");
      BSTR model = nullptr;
      link->CorvaneGetPropertyString(&num, &name, &idNum, &model);
      Check(other.set == S_OK && Utf8(model ? model : L"") == "from the other apartment.mbi",
            label + "a string set through the proxy arrives", Hex(other.set));
      SysFreeString(model);
      SysFreeString(name);
    }
  } else if (SUCCEEDED(hr)) {
    Check(false, label + "start the other thread");
  }
  link->Release();
}

// ---------------------------------------------------------------------------------------------

// The version resource of one binary: the product's version, name, a description and its own
// file name.
void CheckVersionResource(const std::wstring& dir, const std::wstring& file) {
  const std::string label = "version: " + Utf8(file);
  const std::wstring path = dir + L"\\" + file;
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  std::vector<BYTE> block(size);
  const bool read = size > 0 && GetFileVersionInfoW(path.c_str(), 0, size, block.data());
  Check(read, label + ": has a version resource");
  if (!read) return;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  const DWORD major = CORVANE_VERSION_MAJOR;
  const DWORD minor = CORVANE_VERSION_MINOR;
  const DWORD patch = CORVANE_VERSION_PATCH;
  Check(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) &&
            fixed->dwSignature == VS_FFI_SIGNATURE &&
            fixed->dwFileVersionMS == MAKELONG(minor, major) &&
            fixed->dwFileVersionLS == MAKELONG(0, patch) &&
            fixed->dwProductVersionMS == fixed->dwFileVersionMS &&
            fixed->dwProductVersionLS == fixed->dwFileVersionLS,
        label + ": file and product version numbers");
  auto text = [&](const wchar_t* name) {
    wchar_t* value = nullptr;
    const std::wstring query = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
    if (!VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) {
      return std::string("<none>");
    }
    return Utf8(value);
  };
  Check(text(L"FileVersion") == CORVANE_VERSION_TEXT, label + ": FileVersion",
        text(L"FileVersion"));
  Check(text(L"ProductVersion") == CORVANE_VERSION_TEXT, label + ": ProductVersion");
  Check(text(L"ProductName") == "Corvane", label + ": ProductName");
  Check(text(L"OriginalFilename") == Utf8(file), label + ": OriginalFilename",
        text(L"OriginalFilename"));
  const std::string description = text(L"FileDescription");
  Check(description != "<none>" && !description.empty(), label + ": FileDescription");
}

void CheckVersions(const std::wstring& dir) {
  for (const wchar_t* file :
       {L"Corvane.dll", L"CorvaneSim.dll", L"CorvaneSimServer.exe", L"corvane-host.exe"}) {
    CheckVersionResource(dir, file);
  }
  ITypeLib* library = nullptr;
  const HRESULT hr = LoadTypeLibEx((dir + L"\\Corvane.dll").c_str(), REGKIND_NONE, &library);
  CheckHr(hr, S_OK, "version: type library of Corvane.dll");
  if (FAILED(hr)) return;
  TLIBATTR* attr = nullptr;
  library->GetLibAttr(&attr);
  Check(attr->wMajorVerNum == CORVANE_VERSION_MAJOR && attr->wMinorVerNum == CORVANE_VERSION_MINOR,
        "version: type library version is the product's major.minor",
        std::to_string(attr->wMajorVerNum) + "." + std::to_string(attr->wMinorVerNum));
  Check(attr->syskind == (sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32),
        "version: type library built for this bitness");
  library->ReleaseTLibAttr(attr);
  library->Release();
}

// The system's regional settings read plain decimal numbers, as a server writes them, to the
// nearest double: bit for bit as the portable reading, so that a session reads the same numbers
// on every platform (Wine's 64-bit conversion is a unit in the last place off for the first).
// What only the system accepts, digit grouping in the lane's English locale, it still reads.
void CheckSystemNumbers() {
  const corvane::win::SystemRegionalSettings system;
  const corvane::PortableRegionalSettings portable;
  for (const char* text : {"4250.295157540681", "3823.6094588259037", " -0.1 ", "1e-5",
                           "123456789012345678901", "2.2250738585072014e-308"}) {
    const double read = system.ReadNumber(text);
    const double nearest = portable.ReadNumber(text);
    Check(std::memcmp(&read, &nearest, sizeof read) == 0,
          std::string("system numbers: \"") + text + "\" read to the nearest double",
          corvane::ShortestText(read) + " instead of " + corvane::ShortestText(nearest));
  }
  Check(system.ReadNumber("1,234.5") == 1234.5, "system numbers: digit grouping read");
}

// ---------------------------------------------------------------------------------------------

// Reserves all of a 32-bit process's free address space but a head room, as in a host whose
// address space is nearly used up (its 2 GB go fast); the destructor gives it back. Nothing is
// committed: the reservations cost no memory.
class AddressSpaceSqueeze {
 public:
  explicit AddressSpaceSqueeze(SIZE_T headRoom) {
    blocks_.reserve(1 << 16);  // no allocation of its own once the space is gone
    void* kept = VirtualAlloc(nullptr, headRoom, MEM_RESERVE, PAGE_NOACCESS);
    for (SIZE_T size = SIZE_T{1} << 31; size >= 64 * 1024; size /= 2) {
      while (blocks_.size() < blocks_.capacity()) {
        void* block = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS);
        if (block == nullptr) break;
        blocks_.push_back(block);
        reserved_ += size;
      }
    }
    if (kept != nullptr) VirtualFree(kept, 0, MEM_RELEASE);
  }
  ~AddressSpaceSqueeze() {
    for (void* block : blocks_) VirtualFree(block, 0, MEM_RELEASE);
  }
  AddressSpaceSqueeze(const AddressSpaceSqueeze&) = delete;
  AddressSpaceSqueeze& operator=(const AddressSpaceSqueeze&) = delete;

  SIZE_T Reserved() const { return reserved_; }

 private:
  std::vector<void*> blocks_;
  SIZE_T reserved_ = 0;
};

std::string ErrorDescription() {
  IErrorInfo* error = nullptr;
  BSTR description = nullptr;
  if (GetErrorInfo(0, &error) == S_OK) {
    error->GetDescription(&description);
    error->Release();
  }
  const std::string text = Utf8(description ? description : L"");
  SysFreeString(description);
  return text;
}

// Error 7 wherever an allocation fails, in the link or in the COM shell around it, early-bound and
// through Invoke, with the address space nearly used up; the link answers the next call. The
// calls that fail: a text argument larger than the space left (the shell's copy of it fails), and
// a dialog whose mapping sheet needs more than the head room (one 200 KB MBAL well name in slot
// 0, shown capped in each of 32766 MBAL layer slots: the link's fill fails), then that dialog's
// rendering (the shell's).
void CheckOutOfMemory() {
  if (sizeof(void*) == 8) {
    // Reserving a 64-bit address space (128 TB) costs Wine a byte for each of its pages, 32 GB,
    // and filling it instead would take all of the machine's memory.
    corvane::checks::Print(
        "skip out of memory: a 64-bit address space cannot be used up here (Wine keeps a byte "
        "for each reserved page: 32 GB for 128 TB); the 32-bit lane runs these checks");
    return;
  }
  constexpr SIZE_T kHeadRoom = SIZE_T{16} << 20;
  constexpr HRESULT kOutOfMemory = static_cast<HRESULT>(0x800A0007);
  _CorvaneInterface* link = NewLink();
  Check(link != nullptr, "out of memory: create Corvane.CorvaneInterface");
  if (link == nullptr) return;
  IDispatch* late = nullptr;
  corvane::win::ICorvaneReplaySupport* support = nullptr;
  link->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&late));
  link->QueryInterface(corvane::win::IID_ICorvaneReplaySupport, reinterpret_cast<void**>(&support));
  Check(late != nullptr && support != nullptr, "out of memory: IDispatch and the replay support");
  if (late == nullptr || support == nullptr) return;
  support->WithoutWindows();  // a fill that succeeded would not wait for a person

  short num = 0;
  short idNum = 0;
  double number = 0;
  BSTR id = SysAllocString(L"INITIALISECORVANE");
  link->CorvaneSetPropertyNum(&num, &id, &idNum, &number);
  num = 32766;
  SysReAllocString(&id, L"ADDMBALLAYERNAME");
  BSTR text = SysAllocString(L"L");
  HRESULT hr = link->CorvaneSetPropertyString(&num, &id, &idNum, &text);
  num = 0;
  SysReAllocString(&id, L"MBALWELLNAME");
  SysFreeString(text);
  text = SysAllocStringLen(nullptr, 200000);
  std::fill(text, text + 200000, L'W');
  if (SUCCEEDED(hr)) hr = link->CorvaneSetPropertyString(&num, &id, &idNum, &text);
  CheckHr(hr, S_OK, "out of memory: 32766 MBAL layer slots and a 200 KB well name");
  // An ASCII text is copied to one UTF-8 buffer of its length: twice the head room cannot fit.
  const UINT hugeLength = static_cast<UINT>(2 * kHeadRoom);
  BSTR huge = SysAllocStringLen(nullptr, hugeLength);
  if (huge != nullptr) std::fill(huge, huge + hugeLength, L'M');

  // A get of TOTALNUMOFMBALLAYERS, early-bound and through Invoke: the link still answers.
  const auto checkAnswers = [&](const std::string& when) {
    short n = 0;
    short i = 0;
    double slots = 0;
    BSTR name = SysAllocString(L"TOTALNUMOFMBALLAYERS");
    HRESULT got = link->CorvaneGetPropertyNum(&n, &name, &i, &slots);
    Check(got == S_OK && slots == 32766, "out of memory: the next call answers " + when,
          Hex(got) + " " + std::to_string(slots));
    VARIANT args[4];
    for (VARIANT& v : args) VariantInit(&v);
    args[3].vt = VT_I2, args[3].iVal = 0;
    args[2].vt = VT_BSTR, args[2].bstrVal = name;
    args[1].vt = VT_I2, args[1].iVal = 0;
    slots = 0;
    args[0].vt = VT_BYREF | VT_R8, args[0].pdblVal = &slots;
    DISPPARAMS params{args, nullptr, 4, 0};
    got = late->Invoke(DISPID_CorvaneGetPropertyNum, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                       &params, nullptr, nullptr, nullptr);
    Check(got == S_OK && slots == 32766, "out of memory: the next Invoke answers " + when,
          Hex(got) + " " + std::to_string(slots));
    SysFreeString(name);
  };

  {
    const AddressSpaceSqueeze squeeze(kHeadRoom);
    Check(VirtualAlloc(nullptr, 4 * kHeadRoom, MEM_RESERVE, PAGE_NOACCESS) == nullptr,
          "out of memory: the address space is used up but for a head room",
          std::to_string(squeeze.Reserved() >> 20) + " MB reserved");

    // A text argument the shell cannot copy: error 7 from the shell, early-bound and late-bound.
    SysReAllocString(&id, L"MBALMODELNAME");
    hr = link->CorvaneSetPropertyString(&num, &id, &idNum, &huge);
    CheckHr(hr, kOutOfMemory, "out of memory: a text argument larger than the space left");
    Check(ErrorDescription() == "Out of memory", "out of memory: the error object says so");
    VARIANT args[4];
    for (VARIANT& v : args) VariantInit(&v);
    args[3].vt = VT_I2, args[3].iVal = 0;
    args[2].vt = VT_BSTR, args[2].bstrVal = id;
    args[1].vt = VT_I2, args[1].iVal = 0;
    args[0].vt = VT_BSTR, args[0].bstrVal = huge;
    DISPPARAMS params{args, nullptr, 4, 0};
    EXCEPINFO exception{};
    hr = late->Invoke(DISPID_CorvaneSetPropertyString, IID_NULL, LOCALE_USER_DEFAULT,
                      DISPATCH_METHOD, &params, nullptr, &exception, nullptr);
    CheckHr(hr, kOutOfMemory,
            "out of memory: Invoke with a text argument larger than the space left");

    // The dialog's fill, in the link: error 7 with its description, both ways.
    CheckHr(link->CorvaneShowDialog(), kOutOfMemory, "out of memory: CorvaneShowDialog");
    Check(ErrorDescription() == "Out of memory", "out of memory: CorvaneShowDialog's error object");
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    exception = EXCEPINFO{};
    hr = late->Invoke(DISPID_CorvaneShowDialog, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD,
                      &none, nullptr, &exception, nullptr);
    Check(hr == DISP_E_EXCEPTION && exception.scode == kOutOfMemory &&
              Utf8(exception.bstrDescription ? exception.bstrDescription : L"") == "Out of memory",
          "out of memory: Invoke CorvaneShowDialog gives error 7 and its description",
          Hex(hr) + " " + Hex(exception.scode));
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);

    // What the sheet kept cannot be rendered either: the shell's own copy fails.
    BSTR lines = nullptr;
    CheckHr(support->RenderDialog(&lines), kOutOfMemory, "out of memory: rendering the dialog");
    SysFreeString(lines);
    checkAnswers("in the squeezed address space");
  }
  checkAnswers("with the address space back");

  SysFreeString(huge);
  SysFreeString(text);
  SysFreeString(id);
  support->Release();
  late->Release();
  link->Release();
}

// Runs checks that need COM on this thread; the program's exit status, the failure count.
int WithCom(void (*run)()) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  run();
  CoUninitialize();
  std::fflush(stdout);
  return corvane::checks::Failures();
}

}  // namespace

// A reservoir server that rejects its first `rejections` calls (-1: every call) as busy, by
// turns with RPC_E_CALL_REJECTED and RPC_E_SERVERCALL_RETRYLATER, then answers 0 to each.
class BusyStandIn : public IDispatch {
 public:
  explicit BusyStandIn(int rejections) : rejections_(rejections) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
    if (iid != IID_IUnknown && iid != IID_IDispatch) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    *object = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }  // lives on the stack
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT count, LCID,
                                          DISPID* ids) override {
    for (UINT i = 0; i < count; ++i) ids[i] = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    ++calls;
    if (rejections_ != 0) {
      if (rejections_ > 0) --rejections_;
      return calls % 2 == 1 ? RPC_E_CALL_REJECTED : RPC_E_SERVERCALL_RETRYLATER;
    }
    VariantInit(result);
    result->vt = VT_I4;
    result->lVal = 0;
    return S_OK;
  }

  int calls = 0;

 private:
  int rejections_;
  ULONG references_ = 1;
};

// The client tries a rejected call again after the documented pauses, up to 30 s in all, then
// fails with the rejection; one that went through after more than 1 s leaves one note. The
// pauses are counted, not slept.
void CheckBusyServer() {
  const struct {
    int rejections;
    int tries;
    DWORD waitedMs;
    const char* note;
  } cases[] = {
      {0, 1, 0, ""},
      {1, 2, 100, ""},
      {4, 5, 1500, "INFO  : The MBAL server was busy; the call went through after 1.5 s."},
      {11, 12, 30000, "INFO  : The MBAL server was busy; the call went through after 30.0 s."},
      {-1, 12, 30000, nullptr},  // never stops rejecting: the call fails
  };
  for (const auto& c : cases) {
    const std::string name = "busy server, " + std::to_string(c.rejections) + " rejections";
    BusyStandIn standIn(c.rejections);
    standIn.AddRef();
    DWORD waited = 0;
    std::vector<DWORD> pauses;
    std::unique_ptr<corvane::OpenServer> client =
        corvane::win::ComOpenServerOf(corvane::win::ComPtr<IDispatch>(&standIn), [&](DWORD ms) {
          pauses.push_back(ms);
          waited += ms;
        });
    HRESULT failure = S_OK;
    try {
      client->DoCommand("MBAL.RL.DOSTEP");
    } catch (const corvane::RuntimeError& error) {
      failure = static_cast<HRESULT>(error.ToHResult());
    }
    Check(standIn.calls == c.tries, name + ": tries",
          std::to_string(standIn.calls) + ", expected " + std::to_string(c.tries));
    Check(waited == c.waitedMs, name + ": time paused", std::to_string(waited) + " ms");
    const std::vector<DWORD> schedule(std::begin(corvane::win::kBusyPausesMs),
                                      std::begin(corvane::win::kBusyPausesMs) + pauses.size());
    Check(pauses == schedule, name + ": pauses as documented");
    if (c.note == nullptr) {
      CheckHr(failure, RPC_E_SERVERCALL_RETRYLATER, name + ": fails with the last rejection");
      Check(client->TakeNote().empty(), name + ": no note");
    } else {
      CheckHr(failure, S_OK, name + ": answered");
      const std::string note = client->TakeNote();
      Check(note == c.note, name + ": note", note);
      Check(client->TakeNote().empty(), name + ": the note is given once");
    }
  }
}

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "absent" && argc > 2) {
    const std::wstring key = corvane::win::WideFromUtf8(argv[2]);
    Check(!KeyExists(key), std::string("absent: ") + argv[2]);
    return corvane::checks::Failures();
  }
  if (mode == "unregistered") {
    for (const std::wstring& key : OurKeys()) Check(!KeyExists(key), "removed: " + Utf8(key));
    return corvane::checks::Failures();
  }
  if (mode == "version" && argc > 2) {
    CheckVersions(corvane::win::WideFromUtf8(argv[2]));
    return corvane::checks::Failures();
  }
  if (mode == "user") return WithCom(CheckUserRegistration);
  if (mode == "apartments") return WithCom(CheckApartments);
  if (mode == "out-of-memory") return WithCom(CheckOutOfMemory);
  if (mode == "busy") return WithCom(CheckBusyServer);
  if (mode != "registered") {
    std::fprintf(stderr,
                 "usage: corvane-com-checks registered|unregistered|absent KEY|user|version DIR|"
                 "apartments|out-of-memory|busy\n");
    return 100;
  }
  return WithCom([] {
    CheckRegistration();
    CheckTypeLibrary();
    CheckInterfaceCalls();
    CheckLateBound();
    CheckOddVariants();
    CheckObjectLifetime();
    CheckSimulatedServer();
    CheckSystemNumbers();
  });
}
