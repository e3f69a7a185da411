#include "win/shell/DispArgs.h"

#include <cstring>

#include "win/shell/ComHandles.h"
#include "win/shell/ComStrings.h"

namespace corvane::win {

namespace {

// How a C++ value sits in a VARIANT.
template <typename Value>
struct Slot;

template <>
struct Slot<short> {
  static constexpr VARTYPE kType = VT_I2;
  static short& In(VARIANT& v) { return v.vt & VT_BYREF ? *v.piVal : v.iVal; }
};
template <>
struct Slot<LONG> {
  static constexpr VARTYPE kType = VT_I4;
  static LONG& In(VARIANT& v) { return v.vt & VT_BYREF ? *v.plVal : v.lVal; }
};
template <>
struct Slot<double> {
  static constexpr VARTYPE kType = VT_R8;
  static double& In(VARIANT& v) { return v.vt & VT_BYREF ? *v.pdblVal : v.dblVal; }
};
template <>
struct Slot<BSTR> {
  static constexpr VARTYPE kType = VT_BSTR;
  static BSTR& In(VARIANT& v) { return v.vt & VT_BYREF ? *v.pbstrVal : v.bstrVal; }
};

// The value as the caller's variable holds it: a text as a BSTR.
template <typename Value>
void Take(VARIANT& from, Value& value) {
  value = Slot<Value>::In(from);
}
void Take(VARIANT& from, std::string& text) {
  AssignUtf8(text, Slot<BSTR>::In(from));
}

template <typename Value>
void Put(VARIANT& into, const Value& value) {
  Slot<Value>::In(into) = value;
}
void Put(VARIANT& into, const std::string& text) {
  AssignBstr(&Slot<BSTR>::In(into), text);
}

template <typename Value>
constexpr VARTYPE kTypeOf = Slot<Value>::kType;
template <>
constexpr VARTYPE kTypeOf<std::string> = VT_BSTR;

// A variant holding value in its own type.
template <typename Value>
void Fill(Variant& variant, const Value& value) {
  variant->vt = kTypeOf<Value>;
  Slot<Value>::In(*variant.Get()) = value;
}
void Fill(Variant& variant, const std::string& text) {
  variant->bstrVal = BstrFromUtf8(text);
  variant->vt = VT_BSTR;
}

// The bytes a value of a scalar type takes in a variant and behind a typed reference; 0 for the
// types that are no scalar (texts, decimals, objects, arrays, ...).
std::size_t ScalarSize(VARTYPE type) {
  switch (type) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_CY:
    case VT_DATE:
      return 8;
    default:
      return 0;
  }
}

// Whether a typed reference to a variable of that type can be given a value.
bool Storable(VARTYPE type) {
  return ScalarSize(type) != 0 || type == VT_BSTR || type == VT_DECIMAL;
}

// Moves value, already of the reference's own type, into the variable ref refers to.
void Store(VARIANT& value, const VARIANT& ref) {
  switch (value.vt) {
    case VT_BSTR:
      SysFreeString(*ref.pbstrVal);
      *ref.pbstrVal = value.bstrVal;  // the caller's variable owns it now
      value.vt = VT_EMPTY;
      return;
    case VT_DECIMAL:
      *ref.pdecVal = value.decVal;
      ref.pdecVal->wReserved = 0;  // in a variant that word is the type
      return;
    default:
      std::memcpy(ref.byref, &value.llVal, ScalarSize(value.vt));
  }
}

}  // namespace

DispArg::DispArg(VARIANT* given) : slot_(given) {
  // One level, as Automation follows it; Nested() tells of a deeper one.
  if (slot_->vt == (VT_BYREF | VT_VARIANT) && slot_->pvarVal != nullptr) {
    slot_ = slot_->pvarVal;
    variantByRef_ = true;
  }
}

bool DispArg::Nested() const {
  return variantByRef_ && slot_->vt == (VT_BYREF | VT_VARIANT);
}

bool DispArg::Writable() const {
  if ((slot_->vt & VT_BYREF) == 0) return true;  // a value, or the caller's own variant
  return slot_->byref != nullptr && Storable(Type());
}

bool DispArg::Holds(VARTYPE type) const {
  return Type() == type && ((slot_->vt & VT_BYREF) == 0 || slot_->byref != nullptr);
}

template <typename Value>
HRESULT DispArg::ReadAs(LCID lcid, Value& value) const {
  if (Holds(kTypeOf<Value>)) {
    Take(*slot_, value);
    return S_OK;
  }
  Variant coerced;
  const HRESULT hr = VariantChangeTypeEx(coerced.Get(), slot_, lcid, 0, kTypeOf<Value>);
  if (FAILED(hr)) return hr;
  Take(*coerced.Get(), value);
  return S_OK;
}

HRESULT DispArg::Read(LCID lcid, short& value) const {
  return ReadAs(lcid, value);
}
HRESULT DispArg::Read(LCID lcid, LONG& value) const {
  return ReadAs(lcid, value);
}
HRESULT DispArg::Read(LCID lcid, double& value) const {
  return ReadAs(lcid, value);
}
HRESULT DispArg::Read(LCID lcid, std::string& text) const {
  return ReadAs(lcid, text);
}

template <typename Value>
HRESULT DispArg::WriteAs(LCID lcid, const Value& value) const {
  const bool byRef = (slot_->vt & VT_BYREF) != 0;
  if (!byRef && !variantByRef_) return S_OK;  // passed by value: nothing to give back
  if (Holds(kTypeOf<Value>)) {
    Put(*slot_, value);
    return S_OK;
  }
  Variant given;
  Fill(given, value);
  if (!byRef) {  // the caller's variant takes the value in its own type
    VariantClear(slot_);
    *slot_ = given.Detach();
    return S_OK;
  }
  // A typed reference of another type takes the value as Automation converts it, or not at all.
  if (!Writable()) return DISP_E_TYPEMISMATCH;
  Variant converted;
  if (FAILED(VariantChangeTypeEx(converted.Get(), given.Get(), lcid, 0, Type()))) {
    return DISP_E_TYPEMISMATCH;
  }
  Store(*converted.Get(), *slot_);
  return S_OK;
}

HRESULT DispArg::Write(LCID lcid, short value) const {
  return WriteAs(lcid, value);
}
HRESULT DispArg::Write(LCID lcid, double value) const {
  return WriteAs(lcid, value);
}
HRESULT DispArg::Write(LCID lcid, const std::string& text) const {
  return WriteAs(lcid, text);
}

HRESULT DispArgs::Bind(DISPPARAMS* params, UINT paramCount, UINT* argErr) {
  if (params == nullptr) return paramCount == 0 ? S_OK : E_INVALIDARG;
  if (params->cArgs != paramCount || paramCount > kMax) return DISP_E_BADPARAMCOUNT;
  // Arrays the counts promise but that are not there: nothing can be read.
  if ((params->cArgs > 0 && params->rgvarg == nullptr) || params->cNamedArgs > params->cArgs ||
      (params->cNamedArgs > 0 && params->rgdispidNamedArgs == nullptr)) {
    return E_INVALIDARG;
  }
  bool filled[kMax] = {};
  for (UINT named = 0; named < params->cNamedArgs; ++named) {
    const DISPID position = params->rgdispidNamedArgs[named];
    if (position < 0 || static_cast<UINT>(position) >= paramCount || filled[position]) {
      if (argErr != nullptr) *argErr = named;
      return DISP_E_PARAMNOTFOUND;
    }
    filled[position] = true;
    callerIndex_[position] = named;
  }
  // The unnamed arguments follow the named ones in rgvarg, last position first.
  UINT next = params->cArgs;
  for (UINT position = 0; position < paramCount; ++position) {
    if (filled[position]) continue;
    callerIndex_[position] = --next;
    if (next < params->cNamedArgs) return DISP_E_PARAMNOTFOUND;
  }
  for (UINT position = 0; position < paramCount; ++position) {
    VARIANT* given = &params->rgvarg[callerIndex_[position]];
    if (given->vt == VT_ERROR && given->scode == DISP_E_PARAMNOTFOUND) {
      if (argErr != nullptr) *argErr = callerIndex_[position];
      return DISP_E_PARAMNOTFOUND;  // every parameter is required
    }
    args_[position] = DispArg(given);
    if (args_[position].Nested()) {
      if (argErr != nullptr) *argErr = callerIndex_[position];
      return DISP_E_BADVARTYPE;
    }
  }
  return S_OK;
}

const DispMethod* FindMethod(std::span<const DispMethod> methods, DISPID id) {
  for (const DispMethod& method : methods) {
    if (method.id == id) return &method;
  }
  return nullptr;
}

HRESULT IdsOfNames(std::span<const DispMethod> methods, LPOLESTR* names, UINT count, DISPID* ids) {
  if (names == nullptr || ids == nullptr) return E_POINTER;
  if (count == 0) return S_OK;
  for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
  // The known names are ASCII: a given name matches one that equals it but for the case of
  // its letters.
  const auto same = [](const wchar_t* given, const wchar_t* known) {
    if (given == nullptr) return false;
    const auto fold = [](wchar_t c) { return c >= L'a' && c <= L'z' ? c - L'a' + L'A' : c; };
    for (; *known != L'\0'; ++given, ++known) {
      if (fold(*given) != fold(*known)) return false;
    }
    return *given == L'\0';
  };
  const DispMethod* method = nullptr;
  for (const DispMethod& candidate : methods) {
    if (same(names[0], candidate.name)) method = &candidate;
  }
  if (method == nullptr) return DISP_E_UNKNOWNNAME;
  ids[0] = method->id;
  HRESULT hr = S_OK;
  for (UINT i = 1; i < count; ++i) {
    for (std::size_t param = 0; param < method->paramNames.size(); ++param) {
      if (same(names[i], method->paramNames[param])) ids[i] = static_cast<DISPID>(param);
    }
    if (ids[i] == DISPID_UNKNOWN) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

void FillException(EXCEPINFO* info, HRESULT failure, const wchar_t* source,
                   const wchar_t* description) {
  if (info == nullptr) return;
  ZeroMemory(info, sizeof(*info));
  info->scode = failure;
  info->bstrSource = SysAllocString(source);
  if (description != nullptr && *description != L'\0') {
    info->bstrDescription = SysAllocString(description);
  }
}

}  // namespace corvane::win
