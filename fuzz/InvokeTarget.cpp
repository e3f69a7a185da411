// Fuzz target of the Windows build: late-bound calls into Corvane.dll through IDispatch::Invoke,
// with any argument counts, variant types, by-reference forms, null pointers, named arguments
// and BSTRs with embedded nulls. Every call must come back with a result a caller can take
// (success, a DISP_E_ code, a parameter error or one of the link's run-time errors), never a
// crash. Run by the replay main under Wine, after regsvr32 of Corvane.dll and CorvaneSim.dll.
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oleauto.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "Corvane_h.h"
#include "core/Text.h"
#include "fuzz/Findings.h"
#include "win/link/ReplaySupport.h"

namespace corvane::fuzz {
namespace {

// Reads the input from the front; past its end every read gives 0.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
  template <typename T>
  T Take() {
    T value{};
    auto* out = reinterpret_cast<std::uint8_t*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = Next();
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Names that reach the link's rows, so that the calls do more than miss.
const wchar_t* const kNames[] = {
    L"INITIALISECORVANE",    L"ADDZORLAYERNAME",     L"ADDZORMAINCODE",     L"ZORLAYERNAME",
    L"MBALMODELNAME",        L"NUMNETWELLS",         L"NETWELLNAME",        L"GETWELLANDLAYERNAMES",
    L"MAPMBALWELLTOZORWELL", L"INITIALISEMBALMODEL", L"CURRENTTIMESTEP",    L"TIMEINDAYS",
    L"GOTONEXTTIMESTEP",     L"PUSHLAYERNUMBER",     L"CREATEPUSHSTRINGS",  L"PUSHSTRING",
    L"ABORTLEVEL",           L"SERVERSTATUS",        L"GETTEXTSTRING",      L"ADDMBALLAYERNAME",
    L"MBALWELLNAME",         L"LAYEROILRATE2",       L"SIMULATIONFINISHED", L"TERMINATESERVER",
};

BSTR TakeText(Bytes& in) {
  const std::uint8_t kind = in.Next();
  if (kind % 4 == 0) return nullptr;  // a null BSTR stands for the empty text
  if (kind % 4 == 1) return SysAllocString(kNames[in.Next() % (sizeof kNames / sizeof *kNames)]);
  // Raw UTF-16 units, embedded nulls and lone surrogates included.
  const std::size_t length = in.Next() % 40;
  std::wstring text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<wchar_t>(in.Take<std::uint16_t>());
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// One argument's variant: a value, or a reference to storage kept in refs (or a null one).
struct Storage {
  short i2 = 0;
  LONG i4 = 0;
  double r8 = 0;
  BSTR bstr = nullptr;
  VARIANT inner;
  VARIANT deeper;  // what inner refers to, for a reference to a reference
  DECIMAL odd{};   // the variable of a typed reference of another type (room for any of them)
  Storage() {
    VariantInit(&inner);
    VariantInit(&deeper);
  }
};

// The types of typed references that are neither I2, I4, R8 nor BSTR, and hold no pointer
// (a caller's object or text pointer is its own to keep valid).
constexpr VARTYPE kOddReferenceTypes[] = {VT_BOOL, VT_DATE,  VT_I1,    VT_UI1,  VT_UI2, VT_UI4,
                                          VT_I8,   VT_UI8,   VT_INT,   VT_UINT, VT_CY,  VT_DECIMAL,
                                          VT_R4,   VT_ERROR, VT_EMPTY, VT_NULL};

void TakeValue(Bytes& in, VARIANT& v) {
  VariantInit(&v);
  switch (in.Next() % 9) {
    case 0:
      v.vt = VT_EMPTY;
      break;
    case 1:
      v.vt = VT_NULL;
      break;
    case 2:
      v.vt = VT_I2;
      v.iVal = in.Take<short>();
      break;
    case 3:
      v.vt = VT_I4;
      v.lVal = in.Take<LONG>();
      break;
    case 4:
      v.vt = VT_R8;
      v.dblVal = in.Take<double>();
      break;
    case 5:
      v.vt = VT_BSTR;
      v.bstrVal = TakeText(in);
      break;
    case 6:
      v.vt = VT_BOOL;
      v.boolVal = in.Next() % 2 ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case 7:
      v.vt = VT_ERROR;
      v.scode = DISP_E_PARAMNOTFOUND;  // an optional argument left out
      break;
    default:
      v.vt = VT_DISPATCH;
      v.pdispVal = nullptr;
      break;
  }
}

void TakeArgument(Bytes& in, VARIANT& v, Storage& s) {
  const std::uint8_t form = in.Next();
  const bool nullRef = (form & 0x80) != 0;
  switch ((form & 0x7F) % 9) {
    case 0:
      TakeValue(in, v);
      return;
    case 1:
      s.i2 = in.Take<short>();
      v.vt = VT_BYREF | VT_I2;
      v.piVal = nullRef ? nullptr : &s.i2;
      return;
    case 2:
      s.r8 = in.Take<double>();
      v.vt = VT_BYREF | VT_R8;
      v.pdblVal = nullRef ? nullptr : &s.r8;
      return;
    case 3:
      s.bstr = TakeText(in);
      v.vt = VT_BYREF | VT_BSTR;
      v.pbstrVal = nullRef ? nullptr : &s.bstr;
      return;
    case 4:
      s.i4 = in.Take<LONG>();
      v.vt = VT_BYREF | VT_I4;
      v.plVal = nullRef ? nullptr : &s.i4;
      return;
    case 5:
      TakeValue(in, s.inner);
      v.vt = VT_BYREF | VT_VARIANT;
      v.pvarVal = nullRef ? nullptr : &s.inner;
      return;
    case 6:  // a reference to a variant that refers to itself
      v.vt = VT_BYREF | VT_VARIANT;
      v.pvarVal = &v;
      return;
    case 7:  // a reference to a reference to a variant
      TakeValue(in, s.deeper);
      s.inner.vt = VT_BYREF | VT_VARIANT;
      s.inner.pvarVal = &s.deeper;
      v.vt = VT_BYREF | VT_VARIANT;
      v.pvarVal = &s.inner;
      return;
    default: {
      const std::uint8_t type = in.Next();
      const std::uint64_t bits = in.Take<std::uint64_t>();
      std::memcpy(&s.odd, &bits, sizeof(bits));
      v.vt =
          static_cast<VARTYPE>(VT_BYREF | kOddReferenceTypes[type % std::size(kOddReferenceTypes)]);
      v.byref = nullRef ? nullptr : &s.odd;
      return;
    }
  }
}

bool Acceptable(HRESULT hr) {
  const auto code = static_cast<std::uint32_t>(hr);
  if (SUCCEEDED(hr) || (code & 0xFFFF0000u) == 0x80020000u) return true;  // DISP_E_ codes
  return hr == E_INVALIDARG || hr == E_POINTER || IsLinkResult(hr);
}

IDispatch* Link() {
  static IDispatch* const link = [] {
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) Finding("COM did not start");
    IDispatch* object = nullptr;
    if (FAILED(CoCreateInstance(CLSID_CorvaneInterface, nullptr, CLSCTX_INPROC_SERVER,
                                IID_IDispatch, reinterpret_cast<void**>(&object)))) {
      Finding("Corvane.CorvaneInterface cannot be created: is Corvane.dll registered?");
    }
    // The dialog opens and closes at once, as where no window can be shown: nobody is there to
    // close it.
    win::ICorvaneReplaySupport* support = nullptr;
    if (FAILED(object->QueryInterface(win::IID_ICorvaneReplaySupport,
                                      reinterpret_cast<void**>(&support))) ||
        FAILED(support->WithoutWindows())) {
      Finding("the dialog cannot be kept without windows");
    }
    support->Release();
    return object;
  }();
  return link;
}

void Call(Bytes& in) {
  const DISPID ids[] = {DISPID_CorvaneShowDialog,        DISPID_CorvaneGetPropertyNum,
                        DISPID_CorvaneSetPropertyNum,    DISPID_CorvaneGetPropertyString,
                        DISPID_CorvaneSetPropertyString, 0x12345};
  const WORD flagChoices[] = {DISPATCH_METHOD, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                              DISPATCH_PROPERTYGET, DISPATCH_PROPERTYPUT, 0};
  const DISPID id = ids[in.Next() % 6];
  const WORD flags = flagChoices[in.Next() % 5];
  const std::uint8_t nulls = in.Next();
  const UINT count = in.Next() % 7;
  std::vector<VARIANT> args(count);
  std::vector<Storage> storage(count);
  for (UINT i = 0; i < count; ++i) TakeArgument(in, args[i], storage[i]);
  std::vector<DISPID> named;
  if (nulls & 0x10) {
    const UINT namedCount = count == 0 ? 0 : in.Next() % (count + 1);
    for (UINT i = 0; i < namedCount; ++i) named.push_back(static_cast<DISPID>(in.Next() % 7) - 3);
  }
  DISPPARAMS params{};
  params.cArgs = count;
  params.rgvarg = (nulls & 0x01) ? nullptr : args.data();
  params.cNamedArgs = static_cast<UINT>(named.size());
  params.rgdispidNamedArgs = (nulls & 0x20) ? nullptr : named.data();
  VARIANT result;
  VariantInit(&result);
  EXCEPINFO exception{};
  UINT argErr = 0;
  const HRESULT hr =
      Link()->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, (nulls & 0x02) ? nullptr : &params,
                     (nulls & 0x04) ? nullptr : &result, (nulls & 0x08) ? nullptr : &exception,
                     (nulls & 0x40) ? nullptr : &argErr);
  if (!Acceptable(hr)) Finding("Invoke returned " + HResultText(hr));
  if (hr == DISP_E_EXCEPTION && (nulls & 0x08) == 0 && !Acceptable(exception.scode)) {
    Finding("Invoke raised " + HResultText(exception.scode));
  }
  SysFreeString(exception.bstrSource);
  SysFreeString(exception.bstrDescription);
  SysFreeString(exception.bstrHelpFile);
  VariantClear(&result);
  for (UINT i = 0; i < count; ++i) {
    if ((args[i].vt & VT_BYREF) == 0) VariantClear(&args[i]);
    SysFreeString(storage[i].bstr);
    if (storage[i].inner.vt != (VT_BYREF | VT_VARIANT)) VariantClear(&storage[i].inner);
    VariantClear(&storage[i].deeper);
  }
}

}  // namespace
}  // namespace corvane::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  corvane::fuzz::Bytes in(data, size);
  // Up to eight calls per input: state built by one call is used by the next.
  const int calls = 1 + in.Next() % 8;
  for (int i = 0; i < calls; ++i) corvane::fuzz::Call(in);
  return 0;
}
