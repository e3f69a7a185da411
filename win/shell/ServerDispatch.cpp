#include "win/shell/ServerDispatch.h"

#include <string>

#include "core/CaughtException.h"
#include "core/RuntimeError.h"
#include "win/shell/ComStrings.h"
#include "win/shell/DispArgs.h"

namespace corvane::win {

namespace {

enum : DISPID {
  kDoCommand = 1,
  kSetValue,
  kGetValue,
  kGetLastError,
  kGetErrorDescription,
};

constexpr DispMethod kMethods[] = {
    {L"DoCommand", kDoCommand, 1},
    {L"SetValue", kSetValue, 2},
    {L"GetValue", kGetValue, 1},
    {L"GetLastError", kGetLastError, 1},
    {L"GetErrorDescription", kGetErrorDescription, 1},
};

void ReturnInt32(VARIANT* result, std::int32_t number) {
  if (result == nullptr) return;
  result->vt = VT_I4;
  result->lVal = number;
}

void ReturnText(VARIANT* result, const std::string& text) {
  if (result == nullptr) return;
  result->bstrVal = BstrFromUtf8(text);
  result->vt = VT_BSTR;
}

// The failure that left a call, as the caller is told it: the server's run-time error with its
// code and text, an allocation failure as E_OUTOFMEMORY, anything else as E_FAIL. Telling it
// allocates too: a failure there is an allocation failure.
HRESULT ExceptionOfCurrentFailure(EXCEPINFO* exception) noexcept {
  try {
    const CaughtException caught = ClassifyCurrentException();
    switch (caught.kind) {
      case CaughtException::Kind::RuntimeError:
        FillException(exception, caught.hresult, L"OpenServer", WideFromUtf8(caught.text).c_str());
        break;
      case CaughtException::Kind::OutOfMemory:
        return E_OUTOFMEMORY;
      case CaughtException::Kind::Other:
        FillException(
            exception, E_FAIL, L"OpenServer",
            caught.text != nullptr ? WideFromUtf8(caught.text).c_str() : L"unexpected failure");
        break;
    }
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return DISP_E_EXCEPTION;
}

}  // namespace

ServerDispatch::ServerDispatch(std::unique_ptr<OpenServer> server, ModuleCount* module)
    : server_(std::move(server)), module_(module) {
  if (module_ != nullptr) module_->ObjectCreated();
}

ServerDispatch::~ServerDispatch() {
  server_.reset();
  if (module_ != nullptr) module_->ObjectDestroyed();
}

void* ServerDispatch::InterfaceOf(REFIID riid) {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
    return static_cast<IDispatch*>(this);
  }
  return nullptr;
}

HRESULT ServerDispatch::GetTypeInfoCount(UINT* count) {
  if (count == nullptr) return E_POINTER;
  *count = 0;
  return S_OK;
}

HRESULT ServerDispatch::GetTypeInfo(UINT, LCID, ITypeInfo** info) {
  if (info == nullptr) return E_POINTER;
  *info = nullptr;
  return DISP_E_BADINDEX;
}

HRESULT ServerDispatch::GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  return IdsOfNames(kMethods, names, count, ids);  // no named arguments
}

HRESULT ServerDispatch::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                               VARIANT* result, EXCEPINFO* exception, UINT* argErr) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if ((flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) == 0) return DISP_E_MEMBERNOTFOUND;
  if (result != nullptr) VariantInit(result);
  try {
    return Call(id, lcid, params, result, argErr);
  } catch (...) {
    if (result != nullptr) VariantClear(result);
    return ExceptionOfCurrentFailure(exception);
  }
}

HRESULT ServerDispatch::Call(DISPID id, LCID lcid, DISPPARAMS* params, VARIANT* result,
                             UINT* argErr) {
  const DispMethod* method = FindMethod(kMethods, id);
  if (method == nullptr) return DISP_E_MEMBERNOTFOUND;
  DispArgs args;
  HRESULT hr = args.Bind(params, method->paramCount, argErr);
  if (FAILED(hr)) return hr;
  const auto mismatch = [&](UINT position) {
    if (argErr != nullptr) *argErr = args.CallerIndex(position);
    return DISP_E_TYPEMISMATCH;
  };
  std::string text;
  if (id != kGetErrorDescription && FAILED(args[0].Read(lcid, text))) return mismatch(0);
  switch (id) {
    case kDoCommand:
      ReturnInt32(result, server_->DoCommand(text));
      return S_OK;
    case kSetValue: {
      const VARTYPE type = args[1].Type();
      if (type == VT_I2 || type == VT_I1 || type == VT_UI1) {
        short number = 0;
        if (FAILED(args[1].Read(lcid, number))) return mismatch(1);
        server_->SetValue(text, static_cast<std::int16_t>(number));
      } else {
        double number = 0;
        if (FAILED(args[1].Read(lcid, number))) return mismatch(1);
        server_->SetValue(text, number);
      }
      return S_OK;
    }
    case kGetValue:
      ReturnText(result, server_->GetValue(text));
      return S_OK;
    case kGetLastError:
      ReturnInt32(result, server_->GetLastError(text));
      return S_OK;
    case kGetErrorDescription: {
      LONG code = 0;
      if (FAILED(args[0].Read(lcid, code))) return mismatch(0);
      ReturnText(result, server_->GetErrorDescription(code));
      return S_OK;
    }
    default:
      return DISP_E_MEMBERNOTFOUND;
  }
}

}  // namespace corvane::win
