// Corvane.dll: the in-process automation server of the link. One creatable class,
// Corvane.CorvaneInterface, whose dual interface _CorvaneInterface hands each call to the
// calling thread's link.
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oaidl.h>
#include <olectl.h>

#include <cstdint>
#include <new>
#include <string>
#include <type_traits>

#include "Corvane_h.h"
#include "core/CaughtException.h"
#include "core/RuntimeError.h"
#include "interface/CorvaneInterface.h"
#include "interface/Link.h"
#include "win/link/ComOpenServer.h"
#include "win/link/RecordingFiles.h"
#include "win/link/ReplaySupport.h"
#include "win/link/SystemDialogView.h"
#include "win/link/SystemFileChooser.h"
#include "win/link/SystemServices.h"
#include "win/shell/ComHandles.h"
#include "win/shell/ComModule.h"
#include "win/shell/ComStrings.h"
#include "win/shell/DispArgs.h"
#include "win/shell/Registration.h"

namespace corvane::win {
namespace {

constexpr wchar_t kProgId[] = L"Corvane.CorvaneInterface";
constexpr wchar_t kClassName[] = L"CorvaneInterface";

// The type information of _CorvaneInterface from the library inside this module.
HRESULT InterfaceTypeInfo(ITypeInfo** info) {
  static ITypeInfo* loaded = [] {
    ComPtr<ITypeLib> library;
    ITypeInfo* found = nullptr;
    if (SUCCEEDED(LoadTypeLibEx(ModulePath(ThisModule().Handle()).c_str(), REGKIND_NONE,
                                library.Put()))) {
      library->GetTypeInfoOfGuid(IID__CorvaneInterface, &found);
    }
    return found;
  }();
  if (loaded == nullptr) return TYPE_E_CANTLOADLIBRARY;
  loaded->AddRef();
  *info = loaded;
  return S_OK;
}

// What the host is told about a failed call; empty for no description.
std::wstring DescriptionOf(HRESULT hr) {
  const char* text = RuntimeError::DescriptionOf(hr);
  return text == nullptr ? std::wstring() : WideFromUtf8(text);
}

void SetErrorObject(HRESULT hr) {
  ComPtr<ICreateErrorInfo> creator;
  if (FAILED(CreateErrorInfo(creator.Put()))) return;
  creator->SetGUID(IID__CorvaneInterface);
  creator->SetSource(const_cast<LPOLESTR>(kProgId));
  std::wstring description = DescriptionOf(hr);
  if (!description.empty()) creator->SetDescription(description.data());
  ComPtr<IErrorInfo> info;
  if (SUCCEEDED(creator->QueryInterface(IID_IErrorInfo, info.PutVoid()))) {
    SetErrorInfo(0, info.Get());
  }
}

// The run-time error a C++ failure outside the link becomes, as the link's own door does it:
// error 7 for an allocation failure, error 51 for anything else.
HRESULT ErrorOfCurrentException() {
  // The shell raises no run-time error of its own: whatever reaches it but a lack of memory is
  // an internal failure.
  const bool outOfMemory = ClassifyCurrentException().kind == CaughtException::Kind::OutOfMemory;
  return RuntimeError(outOfMemory ? kErrorOutOfMemory : kErrorInternal).ToHResult();
}

// Runs one method on the link; C++ failures never cross into the caller.
template <typename Body>
HRESULT Guarded(Body&& body) {
  SetErrorInfo(0, nullptr);
  HRESULT hr;
  try {
    hr = body();
  } catch (...) {
    hr = ErrorOfCurrentException();
  }
  if (FAILED(hr)) SetErrorObject(hr);
  return hr;
}

// A property method of the link; Datum is double or std::string.
template <typename Datum>
using PropertyMethod = HResult (CorvaneInterface::*)(std::int16_t&, std::string&, std::int16_t&,
                                                     Datum&);

// The link's copy of a caller's datum for one call: a number as it is, a text in a lent buffer.
struct NumberCopy {
  explicit NumberCopy(ScratchTexts&) {}
  double value = 0;
  double& operator*() { return value; }
};
template <typename Datum>
using DatumCopy = std::conditional_t<std::is_same_v<Datum, double>, NumberCopy, ScratchTexts::Lent>;

// The interface's methods by name and dispatch id, with the names of their parameters.
constexpr const wchar_t* kGetParams[] = {L"Num", L"IDString", L"IDNum", L"Result"};
constexpr const wchar_t* kSetParams[] = {L"Num", L"IDString", L"IDNum", L"Value"};
constexpr DispMethod kMethods[] = {
    {L"CorvaneShowDialog", DISPID_CorvaneShowDialog, 0},
    {L"CorvaneGetPropertyNum", DISPID_CorvaneGetPropertyNum, 4, kGetParams},
    {L"CorvaneSetPropertyNum", DISPID_CorvaneSetPropertyNum, 4, kSetParams},
    {L"CorvaneGetPropertyString", DISPID_CorvaneGetPropertyString, 4, kGetParams},
    {L"CorvaneSetPropertyString", DISPID_CorvaneSetPropertyString, 4, kSetParams},
};

class CorvaneObject final
    : public ComObject<CorvaneObject, _CorvaneInterface, ISupportErrorInfo, ICorvaneReplaySupport> {
 public:
  CorvaneObject() : link_(ThreadLink()), core_(link_) { ThisModule().Count()->ObjectCreated(); }
  ~CorvaneObject() { ThisModule().Count()->ObjectDestroyed(); }

  void* InterfaceOf(REFIID riid) {
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) ||
        IsEqualIID(riid, IID__CorvaneInterface)) {
      return static_cast<_CorvaneInterface*>(this);
    }
    if (IsEqualIID(riid, IID_ISupportErrorInfo)) return static_cast<ISupportErrorInfo*>(this);
    if (IsEqualIID(riid, IID_ICorvaneReplaySupport)) {
      return static_cast<ICorvaneReplaySupport*>(this);
    }
    return nullptr;
  }

  // ISupportErrorInfo
  HRESULT STDMETHODCALLTYPE InterfaceSupportsErrorInfo(REFIID riid) override {
    return IsEqualIID(riid, IID__CorvaneInterface) ? S_OK : S_FALSE;
  }

  // ICorvaneReplaySupport
  HRESULT STDMETHODCALLTYPE RenderDialog(BSTR* lines) override {
    if (lines == nullptr) return E_POINTER;
    *lines = nullptr;
    return Guarded([&] {
      std::string text;
      for (const std::string& line : link_.Dialog().Render()) text += line + '\n';
      *lines = BstrFromUtf8(text);
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE EndLink() override {
    return Guarded([&] {
      link_.state.ServerObject.reset();
      link_.state.ServerActive = 0;
      return S_OK;
    });
  }
  HRESULT STDMETHODCALLTYPE WithoutWindows() override {
    link_.state.platform.dialogView = nullptr;
    link_.state.platform.fileChooser = nullptr;
    return S_OK;
  }

  // IDispatch
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT index, LCID, ITypeInfo** info) override {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return InterfaceTypeInfo(info);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID,
                                          DISPID* ids) override {
    if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
    return IdsOfNames(kMethods, names, count, ids);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags,
                                   DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                                   UINT* argErr) override;

  // _CorvaneInterface
  HRESULT STDMETHODCALLTYPE CorvaneShowDialog() override {
    return Guarded([&] { return core_.CorvaneShowDialog(); });
  }
  HRESULT STDMETHODCALLTYPE CorvaneGetPropertyNum(short* Num, BSTR* IDString, short* IDNum,
                                                  double* Result) override {
    return Call(&CorvaneInterface::CorvaneGetPropertyNum, Num, IDString, IDNum, Result);
  }
  HRESULT STDMETHODCALLTYPE CorvaneSetPropertyNum(short* Num, BSTR* IDString, short* IDNum,
                                                  double* Value) override {
    return Call(&CorvaneInterface::CorvaneSetPropertyNum, Num, IDString, IDNum, Value);
  }
  HRESULT STDMETHODCALLTYPE CorvaneGetPropertyString(short* Num, BSTR* IDString, short* IDNum,
                                                     BSTR* Result) override {
    return Call(&CorvaneInterface::CorvaneGetPropertyString, Num, IDString, IDNum, Result);
  }
  HRESULT STDMETHODCALLTYPE CorvaneSetPropertyString(short* Num, BSTR* IDString, short* IDNum,
                                                     BSTR* Value) override {
    return Call(&CorvaneInterface::CorvaneSetPropertyString, Num, IDString, IDNum, Value);
  }

 private:
  // The parameters travel by reference: the link works on copies in its own types, which are
  // written back after the call, also when it fails (what changed before a failure stays).
  template <typename Datum, typename Wire>
  HRESULT Call(PropertyMethod<Datum> method, short* Num, BSTR* IDString, short* IDNum,
               Wire* datum) {
    if (Num == nullptr || IDString == nullptr || IDNum == nullptr || datum == nullptr) {
      return E_POINTER;
    }
    return Guarded([&] {
      std::int16_t num = *Num;
      std::int16_t idNum = *IDNum;
      ScratchTexts::Lent id(texts_);
      AssignUtf8(*id, *IDString);
      DatumCopy<Datum> value(texts_);
      FromCaller(*datum, *value);
      const HResult hr = (core_.*method)(num, *id, idNum, *value);
      *Num = num;
      *IDNum = idNum;
      AssignBstr(IDString, *id);
      ToCaller(datum, *value);
      return static_cast<HRESULT>(hr);
    });
  }
  static void FromCaller(double number, double& value) { value = number; }
  static void FromCaller(BSTR text, std::string& value) { AssignUtf8(value, text); }
  static void ToCaller(double* slot, double number) { *slot = number; }
  static void ToCaller(BSTR* slot, const std::string& text) { AssignBstr(slot, text); }

  // The same call late-bound: the arguments are read from the caller's variables and written
  // back to them, in place.
  template <typename Datum>
  HRESULT InvokeProperty(PropertyMethod<Datum> method, const DispArgs& args, LCID lcid,
                         EXCEPINFO* exception, UINT* argErr) {
    std::int16_t num = 0;
    ScratchTexts::Lent id(texts_);
    std::int16_t idNum = 0;
    DatumCopy<Datum> value(texts_);
    const HRESULT read[] = {args[0].Read(lcid, num), args[1].Read(lcid, *id),
                            args[2].Read(lcid, idNum), args[3].Read(lcid, *value)};
    // An argument that cannot be read, or whose variable could never take the output back,
    // stops the call before it reaches the link.
    for (UINT position = 0; position < 4; ++position) {
      if (FAILED(read[position]) || !args[position].Writable()) {
        return Mismatch(args, position, argErr);
      }
    }
    UINT unwritten = 4;
    const HRESULT hr = Guarded([&] {
      const HResult hr = (core_.*method)(num, *id, idNum, *value);
      // The outputs go back also after a failed call, as through the interface.
      const HRESULT written[] = {args[0].Write(lcid, num), args[1].Write(lcid, *id),
                                 args[2].Write(lcid, idNum), args[3].Write(lcid, *value)};
      for (UINT position = 4; position-- > 0;) {
        if (FAILED(written[position])) unwritten = position;
      }
      return static_cast<HRESULT>(hr);
    });
    // A call that succeeded never answers so with an output left unwritten.
    if (SUCCEEDED(hr) && unwritten < 4) return Mismatch(args, unwritten, argErr);
    return Raised(hr, exception);
  }

  static HRESULT Mismatch(const DispArgs& args, UINT position, UINT* argErr) {
    if (argErr != nullptr) *argErr = args.CallerIndex(position);
    return DISP_E_TYPEMISMATCH;
  }

  // What Invoke answers for a call that reached the link.
  static HRESULT Raised(HRESULT hr, EXCEPINFO* exception) {
    if (SUCCEEDED(hr)) return S_OK;
    FillException(exception, hr, kProgId, DescriptionOf(hr).c_str());
    return DISP_E_EXCEPTION;
  }

  Link& link_;  // the calling thread's
  CorvaneInterface core_;
  ScratchTexts texts_;  // for the names and values of calls
};

// Late-bound calls go straight to the link. Script hosts pass their variables as references to
// variants, which the type library's own dispatch refuses for by-reference parameters; here
// every argument is read by coercion and every output goes back to where it came from.
HRESULT CorvaneObject::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                              VARIANT* result, EXCEPINFO* exception, UINT* argErr) {
  if (!IsEqualIID(riid, IID_NULL)) return DISP_E_UNKNOWNINTERFACE;
  if ((flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
  if (result != nullptr) VariantInit(result);
  const DispMethod* method = FindMethod(kMethods, id);
  if (method == nullptr) return DISP_E_MEMBERNOTFOUND;
  DispArgs args;
  HRESULT hr = args.Bind(params, method->paramCount, argErr);
  if (FAILED(hr)) return hr;  // the call does not reach the link
  try {
    switch (id) {
      case DISPID_CorvaneShowDialog:
        return Raised(CorvaneShowDialog(), exception);
      case DISPID_CorvaneGetPropertyNum:
        return InvokeProperty(&CorvaneInterface::CorvaneGetPropertyNum, args, lcid, exception,
                              argErr);
      case DISPID_CorvaneSetPropertyNum:
        return InvokeProperty(&CorvaneInterface::CorvaneSetPropertyNum, args, lcid, exception,
                              argErr);
      case DISPID_CorvaneGetPropertyString:
        return InvokeProperty(&CorvaneInterface::CorvaneGetPropertyString, args, lcid, exception,
                              argErr);
      default:
        return InvokeProperty(&CorvaneInterface::CorvaneSetPropertyString, args, lcid, exception,
                              argErr);
    }
  } catch (...) {
    return ErrorOfCurrentException();  // while reading the arguments
  }
}

// Before the first object: the link's services on this system, and the module kept loaded.
void StartOnce() {
  static const bool started = [] {
    static ComOpenServerFactory servers;
    static const SystemRegionalSettings regional;
    static SystemMessageBox messageBox;
    static SystemFileChooser fileChooser;
    static SystemDialogView dialogView(ThisModule().Handle());
    static WindowsRecordingFiles recordingFiles;
    static FolderRecordings recordings(recordingFiles);
    static const SystemSettings settings;
    Platform platform = PortablePlatform();
    platform.servers = &servers;
    platform.regional = &regional;
    platform.messageBox = &messageBox;
    platform.fileChooser = &fileChooser;
    platform.dialogView = &dialogView;
    platform.recordings = &recordings;
    platform.settings = &settings;
    SetProcessPlatform(platform);
    PinModule(ThisModule().Handle());
    return true;
  }();
  (void)started;
}

HRESULT CreateCorvaneObject(REFIID riid, void** object) {
  StartOnce();
  return HandOver(new (std::nothrow) CorvaneObject(), riid, object);
}

// The class and its type library in one scope.
HRESULT Register(RegistryScope scope) {
  const std::wstring path = ModulePath(ThisModule().Handle());
  HRESULT hr = RegisterInprocClass(ClassesRoot(scope), CLSID_CorvaneInterface, kProgId, kClassName,
                                   path, &LIBID_Corvane);
  if (SUCCEEDED(hr)) hr = RegisterTypeLibrary(scope, path);
  return FAILED(hr) ? SELFREG_E_CLASS : S_OK;
}

HRESULT Unregister(RegistryScope scope) {
  const HRESULT library = UnregisterTypeLibrary(scope, ModulePath(ThisModule().Handle()));
  const HRESULT hr = UnregisterInprocClass(ClassesRoot(scope), CLSID_CorvaneInterface, kProgId);
  if (FAILED(hr)) return SELFREG_E_CLASS;
  if (FAILED(library) && library != TYPE_E_REGISTRYACCESS && library != TYPE_E_CANTLOADLIBRARY) {
    return SELFREG_E_TYPELIB;
  }
  return S_OK;
}

}  // namespace

// This DLL: it serves Corvane.CorvaneInterface.
InprocModule& ThisModule() {
  static InprocModule module(CLSID_CorvaneInterface, CreateCorvaneObject);
  return module;
}

}  // namespace corvane::win

using namespace corvane::win;

extern "C" HRESULT STDAPICALLTYPE DllRegisterServer() {
  return GuardedRegistration([] { return Register(RegistryScope::Machine); });
}

extern "C" HRESULT STDAPICALLTYPE DllUnregisterServer() {
  return GuardedRegistration([] { return Unregister(RegistryScope::Machine); });
}

// regsvr32 /n /i:user registers for the current user only; with /u it removes that again.
extern "C" HRESULT STDAPICALLTYPE DllInstall(BOOL install, LPCWSTR options) {
  return GuardedRegistration([&] {
    RegistryScope scope{};
    if (!ParseInstallOptions(options, scope)) return E_INVALIDARG;
    if (install) return Register(scope);
    const HRESULT hr = Unregister(scope);
    RemoveEmptyContainers(scope);
    return hr;
  });
}
