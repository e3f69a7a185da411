#include "win/shell/Registration.h"

#include <oleauto.h>

#include <algorithm>
#include <cwchar>
#include <vector>

#include "CorvaneVersion.h"
#include "win/shell/ComHandles.h"

// oleaut32 has had these since Windows Vista; the mingw-w64 headers do not declare them.
extern "C" HRESULT STDAPICALLTYPE RegisterTypeLibForUser(ITypeLib* library, OLECHAR* path,
                                                         OLECHAR* helpDir);
extern "C" HRESULT STDAPICALLTYPE UnRegisterTypeLibForUser(REFGUID libid, WORD major, WORD minor,
                                                           LCID lcid, SYSKIND syskind);

namespace corvane::win {

std::wstring GuidText(REFGUID guid) {
  wchar_t text[40] = {};
  StringFromGUID2(guid, text, 40);
  return text;
}

ClassesRoot::ClassesRoot(RegistryScope scope) {
  if (scope == RegistryScope::Machine) {
    key_ = HKEY_CLASSES_ROOT;
  } else if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Classes", 0, nullptr, 0,
                             KEY_READ | KEY_WRITE, nullptr, user_.Put(),
                             nullptr) == ERROR_SUCCESS) {
    key_ = user_.Get();
  }
}

bool ParseInstallOptions(LPCWSTR options, RegistryScope& scope,
                         std::initializer_list<std::pair<const wchar_t*, bool*>> extra) {
  scope = RegistryScope::Machine;
  if (options == nullptr) return false;
  bool any = false;
  const std::wstring text(options);
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find_first_of(L", ", start), text.size());
    const std::wstring word = text.substr(start, end - start);
    start = end + 1;
    if (word.empty()) continue;
    bool known = false;
    if (lstrcmpiW(word.c_str(), L"user") == 0) {
      scope = RegistryScope::User;
      known = true;
    }
    for (const auto& [name, flag] : extra) {
      if (lstrcmpiW(word.c_str(), name) == 0) *flag = known = true;
    }
    if (!known) return false;
    any = true;
  }
  return any;
}

namespace {

HRESULT SetValue(const ClassesRoot& root, const std::wstring& key, const wchar_t* name,
                 const std::wstring& value) {
  if (root.Get() == nullptr) return E_ACCESSDENIED;
  UniqueHkey handle;
  LONG status = RegCreateKeyExW(root.Get(), key.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                handle.Put(), nullptr);
  if (status == ERROR_SUCCESS) {
    status =
        RegSetValueExW(handle.Get(), name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  }
  return HRESULT_FROM_WIN32(status);
}

}  // namespace

HRESULT WriteProgId(const ClassesRoot& root, const std::wstring& progId,
                    const std::wstring& description, REFCLSID clsid) {
  HRESULT hr = SetValue(root, progId, nullptr, description);
  if (SUCCEEDED(hr)) hr = SetValue(root, progId + L"\\CLSID", nullptr, GuidText(clsid));
  return hr;
}

namespace {

// CLSID\{clsid} with its server key (InprocServer32 or LocalServer32) holding server, its
// ThreadingModel when given, ProgID, Version (the product's major.minor) and, when libid is
// given, TypeLib; and the ProgID key naming the class.
HRESULT RegisterClassKeys(const ClassesRoot& root, REFCLSID clsid, const std::wstring& progId,
                          const std::wstring& description, const wchar_t* serverKey,
                          const std::wstring& server, const wchar_t* threadingModel,
                          const GUID* libid) {
  const std::wstring key = L"CLSID\\" + GuidText(clsid);
  const std::wstring serverPath = key + L"\\" + serverKey;
  HRESULT hr = SetValue(root, key, nullptr, description);
  if (SUCCEEDED(hr)) hr = SetValue(root, serverPath, nullptr, server);
  if (SUCCEEDED(hr) && threadingModel != nullptr)
    hr = SetValue(root, serverPath, L"ThreadingModel", threadingModel);
  if (SUCCEEDED(hr)) hr = SetValue(root, key + L"\\ProgID", nullptr, progId);
  if (SUCCEEDED(hr) && libid != nullptr)
    hr = SetValue(root, key + L"\\TypeLib", nullptr, GuidText(*libid));
  const std::wstring version =
      std::to_wstring(CORVANE_VERSION_MAJOR) + L"." + std::to_wstring(CORVANE_VERSION_MINOR);
  if (SUCCEEDED(hr)) hr = SetValue(root, key + L"\\Version", nullptr, version);
  if (SUCCEEDED(hr)) hr = WriteProgId(root, progId, description, clsid);
  return hr;
}

}  // namespace

HRESULT RegisterInprocClass(const ClassesRoot& root, REFCLSID clsid, const std::wstring& progId,
                            const std::wstring& description, const std::wstring& modulePath,
                            const GUID* libid) {
  return RegisterClassKeys(root, clsid, progId, description, L"InprocServer32", modulePath,
                           L"Apartment", libid);
}

HRESULT RegisterLocalClass(const ClassesRoot& root, REFCLSID clsid, const std::wstring& progId,
                           const std::wstring& description, const std::wstring& exePath) {
  // Quoted: the command line COM starts the server with may hold blanks.
  return RegisterClassKeys(root, clsid, progId, description, L"LocalServer32",
                           L"\"" + exePath + L"\"", nullptr, nullptr);
}

HRESULT DeleteKeyTree(HKEY root, const std::wstring& key) {
  if (root == nullptr) return E_ACCESSDENIED;
  const LONG status = RegDeleteTreeW(root, key.c_str());
  if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND) {
    const LONG last = RegDeleteKeyW(root, key.c_str());
    if (last == ERROR_SUCCESS || last == ERROR_FILE_NOT_FOUND) return S_OK;
    return HRESULT_FROM_WIN32(last);
  }
  return HRESULT_FROM_WIN32(status);
}

void RemoveEmptyContainers(RegistryScope scope) {
  if (scope != RegistryScope::User) return;
  const ClassesRoot root(scope);
  if (root.Get() == nullptr) return;
  for (const wchar_t* container : {L"CLSID", L"Interface", L"TypeLib"}) {
    UniqueHkey key;
    if (RegOpenKeyExW(root.Get(), container, 0, KEY_READ, key.Put()) != ERROR_SUCCESS) continue;
    DWORD subkeys = 0, values = 0;
    const bool empty =
        RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, &values,
                         nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
        subkeys == 0 && values == 0;
    key.Reset();
    if (empty) RegDeleteKeyW(root.Get(), container);
  }
}

bool ClassOfProgId(HKEY root, const std::wstring& progId, CLSID& clsid) {
  wchar_t text[64] = {};
  DWORD size = sizeof(text);
  if (root == nullptr || RegGetValueW(root, (progId + L"\\CLSID").c_str(), nullptr, RRF_RT_REG_SZ,
                                      nullptr, text, &size) != ERROR_SUCCESS) {
    return false;
  }
  return SUCCEEDED(CLSIDFromString(text, &clsid));
}

namespace {

// The registry view of the other bitness: a 64-bit DLL's partner registers in the 32-bit view.
constexpr REGSAM kOtherView = sizeof(void*) == 8 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY;

bool KeyExists(HKEY root, const std::wstring& path, REGSAM view) {
  UniqueHkey key;
  return RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, key.Put()) == ERROR_SUCCESS;
}

}  // namespace

bool OtherViewHasClass(HKEY root, REFCLSID clsid) {
  return KeyExists(root, L"CLSID\\" + GuidText(clsid), kOtherView);
}

HRESULT UnregisterInprocClass(const ClassesRoot& root, REFCLSID clsid, const std::wstring& progId) {
  const HRESULT hr = DeleteKeyTree(root.Get(), L"CLSID\\" + GuidText(clsid));
  const HRESULT progIdResult =
      OtherViewHasClass(root.Get(), clsid) ? S_OK : ReleaseProgId(root, progId, clsid);
  return FAILED(hr) ? hr : progIdResult;
}

HRESULT ClaimProgId(const ClassesRoot& root, const std::wstring& progId,
                    const std::wstring& description, REFCLSID clsid) {
  UniqueHkey machine;
  RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Classes", 0, KEY_READ, machine.Put());
  bool taken = false;
  for (HKEY seen : {root.Get(), machine.Get()}) {
    CLSID named{};
    taken = taken || (ClassOfProgId(seen, progId, named) && !IsEqualCLSID(named, clsid));
  }
  if (taken) return HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS);
  return WriteProgId(root, progId, description, clsid);
}

HRESULT ReleaseProgId(const ClassesRoot& root, const std::wstring& progId, REFCLSID clsid) {
  CLSID named{};
  if (!ClassOfProgId(root.Get(), progId, named) || !IsEqualCLSID(named, clsid)) return S_OK;
  return DeleteKeyTree(root.Get(), progId);
}

namespace {

// For the length of a per-user type library call, HKEY_CLASSES_ROOT of this process is the
// user's classes. Some oleaut32 builds (Wine's) register a library "for the user" machine-wide;
// this keeps every entry (TypeLib and Interface keys) in the user's hive, where Windows' own
// per-user registration puts them too.
class UserClassesAsRoot {
 public:
  UserClassesAsRoot() : user_(RegistryScope::User) {
    active_ = user_.Get() != nullptr &&
              RegOverridePredefKey(HKEY_CLASSES_ROOT, user_.Get()) == ERROR_SUCCESS;
  }
  ~UserClassesAsRoot() {
    if (active_) RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
  }
  UserClassesAsRoot(const UserClassesAsRoot&) = delete;
  UserClassesAsRoot& operator=(const UserClassesAsRoot&) = delete;
  bool Active() const { return active_; }

 private:
  ClassesRoot user_;
  bool active_ = false;
};

}  // namespace

HRESULT RegisterTypeLibrary(RegistryScope scope, const std::wstring& modulePath) {
  ComPtr<ITypeLib> library;
  const HRESULT hr = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, library.Put());
  if (FAILED(hr)) return hr;
  OLECHAR* path = const_cast<OLECHAR*>(modulePath.c_str());
  if (scope == RegistryScope::Machine) return RegisterTypeLib(library.Get(), path, nullptr);
  const UserClassesAsRoot user;
  if (!user.Active()) return E_ACCESSDENIED;
  return RegisterTypeLibForUser(library.Get(), path, nullptr);
}

namespace {

// One registry key as read: its path below the scope's root and its values.
struct SavedKey {
  struct Value {
    std::wstring name;
    DWORD type;
    std::vector<BYTE> data;
  };
  std::wstring path;
  std::vector<Value> values;
};

// Appends root\path and every key below it, in the registry view `view`, to saved.
void SaveKeyTree(HKEY root, const std::wstring& path, REGSAM view, std::vector<SavedKey>& saved) {
  UniqueHkey key;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ | view, key.Put()) != ERROR_SUCCESS) return;
  DWORD subkeys = 0, longestSubkey = 0, values = 0, longestName = 0, largestData = 0;
  RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subkeys, &longestSubkey, nullptr, &values,
                   &longestName, &largestData, nullptr, nullptr);
  SavedKey entry{path, {}};
  for (DWORD i = 0; i < values; ++i) {
    std::vector<wchar_t> name(longestName + 1);
    std::vector<BYTE> data(largestData);
    DWORD nameLength = static_cast<DWORD>(name.size());
    DWORD size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    if (RegEnumValueW(key.Get(), i, name.data(), &nameLength, nullptr, &type, data.data(), &size) ==
        ERROR_SUCCESS) {
      data.resize(size);
      entry.values.push_back({std::wstring(name.data(), nameLength), type, std::move(data)});
    }
  }
  saved.push_back(std::move(entry));
  std::vector<std::wstring> names;
  for (DWORD i = 0; i < subkeys; ++i) {
    std::vector<wchar_t> name(longestSubkey + 1);
    DWORD length = static_cast<DWORD>(name.size());
    if (RegEnumKeyExW(key.Get(), i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) ==
        ERROR_SUCCESS) {
      names.emplace_back(name.data(), length);
    }
  }
  key.Reset();
  for (const std::wstring& name : names) SaveKeyTree(root, path + L"\\" + name, view, saved);
}

HRESULT RestoreKeys(HKEY root, const std::vector<SavedKey>& saved, REGSAM view) {
  for (const SavedKey& entry : saved) {
    UniqueHkey key;
    LONG status = RegCreateKeyExW(root, entry.path.c_str(), 0, nullptr, 0, KEY_SET_VALUE | view,
                                  nullptr, key.Put(), nullptr);
    if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
    for (const SavedKey::Value& value : entry.values) {
      if (status == ERROR_SUCCESS) {
        status = RegSetValueExW(key.Get(), value.name.c_str(), 0, value.type, value.data.data(),
                                static_cast<DWORD>(value.data.size()));
      }
    }
    if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(status);
  }
  return S_OK;
}

// The marshalling entries of a library's interfaces (Interface\{iid}, which lead COM from an
// interface to the type library's proxy and stub) in the registry view of the other bitness,
// as they are before this bitness's library entry goes. Some oleaut32 builds (Wine's) remove an
// interface's keys in both views, which breaks the other bitness's calls between apartments
// while its library entry remains; Restore puts back what went.
class OtherViewInterfaces {
 public:
  OtherViewInterfaces(RegistryScope scope, ITypeLib* library, const TLIBATTR& attr)
      : root_(scope == RegistryScope::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER) {
    // As RegisterTypeLib names it: TypeLib\{libid}\major.minor\lcid\platform, in hex.
    wchar_t entry[64] = {};
    std::swprintf(entry, 64, L"\\%x.%x\\%lx\\%ls", attr.wMajorVerNum, attr.wMinorVerNum,
                  static_cast<unsigned long>(attr.lcid), sizeof(void*) == 8 ? L"win32" : L"win64");
    otherEntry_ = kClasses + std::wstring(L"TypeLib\\") + GuidText(attr.guid) + entry;
    for (UINT i = 0, count = library->GetTypeInfoCount(); i < count; ++i) {
      TYPEKIND kind{};
      ComPtr<ITypeInfo> info;
      TYPEATTR* type = nullptr;
      if (FAILED(library->GetTypeInfoType(i, &kind)) ||
          (kind != TKIND_INTERFACE && kind != TKIND_DISPATCH) ||
          FAILED(library->GetTypeInfo(i, info.Put())) || FAILED(info->GetTypeAttr(&type))) {
        continue;
      }
      const std::wstring key = kClasses + std::wstring(L"Interface\\") + GuidText(type->guid);
      info->ReleaseTypeAttr(type);
      std::vector<SavedKey> saved;
      SaveKeyTree(root_, key, kOtherView, saved);
      if (!saved.empty()) interfaces_.emplace_back(key, std::move(saved));
    }
  }

  // While the other bitness's library entry remains, each interface key that went comes back.
  HRESULT Restore() const {
    if (!KeyExists(root_, otherEntry_, 0) && !KeyExists(root_, otherEntry_, kOtherView)) {
      return S_OK;
    }
    HRESULT hr = S_OK;
    for (const auto& [key, saved] : interfaces_) {
      if (KeyExists(root_, key, kOtherView)) continue;
      const HRESULT restored = RestoreKeys(root_, saved, kOtherView);
      if (SUCCEEDED(hr)) hr = restored;
    }
    return hr;
  }

 private:
  static constexpr wchar_t kClasses[] = L"Software\\Classes\\";

  HKEY root_;
  std::wstring otherEntry_;
  std::vector<std::pair<std::wstring, std::vector<SavedKey>>> interfaces_;
};

}  // namespace

HRESULT UnregisterTypeLibrary(RegistryScope scope, const std::wstring& modulePath) {
  ComPtr<ITypeLib> library;
  HRESULT hr = LoadTypeLibEx(modulePath.c_str(), REGKIND_NONE, library.Put());
  if (FAILED(hr)) return hr;
  TLIBATTR* attr = nullptr;
  hr = library->GetLibAttr(&attr);
  if (FAILED(hr)) return hr;
  const TLIBATTR about = *attr;
  library->ReleaseTLibAttr(attr);
  const OtherViewInterfaces otherView(scope, library.Get(), about);
  const GUID& libid = about.guid;
  const WORD major = about.wMajorVerNum;
  const WORD minor = about.wMinorVerNum;
  wchar_t version[16] = {};
  swprintf(version, 16, L"%x.%x", major, minor);
  const ClassesRoot classes(scope);
  if (!KeyExists(classes.Get(), L"TypeLib\\" + GuidText(libid) + L"\\" + version, 0)) {
    return S_OK;  // not registered here: nothing to remove
  }
  // The entry of this build's bitness; the other bitness's DLL keeps its own.
  constexpr SYSKIND kSysKind = sizeof(void*) == 8 ? SYS_WIN64 : SYS_WIN32;
  if (scope == RegistryScope::Machine) {
    hr = UnRegisterTypeLib(libid, major, minor, LOCALE_NEUTRAL, kSysKind);
  } else {
    const UserClassesAsRoot user;
    if (!user.Active()) return E_ACCESSDENIED;
    hr = UnRegisterTypeLibForUser(libid, major, minor, LOCALE_NEUTRAL, kSysKind);
  }
  const HRESULT restored = otherView.Restore();
  return FAILED(hr) ? hr : restored;
}

}  // namespace corvane::win
