#include "win/shell/ComModule.h"

#include <new>
#include <vector>

#include "core/CaughtException.h"

namespace corvane::win {

void* ClassFactory::InterfaceOf(REFIID riid) {
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
    return static_cast<IClassFactory*>(this);
  }
  return nullptr;
}

HRESULT ClassFactory::CreateInstance(IUnknown* outer, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (outer != nullptr) return CLASS_E_NOAGGREGATION;
  try {
    return make_(riid, object);
  } catch (...) {
    return ClassifyCurrentException().kind == CaughtException::Kind::OutOfMemory ? E_OUTOFMEMORY
                                                                                 : E_UNEXPECTED;
  }
}

HRESULT ClassFactory::LockServer(BOOL lock) {
  if (module_ != nullptr) module_->Lock(lock != FALSE);
  return S_OK;
}

void InprocModule::Attach(HINSTANCE instance) {
  handle_ = instance;
  DisableThreadLibraryCalls(instance);
}

HRESULT InprocModule::GetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (!IsEqualCLSID(clsid, served_)) return CLASS_E_CLASSNOTAVAILABLE;
  return HandOver(new (std::nothrow) ClassFactory(make_, &count_), riid, object);
}

void PinModule(HMODULE module) {
  HMODULE pinned = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(module), &pinned);
}

std::wstring ModulePath(HMODULE module) {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(module, buffer.data(), buffer.size());
    if (length == 0) return {};
    if (length < buffer.size()) return std::wstring(buffer.data(), length);
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace corvane::win
