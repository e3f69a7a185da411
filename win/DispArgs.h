#pragma once

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oleauto.h>

namespace corvane::win {

// One argument of an IDispatch::Invoke call. Late-bound callers pass a value directly, a typed
// reference (VT_BYREF|VT_I2, ...) or, as script hosts do, a reference to a variant
// (VT_BYREF|VT_VARIANT). A value is read from any of them by coercion; an output goes back into
// the caller's variable for either kind of reference and is dropped for a value.
class DispArg {
 public:
  DispArg() = default;
  explicit DispArg(VARIANT* given);

  // Coerces the argument to type into value (which the caller clears).
  HRESULT Read(VARTYPE type, LCID lcid, VARIANT& value) const;
  // The type of the caller's value (without VT_BYREF).
  VARTYPE Type() const { return static_cast<VARTYPE>(slot_->vt & ~VT_BYREF); }
  // Writes value back to the caller's variable, converting it to a typed reference's type.
  HRESULT Write(const VARIANT& value, LCID lcid) const;

 private:
  VARIANT* slot_ = nullptr;
  bool variantByRef_ = false;  // slot_ is the caller's own variant
};

// The position-ordered arguments of an Invoke call (Invoke gets them last first), with named
// arguments placed by their parameter number. Fails with the DISP_E_ code for a bad count.
class DispArgs {
 public:
  static constexpr UINT kMax = 4;

  // paramCount: how many the method takes; all are required.
  HRESULT Bind(DISPPARAMS* params, UINT paramCount, UINT* argErr);
  const DispArg& operator[](UINT position) const { return args_[position]; }
  // The index Invoke's caller knows the argument at position by (for puArgErr).
  UINT CallerIndex(UINT position) const { return callerIndex_[position]; }

 private:
  DispArg args_[kMax];
  UINT callerIndex_[kMax] = {};
};

// Fills an EXCEPINFO for a failure raised by a method (descriptions are optional).
void FillException(EXCEPINFO* info, HRESULT failure, const wchar_t* source,
                   const wchar_t* description);

}  // namespace corvane::win
