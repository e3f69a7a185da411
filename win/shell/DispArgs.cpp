#include "win/shell/DispArgs.h"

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

}  // namespace

DispArg::DispArg(VARIANT* given) : slot_(given) {
  while (slot_->vt == (VT_BYREF | VT_VARIANT) && slot_->pvarVal != nullptr) {
    slot_ = slot_->pvarVal;
    variantByRef_ = true;
  }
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
  Variant converted;
  const HRESULT hr = VariantChangeTypeEx(converted.Get(), given.Get(), lcid, 0, Type());
  if (FAILED(hr)) return hr;
  switch (Type()) {
    case VT_I2:
      *slot_->piVal = converted->iVal;
      return S_OK;
    case VT_I4:
      *slot_->plVal = converted->lVal;
      return S_OK;
    case VT_R4:
      *slot_->pfltVal = converted->fltVal;
      return S_OK;
    case VT_R8:
      *slot_->pdblVal = converted->dblVal;
      return S_OK;
    case VT_BSTR:
      SysFreeString(*slot_->pbstrVal);
      *slot_->pbstrVal = converted.Detach().bstrVal;  // the caller's variable owns it now
      return S_OK;
    default:
      return DISP_E_TYPEMISMATCH;
  }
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
