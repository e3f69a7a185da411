#pragma once

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oaidl.h>

#include <memory>

#include "platform/OpenServer.h"
#include "win/shell/ComModule.h"

namespace corvane::win {

// A reservoir server as an automation object: DoCommand, SetValue, GetValue, GetLastError and
// GetErrorDescription, called by name, answered by an OpenServer. Texts and codes may come by
// value or by reference; a 16-bit integer value goes to SetValue as one, any other as a double.
// A failure the server raises reaches the caller as DISP_E_EXCEPTION with its HRESULT.
class ServerDispatch final : public ComObject<ServerDispatch, IDispatch> {
 public:
  // module, when given, counts this object.
  ServerDispatch(std::unique_ptr<OpenServer> server, ModuleCount* module);
  ~ServerDispatch();

  void* InterfaceOf(REFIID riid);
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override;
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid,
                                          DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argErr) override;

 private:
  HRESULT Call(DISPID id, LCID lcid, DISPPARAMS* params, VARIANT* result, UINT* argErr);

  std::unique_ptr<OpenServer> server_;
  ModuleCount* module_;
};

}  // namespace corvane::win
