#include "DispArgs.h"

namespace corvane::win {

DispArg::DispArg(VARIANT* given) : slot_(given) {
  while (slot_->vt == (VT_BYREF | VT_VARIANT) && slot_->pvarVal != nullptr) {
    slot_ = slot_->pvarVal;
    variantByRef_ = true;
  }
}

HRESULT DispArg::Read(VARTYPE type, LCID lcid, VARIANT& value) const {
  VariantInit(&value);
  return VariantChangeTypeEx(&value, slot_, lcid, 0, type);
}

HRESULT DispArg::Write(const VARIANT& value, LCID lcid) const {
  if ((slot_->vt & VT_BYREF) == 0) {
    if (!variantByRef_) return S_OK;  // passed by value: nothing to give back
    VARIANT copy;
    VariantInit(&copy);
    const HRESULT hr = VariantCopy(&copy, const_cast<VARIANT*>(&value));
    if (FAILED(hr)) return hr;
    VariantClear(slot_);
    *slot_ = copy;
    return S_OK;
  }
  const VARTYPE type = slot_->vt & ~VT_BYREF;
  VARIANT converted;
  VariantInit(&converted);
  HRESULT hr = VariantChangeTypeEx(&converted, const_cast<VARIANT*>(&value), lcid, 0, type);
  if (FAILED(hr)) return hr;
  switch (type) {
    case VT_I2:
      *slot_->piVal = converted.iVal;
      break;
    case VT_I4:
      *slot_->plVal = converted.lVal;
      break;
    case VT_R4:
      *slot_->pfltVal = converted.fltVal;
      break;
    case VT_R8:
      *slot_->pdblVal = converted.dblVal;
      break;
    case VT_BSTR:
      SysFreeString(*slot_->pbstrVal);
      *slot_->pbstrVal = converted.bstrVal;
      converted.vt = VT_EMPTY;  // the caller's variable owns it now
      break;
    default:
      hr = DISP_E_TYPEMISMATCH;
  }
  VariantClear(&converted);
  return hr;
}

HRESULT DispArgs::Bind(DISPPARAMS* params, UINT paramCount, UINT* argErr) {
  if (params == nullptr) return paramCount == 0 ? S_OK : E_INVALIDARG;
  if (params->cArgs != paramCount || paramCount > kMax) return DISP_E_BADPARAMCOUNT;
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
