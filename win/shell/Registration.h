#pragma once

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <objbase.h>
#include <olectl.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "core/CaughtException.h"
#include "win/shell/ComHandles.h"

namespace corvane::win {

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
  ClassesRoot(const ClassesRoot&) = delete;
  ClassesRoot& operator=(const ClassesRoot&) = delete;

  // Null when the user's key could not be opened.
  HKEY Get() const { return key_; }

 private:
  UniqueHkey user_;  // the user's key, which the root owns; HKEY_CLASSES_ROOT is the system's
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
  } catch (...) {
    return ClassifyCurrentException().kind == CaughtException::Kind::OutOfMemory ? E_OUTOFMEMORY
                                                                                 : SELFREG_E_CLASS;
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
// last entry, leaves them empty. The machine's classes are left as they are.
void RemoveEmptyContainers(RegistryScope scope);

// The type library embedded in a module, registered for a scope (its own bitness's entry:
// win32 or win64) and removed again. While the other bitness's entry remains, its interfaces'
// marshalling keys (Interface\{iid} in its registry view) stay, or come back when the system's
// unregistration took them too: removing one bitness leaves the other's calls between
// apartments working.
HRESULT RegisterTypeLibrary(RegistryScope scope, const std::wstring& modulePath);
// A library that is not registered in the scope is no failure: there is nothing to remove.
HRESULT UnregisterTypeLibrary(RegistryScope scope, const std::wstring& modulePath);

}  // namespace corvane::win
