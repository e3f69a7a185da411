#pragma once

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <objbase.h>

#include <functional>
#include <string>
#include <utility>

#include "win/shell/ComHandles.h"

namespace corvane::win {

// The live objects and server locks of one module, for DllCanUnloadNow, or for an executable
// server to end when its last client has gone.
class ModuleCount {
 public:
  void ObjectCreated() { InterlockedIncrement(&objects_); }
  void ObjectDestroyed() {
    InterlockedDecrement(&objects_);
    TellIfIdle();
  }
  void Lock(bool lock) {
    lock ? InterlockedIncrement(&locks_) : InterlockedDecrement(&locks_);
    if (!lock) TellIfIdle();
  }
  bool CanUnload() const { return objects_ == 0 && locks_ == 0; }
  // Called whenever the last object or lock goes.
  void WhenIdle(std::function<void()> idle) { idle_ = std::move(idle); }

 private:
  void TellIfIdle() {
    if (idle_ && CanUnload()) idle_();
  }

  volatile LONG objects_ = 0;
  volatile LONG locks_ = 0;
  std::function<void()> idle_;
};

// IUnknown of a COM object that implements Interfaces: one reference count, born at one (the
// maker's, which HandOver drops), and deletion at the last Release. QueryInterface asks
// Derived's `void* InterfaceOf(REFIID riid)` for the interface pointer of riid, nullptr for one
// it does not implement. Derived is final, so that the delete is its own.
template <typename Derived, typename... Interfaces>
class ComObject : public Interfaces... {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = static_cast<Derived*>(this)->InterfaceOf(riid);
    if (*object == nullptr) return E_NOINTERFACE;
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
  ULONG STDMETHODCALLTYPE Release() override {
    const LONG left = InterlockedDecrement(&refs_);
    if (left == 0) delete static_cast<Derived*>(this);
    return left;
  }

 protected:
  ComObject() = default;
  ~ComObject() = default;

 private:
  volatile LONG refs_ = 1;
};

// A class object whose instances come from a function. Its own references do not keep the
// module loaded; IClassFactory::LockServer does.
class ClassFactory final : public ComObject<ClassFactory, IClassFactory> {
 public:
  using Maker = std::function<HRESULT(REFIID, void**)>;
  ClassFactory(Maker make, ModuleCount* module) : make_(std::move(make)), module_(module) {}

  void* InterfaceOf(REFIID riid);
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override;
  HRESULT STDMETHODCALLTYPE LockServer(BOOL lock) override;

 private:
  Maker make_;
  ModuleCount* module_;
};

// Hands the caller interface riid of an object made with one reference of its own, and drops
// that reference; no object (its allocation failed) is E_OUTOFMEMORY.
template <typename Object>
HRESULT HandOver(Object* made, REFIID riid, void** object) {
  const ComPtr<Object> owned(made);
  if (!owned) return E_OUTOFMEMORY;
  return owned->QueryInterface(riid, object);
}

// A DLL that serves one class: its handle, its count, and the work of its entry points
// DllMain, DllGetClassObject and DllCanUnloadNow (InprocEntry.cpp).
class InprocModule {
 public:
  using Make = HRESULT (*)(REFIID riid, void** object);
  InprocModule(const CLSID& served, Make make) : served_(served), make_(make) {}

  // DllMain at DLL_PROCESS_ATTACH.
  void Attach(HINSTANCE instance);
  HRESULT GetClassObject(REFCLSID clsid, REFIID riid, void** object);
  HRESULT CanUnloadNow() const { return count_.CanUnload() ? S_OK : S_FALSE; }

  HMODULE Handle() const { return handle_; }
  ModuleCount* Count() { return &count_; }

 private:
  const CLSID& served_;
  Make make_;
  HMODULE handle_ = nullptr;
  ModuleCount count_;
};

// The module of the DLL being built, which each DLL defines; InprocEntry.cpp gives it the DLL's
// entry points.
InprocModule& ThisModule();

// Keeps the module in the process until it ends. Each host thread's link lives in thread
// storage of the module, so the module must outlive every thread that has used it.
void PinModule(HMODULE module);

// The full path of a loaded module.
std::wstring ModulePath(HMODULE module);
}  // namespace corvane::win
