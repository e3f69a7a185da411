#pragma once

#include <memory>
#include <string>

#include "platform/OpenServer.h"

namespace corvane {

// A server that passes every call on to the one it wraps; decorators (recording, tracing,
// counting, failing a call) derive from it and override only the calls they change.
class ForwardingServer : public OpenServer {
 public:
  explicit ForwardingServer(std::unique_ptr<OpenServer> inner) : inner_(std::move(inner)) {}

  std::int32_t DoCommand(const std::string& command) override { return inner_->DoCommand(command); }
  void SetValue(const std::string& tag, std::int16_t value) override {
    inner_->SetValue(tag, value);
  }
  void SetValue(const std::string& tag, double value) override { inner_->SetValue(tag, value); }
  std::string GetValue(const std::string& tag) override { return inner_->GetValue(tag); }
  std::int32_t GetLastError(const std::string& appName) override {
    return inner_->GetLastError(appName);
  }
  std::string GetErrorDescription(std::int32_t code) override {
    return inner_->GetErrorDescription(code);
  }
  std::string TakeNote() override { return inner_->TakeNote(); }
  bool GivesNotes() const override { return inner_->GivesNotes(); }

 private:
  std::unique_ptr<OpenServer> inner_;
};

// A factory whose objects are those of another factory, each wrapped by Wrap; nullptr when the
// other factory creates none.
class WrappingFactory : public OpenServerFactory {
 public:
  explicit WrappingFactory(std::unique_ptr<OpenServerFactory> inner) : inner_(std::move(inner)) {}

  std::unique_ptr<OpenServer> Create(const std::string& progId,
                                     const LinkSettings& settings) override {
    std::unique_ptr<OpenServer> server = inner_->Create(progId, settings);
    if (!server) return nullptr;
    return Wrap(std::move(server));
  }

 protected:
  virtual std::unique_ptr<OpenServer> Wrap(std::unique_ptr<OpenServer> server) = 0;

 private:
  std::unique_ptr<OpenServerFactory> inner_;
};

}  // namespace corvane
