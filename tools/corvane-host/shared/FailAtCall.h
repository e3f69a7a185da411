#pragma once

#include <memory>

#include "platform/ForwardingServer.h"

namespace corvane::host {

// The code of the injected failure.
constexpr std::int32_t kInjectedFailureCode = 99;

// What GetErrorDescription answers for the injected code: "injected failure at call N", or what
// the wrapped server says of code 99.
enum class InjectedDescription { Named, FromServer };

// Passes every call on; the N-th DoCommand, SetValue or GetValue over every object it creates
// fails with code 99: a DoCommand returns it, and after a SetValue or GetValue the next
// GetLastError returns it. N = 0 fails none.
class FailAtCallFactory : public WrappingFactory {
 public:
  FailAtCallFactory(std::unique_ptr<OpenServerFactory> inner, long failAt,
                    InjectedDescription description = InjectedDescription::Named);

  void FailAt(long call) { count_->failAt = call; }
  // The DoCommand, SetValue and GetValue calls so far.
  long Calls() const { return count_->calls; }

  // Shared with the objects, which may outlive the factory.
  struct Count {
    long failAt = 0;
    long calls = 0;
    bool Next() { return ++calls == failAt; }
  };

 protected:
  std::unique_ptr<OpenServer> Wrap(std::unique_ptr<OpenServer> server) override;

 private:
  std::shared_ptr<Count> count_;
  InjectedDescription description_;
};

}  // namespace corvane::host
