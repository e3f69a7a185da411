#include "win/host/ComDoor.h"

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <oleauto.h>

#include <new>
#include <stdexcept>

#include "Corvane_h.h"
#include "core/Text.h"
#include "win/link/ReplaySupport.h"
#include "win/shell/ComHandles.h"
#include "win/shell/ComModule.h"
#include "win/shell/ComStrings.h"
#include "win/shell/ServerDispatch.h"

namespace corvane::win {

namespace {

class ComDoor : public host::LinkDoor {
 public:
  // Without servers, the link creates the server that PX32.OpenServer.1 names on the system.
  explicit ComDoor(std::unique_ptr<OpenServerFactory> servers) {
    if (servers) Serve(std::move(servers));
    CLSID linkClass;
    HRESULT hr = CLSIDFromProgID(L"Corvane.CorvaneInterface", &linkClass);
    if (SUCCEEDED(hr)) {
      hr = CoCreateInstance(linkClass, nullptr, CLSCTX_INPROC_SERVER, IID__CorvaneInterface,
                            link_.PutVoid());
    }
    if (FAILED(hr)) {
      throw std::runtime_error("cannot create Corvane.CorvaneInterface (regsvr32 Corvane.dll): " +
                               HResultText(hr));
    }
    // A replay prints what the dialog holds, as the native tool does, and waits for nobody.
    if (ComPtr<ICorvaneReplaySupport> support = Support()) support->WithoutWindows();
  }

  // The session ends as the native tool's does: first the servers' factory goes (with the
  // class object), then the link lets go of the server it still holds.
  ~ComDoor() override {
    registration_.Reset();
    if (ComPtr<ICorvaneReplaySupport> support = Support()) support->EndLink();
  }

  ComDoor(const ComDoor&) = delete;
  ComDoor& operator=(const ComDoor&) = delete;

  HResult ShowDialog(std::vector<std::string>& rendering) override {
    const HRESULT hr = link_->CorvaneShowDialog();
    rendering.clear();
    ComPtr<ICorvaneReplaySupport> support = Support();
    if (!support) return hr;
    Bstr lines;
    if (SUCCEEDED(support->RenderDialog(lines.Put()))) {
      const std::string text = lines.Utf8();
      std::size_t start = 0;
      for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        rendering.push_back(text.substr(start, end - start));
      }
    }
    return hr;
  }

  HResult GetPropertyNum(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                         double& Result) override {
    Bstr id(IDString);
    const HRESULT hr = link_->CorvaneGetPropertyNum(&Num, id.InOut(), &IDNum, &Result);
    IDString = id.Utf8();
    return hr;
  }

  HResult SetPropertyNum(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                         double& Value) override {
    Bstr id(IDString);
    const HRESULT hr = link_->CorvaneSetPropertyNum(&Num, id.InOut(), &IDNum, &Value);
    IDString = id.Utf8();
    return hr;
  }

  HResult GetPropertyString(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                            std::string& Result) override {
    Bstr id(IDString);
    Bstr result(Result);
    const HRESULT hr = link_->CorvaneGetPropertyString(&Num, id.InOut(), &IDNum, result.InOut());
    IDString = id.Utf8();
    Result = result.Utf8();
    return hr;
  }

  HResult SetPropertyString(std::int16_t& Num, std::string& IDString, std::int16_t& IDNum,
                            std::string& Value) override {
    Bstr id(IDString);
    Bstr value(Value);
    const HRESULT hr = link_->CorvaneSetPropertyString(&Num, id.InOut(), &IDNum, value.InOut());
    IDString = id.Utf8();
    Value = value.Utf8();
    return hr;
  }

 private:
  // Serves the class PX32.OpenServer.1 names inside this process, with servers of the factory.
  void Serve(std::unique_ptr<OpenServerFactory> servers) {
    std::shared_ptr<OpenServerFactory> shared(std::move(servers));
    CLSID serverClass;
    if (FAILED(CLSIDFromProgID(WideFromUtf8(kReservoirServerProgId).c_str(), &serverClass))) {
      throw std::runtime_error(
          "PX32.OpenServer.1 is not registered on this system; on a test system, register the "
          "simulated server under that name: regsvr32 /i:openserver CorvaneSim.dll");
    }
    ComPtr<ClassFactory> classObject(new ClassFactory(
        [shared](REFIID riid, void** object) -> HRESULT {
          std::unique_ptr<OpenServer> server = shared->Create(kReservoirServerProgId, {});
          if (!server) return CLASS_E_CLASSNOTAVAILABLE;
          return HandOver(new ServerDispatch(std::move(server), nullptr), riid, object);
        },
        nullptr));
    const HRESULT hr = CoRegisterClassObject(serverClass, classObject.Get(), CLSCTX_INPROC_SERVER,
                                             REGCLS_MULTIPLEUSE, registration_.Put());
    if (FAILED(hr)) throw std::runtime_error("cannot serve PX32.OpenServer.1: " + HResultText(hr));
  }

  ComPtr<ICorvaneReplaySupport> Support() {
    ComPtr<ICorvaneReplaySupport> support;
    link_->QueryInterface(IID_ICorvaneReplaySupport, support.PutVoid());
    return support;
  }

  UniqueClassRegistration registration_;
  ComPtr<_CorvaneInterface> link_;
};

}  // namespace

std::unique_ptr<host::LinkDoor> MakeComDoor(std::unique_ptr<OpenServerFactory> servers) {
  return std::make_unique<ComDoor>(std::move(servers));
}

}  // namespace corvane::win
