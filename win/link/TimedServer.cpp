#include "win/link/TimedServer.h"

#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <objbase.h>

#include <atomic>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "core/RuntimeError.h"
#include "win/shell/ComHandles.h"

namespace corvane::win {

namespace {

// One job for the server's thread: it is given the slot of the server object.
using Job = std::function<void(std::unique_ptr<OpenServer>&)>;

// What the caller's thread and the server's thread share; it lives as long as either holds it,
// so that a thread left behind with a call never touches what its caller has dropped.
struct Channel {
  // Set when a job waits or the thread is to end; set when the job has ended.
  UniqueKernelHandle ready{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  UniqueKernelHandle done{CreateEventW(nullptr, FALSE, FALSE, nullptr)};
  // Written by the caller only while the thread waits for `ready`, read by the caller only
  // after `done`.
  Job job;
  std::exception_ptr failure;
  std::atomic<bool> quit{false};
};

// The server's thread: the object is made, called and released here, in the multithreaded
// apartment, where a call blocks this thread alone.
DWORD WINAPI ServeCalls(void* parameter) {
  std::shared_ptr<Channel> channel = std::move(*static_cast<std::shared_ptr<Channel>*>(parameter));
  delete static_cast<std::shared_ptr<Channel>*>(parameter);
  const bool com = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
  // Where the system supports it, a call given up is cancelled rather than waited out.
  if (com) CoEnableCallCancellation(nullptr);
  std::unique_ptr<OpenServer> server;
  for (;;) {
    WaitForSingleObject(channel->ready.Get(), INFINITE);
    if (channel->quit) break;
    try {
      channel->job(server);
    } catch (...) {
      channel->failure = std::current_exception();
    }
    channel->job = nullptr;  // what the job holds goes on this thread
    SetEvent(channel->done.Get());
  }
  server.reset();
  if (com) CoUninitialize();
  return 0;
}

// Waits for the event at most `limit`, pumping the thread's messages where it is in a
// single-threaded apartment, as COM does while a call waits for its server.
bool WaitFor(HANDLE event, std::chrono::milliseconds limit) {
  const DWORD ms = static_cast<DWORD>(limit.count());
  DWORD index = 0;
  const HRESULT hr = CoWaitForMultipleHandles(0, ms, 1, &event, &index);
  if (hr == CO_E_NOTINITIALIZED) return WaitForSingleObject(event, ms) == WAIT_OBJECT_0;
  return hr == S_OK;
}

// Whether this thread is in COM; after it has left, the apartment's messages cannot be pumped.
bool InCom() {
  APTTYPE type;
  APTTYPEQUALIFIER qualifier;
  return SUCCEEDED(CoGetApartmentType(&type, &qualifier));
}

// CoCancelCall, looked up where it is callable.
using CancelCall = HRESULT(WINAPI*)(DWORD, ULONG);
CancelCall CallCanceller() {
  static const CancelCall cancel = []() -> CancelCall {
    if (!CanCancelCalls()) return nullptr;
    HMODULE ole = GetModuleHandleW(L"ole32.dll");
    return ole == nullptr ? nullptr
                          : reinterpret_cast<CancelCall>(
                                reinterpret_cast<void*>(GetProcAddress(ole, "CoCancelCall")));
  }();
  return cancel;
}

class TimedServer final : public OpenServer {
 public:
  TimedServer(std::shared_ptr<Channel> channel, UniqueKernelHandle thread, DWORD threadId,
              std::chrono::milliseconds limit)
      : channel_(std::move(channel)),
        thread_(std::move(thread)),
        threadId_(threadId),
        limit_(limit) {}

  ~TimedServer() override {
    // The object is released on its own thread; the wait for that is bounded like a call, and
    // is skipped once the caller's thread has left COM (at its end) or a call was given up.
    if (!givenUp_ && InCom()) {
      try {
        Run([](std::unique_ptr<OpenServer>& server) { server.reset(); });
      } catch (...) {
      }
    }
    channel_->quit = true;
    SetEvent(channel_->ready.Get());
  }

  TimedServer(const TimedServer&) = delete;
  TimedServer& operator=(const TimedServer&) = delete;

  // Runs the job on the server's thread; a job not done within the limit is given up. A call
  // made while another waits (from a message the wait dispatched) cannot reach the busy thread:
  // it is refused.
  void Run(Job job) {
    if (givenUp_) throw ServerLost(RPC_E_TIMEOUT);
    if (waiting_) throw RuntimeError::FromServer(RPC_E_CALL_REJECTED);
    channel_->job = std::move(job);
    channel_->failure = nullptr;
    SetEvent(channel_->ready.Get());
    waiting_ = true;
    const bool done = WaitFor(channel_->done.Get(), limit_);
    waiting_ = false;
    if (!done) {
      givenUp_ = true;
      if (const CancelCall cancel = CallCanceller()) cancel(threadId_, 0);
      throw ServerLost(RPC_E_TIMEOUT);
    }
    if (channel_->failure) std::rethrow_exception(channel_->failure);
  }

  std::int32_t DoCommand(const std::string& command) override {
    return Answer<std::int32_t>(
        [command](OpenServer& server) { return server.DoCommand(command); });
  }
  void SetValue(const std::string& tag, std::int16_t value) override {
    Run([tag, value](std::unique_ptr<OpenServer>& server) { server->SetValue(tag, value); });
  }
  void SetValue(const std::string& tag, double value) override {
    Run([tag, value](std::unique_ptr<OpenServer>& server) { server->SetValue(tag, value); });
  }
  std::string GetValue(const std::string& tag) override {
    return Answer<std::string>([tag](OpenServer& server) { return server.GetValue(tag); });
  }
  std::int32_t GetLastError(const std::string& appName) override {
    return Answer<std::int32_t>(
        [appName](OpenServer& server) { return server.GetLastError(appName); });
  }
  std::string GetErrorDescription(std::int32_t code) override {
    return Answer<std::string>(
        [code](OpenServer& server) { return server.GetErrorDescription(code); });
  }

 private:
  // A call that answers: the answer is kept where the thread can still write it after the
  // caller has given the call up.
  template <typename Value, typename Call>
  Value Answer(Call call) {
    auto answer = std::make_shared<Value>();
    Run([answer, call](std::unique_ptr<OpenServer>& server) { *answer = call(*server); });
    return std::move(*answer);
  }

  std::shared_ptr<Channel> channel_;
  UniqueKernelHandle thread_;  // not waited for: a thread left behind ends on its own
  DWORD threadId_;
  std::chrono::milliseconds limit_;
  bool givenUp_ = false;
  bool waiting_ = false;
};

}  // namespace

bool CanCancelCalls() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll == nullptr || GetProcAddress(ntdll, "wine_get_version") == nullptr;
}

std::unique_ptr<OpenServer> CreateTimedServer(std::function<std::unique_ptr<OpenServer>()> create,
                                              std::chrono::milliseconds limit) {
  auto channel = std::make_shared<Channel>();
  if (!channel->ready || !channel->done) return nullptr;
  auto* handed = new std::shared_ptr<Channel>(channel);
  DWORD threadId = 0;
  UniqueKernelHandle thread(CreateThread(nullptr, 0, ServeCalls, handed, 0, &threadId));
  if (!thread) {
    delete handed;
    return nullptr;
  }
  auto timed =
      std::make_unique<TimedServer>(std::move(channel), std::move(thread), threadId, limit);
  auto made = std::make_shared<bool>(false);
  try {
    timed->Run([create = std::move(create), made](std::unique_ptr<OpenServer>& server) {
      server = create();
      *made = server != nullptr;
    });
  } catch (const ServerLost&) {
    return nullptr;  // a server that does not start within the limit
  }
  if (!*made) return nullptr;
  return timed;
}

}  // namespace corvane::win
