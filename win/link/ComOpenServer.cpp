#include "win/link/ComOpenServer.h"

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oleauto.h>

#include <utility>

#include "core/RuntimeError.h"
#include "win/link/BusyServer.h"
#include "win/link/TimedServer.h"
#include "win/shell/ComHandles.h"
#include "win/shell/ComStrings.h"

namespace corvane::win {

namespace {

// A text argument passed by reference, as the server's texts are.
VARIANT ByRef(Bstr& text) {
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BYREF | VT_BSTR;
  arg.pbstrVal = text.InOut();
  return arg;
}

// A call to the server object that failed other than by a raised exception.
[[noreturn]] void ThrowFailure(HRESULT hr) {
  if (MeansServerGone(hr)) throw ServerLost(hr);
  throw RuntimeError::FromServer(hr);
}

// The HRESULT of an exception the server raised, which the host is given.
HRESULT RaisedFailure(EXCEPINFO& exception) {
  if (exception.pfnDeferredFillIn != nullptr) exception.pfnDeferredFillIn(&exception);
  HRESULT failure = DISP_E_EXCEPTION;
  if (FAILED(exception.scode)) {
    failure = exception.scode;
  } else if (exception.wCode != 0) {
    failure = MAKE_HRESULT(SEVERITY_ERROR, FACILITY_CONTROL, exception.wCode);
  }
  for (BSTR text : {exception.bstrSource, exception.bstrDescription, exception.bstrHelpFile}) {
    SysFreeString(text);
  }
  return failure;
}

// A value the server answered, coerced as the link takes it: overflow is error 6, anything
// else that does not convert is error 13.
void Coerce(Variant& value, VARTYPE type) {
  const HRESULT hr =
      VariantChangeTypeEx(value.Get(), value.Get(), LOCALE_USER_DEFAULT, VARIANT_ALPHABOOL, type);
  if (FAILED(hr)) Raise(hr == DISP_E_OVERFLOW ? kErrorOverflow : kErrorTypeMismatch);
}

class ComOpenServer : public OpenServer {
 public:
  ComOpenServer(ComPtr<IDispatch> server, BusyPause pause)
      : server_(std::move(server)), pause_(std::move(pause)) {}

  ~ComOpenServer() override {
    // After the thread has left COM, the object may be gone with its apartment: it is left
    // unreleased.
    APTTYPE type;
    APTTYPEQUALIFIER qualifier;
    if (FAILED(CoGetApartmentType(&type, &qualifier))) server_.Detach();
  }

  ComOpenServer(const ComOpenServer&) = delete;
  ComOpenServer& operator=(const ComOpenServer&) = delete;

  std::int32_t DoCommand(const std::string& command) override {
    Bstr text(command);
    VARIANT args[] = {ByRef(text)};
    Variant result;
    Call(kDoCommand, args, 1, &result);
    Coerce(result, VT_I4);
    return result->lVal;
  }

  void SetValue(const std::string& tag, std::int16_t value) override {
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_I2;
    number.iVal = value;
    SetVariant(tag, number);
  }

  void SetValue(const std::string& tag, double value) override {
    VARIANT number;
    VariantInit(&number);
    number.vt = VT_R8;
    number.dblVal = value;
    SetVariant(tag, number);
  }

  std::string GetValue(const std::string& tag) override {
    Bstr text(tag);
    VARIANT args[] = {ByRef(text)};
    Variant result;
    Call(kGetValue, args, 1, &result);
    return TextOf(result);
  }

  std::int32_t GetLastError(const std::string& appName) override {
    Bstr text(appName);
    VARIANT args[] = {ByRef(text)};
    Variant result;
    Call(kGetLastError, args, 1, &result);
    Coerce(result, VT_I4);
    return result->lVal;
  }

  std::string GetErrorDescription(std::int32_t code) override {
    LONG number = code;
    VARIANT args[1];
    VariantInit(&args[0]);
    args[0].vt = VT_BYREF | VT_I4;
    args[0].plVal = &number;
    Variant result;
    Call(kGetErrorDescription, args, 1, &result);
    return TextOf(result);
  }

  std::string TakeNote() override { return std::exchange(note_, {}); }

 private:
  enum Name { kDoCommand, kSetValue, kGetValue, kGetLastError, kGetErrorDescription, kNames };

  void SetVariant(const std::string& tag, const VARIANT& value) {
    Bstr text(tag);
    VARIANT args[] = {value, ByRef(text)};  // Invoke takes the last argument first
    Variant result;
    Call(kSetValue, args, 2, &result, DISPATCH_METHOD);
  }

  static std::string TextOf(Variant& result) {
    Coerce(result, VT_BSTR);
    return Utf8FromBstr(result->bstrVal);
  }

  DISPID IdOf(Name name) {
    static const wchar_t* const kText[kNames] = {L"DoCommand", L"SetValue", L"GetValue",
                                                 L"GetLastError", L"GetErrorDescription"};
    if (!known_[name]) {
      LPOLESTR text = const_cast<LPOLESTR>(kText[name]);
      const HRESULT hr = WhileBusy([&] {
        return server_->GetIDsOfNames(IID_NULL, &text, 1, LOCALE_USER_DEFAULT, &ids_[name]);
      });
      if (FAILED(hr)) ThrowFailure(hr);
      known_[name] = true;
    }
    return ids_[name];
  }

  // Calls a method by name with the arguments in Invoke's order into result; a raised failure
  // is thrown.
  void Call(Name name, VARIANT* args, UINT count, Variant* result,
            WORD flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET) {
    DISPPARAMS params{args, nullptr, count, 0};
    EXCEPINFO exception{};
    UINT argErr = 0;
    const DISPID id = IdOf(name);
    const HRESULT hr = WhileBusy([&] {
      return server_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result->Get(),
                             &exception, &argErr);
    });
    if (hr == DISP_E_EXCEPTION) throw RuntimeError::FromServer(RaisedFailure(exception));
    if (FAILED(hr)) ThrowFailure(hr);
  }

  // One call to the server, made again while the server rejects it as busy (BusyServer.h).
  template <typename Call>
  HRESULT WhileBusy(Call&& call) {
    DWORD waitedMs = 0;
    const HRESULT hr = CallWhileBusy(call, pause_, waitedMs);
    // A call the server took in the end, answering or raising; the note waits for the link.
    if (SUCCEEDED(hr) || hr == DISP_E_EXCEPTION) {
      std::string note = BusyNote(waitedMs);
      if (!note.empty()) note_ = std::move(note);
    }
    return hr;
  }

  ComPtr<IDispatch> server_;
  BusyPause pause_;
  std::string note_;
  DISPID ids_[kNames] = {};
  bool known_[kNames] = {};
};

}  // namespace

bool MeansServerGone(HRESULT hr) {
  static const HRESULT kGone[] = {
      RPC_E_DISCONNECTED,
      static_cast<HRESULT>(0x800706BA),  // RPC_S_SERVER_UNAVAILABLE
      static_cast<HRESULT>(0x800706BE),  // RPC_S_CALL_FAILED
      RPC_E_SERVER_DIED,
      RPC_E_SERVER_DIED_DNE,
      CO_E_OBJNOTCONNECTED,
  };
  for (HRESULT gone : kGone) {
    if (hr == gone) return true;
  }
  return false;
}

std::unique_ptr<OpenServer> ComOpenServerOf(ComPtr<IDispatch> server, BusyPause pause) {
  return std::make_unique<ComOpenServer>(std::move(server), std::move(pause));
}

std::unique_ptr<OpenServer> ComOpenServerFactory::Create(const std::string& progId,
                                                         const LinkSettings& settings) {
  CLSID clsid;
  const std::wstring name = WideFromUtf8(progId);
  if (FAILED(CLSIDFromProgID(name.c_str(), &clsid))) return nullptr;
  // In process first, as COM would choose: such a server runs on the caller's thread, where no
  // call to it can be given up. A class that has an in-process server but refuses is refused.
  ComPtr<IDispatch> server;
  const HRESULT inProcess =
      CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, server.PutVoid());
  if (SUCCEEDED(inProcess)) return ComOpenServerOf(std::move(server));
  if (inProcess != REGDB_E_CLASSNOTREG) return nullptr;
  // Else in a process of its own on this machine (the reservoir server is never a remote one),
  // its calls limited in time unless the settings say otherwise.
  const auto createLocal = [clsid]() -> std::unique_ptr<OpenServer> {
    ComPtr<IDispatch> local;
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER, IID_IDispatch,
                                local.PutVoid()))) {
      return nullptr;
    }
    return ComOpenServerOf(std::move(local));
  };
  if (settings.serverTimeout.count() == 0) return createLocal();
  return CreateTimedServer(createLocal, settings.serverTimeout);
}

}  // namespace corvane::win
