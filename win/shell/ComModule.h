#pragma once

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <objbase.h>
#include <oleauto.h>
#include <olectl.h>

#include <functional>
#include <initializer_list>
#include <new>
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
// {xxxxxxxx-xxxx-...} as the registry writes identifiers.
std::wstring GuidText(REFGUID guid);

// Where a DLL registers: for the whole machine under HKEY_CLASSES_ROOT (administrators only),
// or for the current user under HKEY_CURRENT_USER\Software\Classes (no rights needed), which
// COM reads before the machine's entries.
enum class RegistryScope { Machine, User };

// The open root of a scope's class entries.
class ClassesRoot {
 public:
  explicit ClassesRoot(RegistryScope scope);
  ~ClassesRoot();
  ClassesRoot(const ClassesRoot&) = delete;
  ClassesRoot& operator=(const ClassesRoot&) = delete;

  // Null when the user's key could not be opened.
  HKEY Get() const { return key_; }
  RegistryScope Scope() const { return scope_; }

 private:
  RegistryScope scope_;
  HKEY key_ = nullptr;
};

// The scope a DllInstall command line names: "user" (regsvr32 /n /i:user), plus the words in
// `extra` it accepts. Words are separated by commas or spaces; false for an unknown word.
bool ParseInstallOptions(LPCWSTR options, RegistryScope& scope,
                         std::initializer_list<std::pair<const wchar_t*, bool*>> extra = {});

// A registration entry point's body (DllRegisterServer, DllUnregisterServer, DllInstall): no C++
// exception leaves it for regsvr32, an allocation failure is E_OUTOFMEMORY and any other failure
// SELFREG_E_CLASS.
template <typename Body>
HRESULT GuardedRegistration(Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return SELFREG_E_CLASS;
  }
}

// Registry entries of an in-process class under root: CLSID\{clsid} with its InprocServer32
// (ThreadingModel Apartment), ProgID, Version (the product's major.minor) and, when libid is
// given, TypeLib; and the ProgID key naming the class.
HRESULT RegisterInprocClass(const ClassesRoot& root, REFCLSID clsid, const std::wstring& progId,
                            const std::wstring& description, const std::wstring& modulePath,
                            const GUID* libid);
// Registry entries of a class an executable serves: CLSID\{clsid} with its LocalServer32 (the
// quoted path of the executable), ProgID and Version; and the ProgID key naming the class.
HRESULT RegisterLocalClass(const ClassesRoot& root, REFCLSID clsid, const std::wstring& progId,
                           const std::wstring& description, const std::wstring& exePath);
// Removes what RegisterInprocClass or RegisterLocalClass wrote. The ProgID key goes only when
// it names this class and the other bitness's registration of the class does not remain.
HRESULT UnregisterInprocClass(const ClassesRoot& root, REFCLSID clsid, const std::wstring& progId);

// Whether the other bitness's registry view (64-bit seen from a 32-bit DLL, and the reverse)
// registers the class too. CLSID keys are kept apart per view, ProgID keys are shared: the
// 32-bit and the 64-bit DLL of one class share its ProgIDs. On a 32-bit system there is one view.
bool OtherViewHasClass(HKEY root, REFCLSID clsid);

// Makes progId name clsid as well, as the explicit step of a test system that lets a stand-in
// answer by another program's name; refuses (ERROR_ALREADY_EXISTS) when it names another class
// under root or in the machine's own classes, whose server a user's entry would hide.
HRESULT ClaimProgId(const ClassesRoot& root, const std::wstring& progId,
                    const std::wstring& description, REFCLSID clsid);
// Removes progId under root when it names clsid; another class's name is not ours to remove.
HRESULT ReleaseProgId(const ClassesRoot& root, const std::wstring& progId, REFCLSID clsid);

// The class a ProgID names in root\progId\CLSID; false when it names none. Under
// HKEY_CLASSES_ROOT this is the class COM would create, user's entries first.
bool ClassOfProgId(HKEY root, const std::wstring& progId, CLSID& clsid);
HRESULT WriteProgId(const ClassesRoot& root, const std::wstring& progId,
                    const std::wstring& description, REFCLSID clsid);
HRESULT DeleteKeyTree(HKEY root, const std::wstring& key);
// Removes the user's class containers (CLSID, Interface and TypeLib under the user's classes)
// that hold nothing: a per-user registration creates them, and its unregistration, taking the
// last entry, leaves them empty. A machine-wide root is left as it is.
void RemoveEmptyContainers(const ClassesRoot& root);

// The type library embedded in a module, registered for a scope (its own bitness's entry:
// win32 or win64) and removed again. While the other bitness's entry remains, its interfaces'
// marshalling keys (Interface\{iid} in its registry view) stay, or come back when the system's
// unregistration took them too: removing one bitness leaves the other's calls between
// apartments working.
HRESULT RegisterTypeLibrary(RegistryScope scope, const std::wstring& modulePath);
// A library that is not registered in the scope is no failure: there is nothing to remove.
HRESULT UnregisterTypeLibrary(RegistryScope scope, const std::wstring& modulePath);

}  // namespace corvane::win
