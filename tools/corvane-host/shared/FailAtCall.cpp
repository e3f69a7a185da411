#include "corvane-host/shared/FailAtCall.h"

#include <string>

namespace corvane::host {

namespace {

class FailAtCallServer : public ForwardingServer {
 public:
  FailAtCallServer(std::unique_ptr<OpenServer> inner,
                   std::shared_ptr<FailAtCallFactory::Count> count, InjectedDescription description)
      : ForwardingServer(std::move(inner)), count_(std::move(count)), description_(description) {}

  std::int32_t DoCommand(const std::string& command) override {
    const bool fail = count_->Next();
    const std::int32_t code = ForwardingServer::DoCommand(command);
    return fail ? kInjectedFailureCode : code;
  }
  void SetValue(const std::string& tag, std::int16_t value) override {
    pending_ = count_->Next();
    ForwardingServer::SetValue(tag, value);
  }
  void SetValue(const std::string& tag, double value) override {
    pending_ = count_->Next();
    ForwardingServer::SetValue(tag, value);
  }
  std::string GetValue(const std::string& tag) override {
    pending_ = count_->Next();
    return ForwardingServer::GetValue(tag);
  }
  std::int32_t GetLastError(const std::string& appName) override {
    const std::int32_t code = ForwardingServer::GetLastError(appName);
    if (!pending_) return code;
    pending_ = false;
    return kInjectedFailureCode;
  }
  std::string GetErrorDescription(std::int32_t code) override {
    if (description_ == InjectedDescription::Named && code == kInjectedFailureCode &&
        count_->failAt > 0 && count_->calls >= count_->failAt) {
      return "injected failure at call " + std::to_string(count_->failAt);
    }
    return ForwardingServer::GetErrorDescription(code);
  }

 private:
  std::shared_ptr<FailAtCallFactory::Count> count_;
  InjectedDescription description_;
  bool pending_ = false;  // the next GetLastError reports the injected failure
};

}  // namespace

FailAtCallFactory::FailAtCallFactory(std::unique_ptr<OpenServerFactory> inner, long failAt,
                                     InjectedDescription description)
    : WrappingFactory(std::move(inner)),
      count_(std::make_shared<Count>()),
      description_(description) {
  count_->failAt = failAt;
}

std::unique_ptr<OpenServer> FailAtCallFactory::Wrap(std::unique_ptr<OpenServer> server) {
  return std::make_unique<FailAtCallServer>(std::move(server), count_, description_);
}

}  // namespace corvane::host
