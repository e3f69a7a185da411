#pragma once

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oleauto.h>

#include <span>
#include <string>

namespace corvane::win {

// One argument of an IDispatch::Invoke call. Late-bound callers pass a value directly, a typed
// reference (VT_BYREF|VT_I2, ...) or, as script hosts do, a reference to a variant
// (VT_BYREF|VT_VARIANT). A value is read from any of them, straight from the caller's variable
// when it has the type asked for and by coercion otherwise; an output goes back into the
// caller's variable for either kind of reference (in the typed reference's own type) and is
// dropped for a value.
class DispArg {
 public:
  DispArg() = default;
  explicit DispArg(VARIANT* given);

  // A reference to a variant that is itself a reference to a variant: Automation follows one
  // level only, and so does the link (Bind refuses it with DISP_E_BADVARTYPE).
  bool Nested() const;
  // Whether an output can go back at all: false for a typed reference that is null or of a type
  // no value is converted into (an object, an array, ...).
  bool Writable() const;
  // Fail with the coercion's error when the caller's value does not convert.
  HRESULT Read(LCID lcid, short& value) const;
  HRESULT Read(LCID lcid, LONG& value) const;
  HRESULT Read(LCID lcid, double& value) const;
  HRESULT Read(LCID lcid, std::string& text) const;  // UTF-8, in text's own buffer
  // The type of the caller's value (without VT_BYREF).
  VARTYPE Type() const { return static_cast<VARTYPE>(slot_->vt & ~VT_BYREF); }
  // A typed reference of another type takes the value as VariantChangeType converts it;
  // DISP_E_TYPEMISMATCH when it cannot, and the caller's variable is then unchanged.
  HRESULT Write(LCID lcid, short value) const;
  HRESULT Write(LCID lcid, double value) const;
  HRESULT Write(LCID lcid, const std::string& text) const;

 private:
  // Whether the caller's variable is of type itself, to be read and written without coercion.
  bool Holds(VARTYPE type) const;
  template <typename Value>
  HRESULT ReadAs(LCID lcid, Value& value) const;
  template <typename Value>
  HRESULT WriteAs(LCID lcid, const Value& value) const;

  VARIANT* slot_ = nullptr;
  bool variantByRef_ = false;  // slot_ is the caller's own variant
};

// The position-ordered arguments of an Invoke call (Invoke gets them last first), with named
// arguments placed by their parameter number. Fails with the DISP_E_ code for a bad count, and
// with DISP_E_BADVARTYPE (and puArgErr) for an argument that is a reference to a reference to a
// variant.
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

// A method an IDispatch answers by name: how many parameters it takes and, when it takes named
// arguments, their names in order.
struct DispMethod {
  const wchar_t* name;
  DISPID id;
  UINT paramCount;
  std::span<const wchar_t* const> paramNames = {};
};

// The method of the table with that id; nullptr for none.
const DispMethod* FindMethod(std::span<const DispMethod> methods, DISPID id);

// IDispatch::GetIDsOfNames over a table of methods: names[0] is a method's name, the names
// after it its parameters' (each id its position), all compared without regard to case.
// Whatever is not found is DISPID_UNKNOWN and makes the answer DISP_E_UNKNOWNNAME.
HRESULT IdsOfNames(std::span<const DispMethod> methods, LPOLESTR* names, UINT count, DISPID* ids);

// Fills an EXCEPINFO for a failure raised by a method (descriptions are optional).
void FillException(EXCEPINFO* info, HRESULT failure, const wchar_t* source,
                   const wchar_t* description);

}  // namespace corvane::win
