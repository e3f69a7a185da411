#include "platform/Platform.h"

namespace corvane {

namespace {

class NoServers : public OpenServerFactory {
 public:
  std::unique_ptr<OpenServer> Create(const std::string&) override { return nullptr; }
};

class SilentMessageBox : public MessageBox {
 public:
  void Show(const std::string&) override {}
};

}  // namespace

Platform PortablePlatform() {
  static NoServers servers;
  static const PortableRegionalSettings regional;
  static SilentMessageBox messageBox;
  return Platform{&servers, &regional, &messageBox};
}

}  // namespace corvane
