#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/Recordings.h"
#include "support/TestLink.h"

namespace corvane::testing {

// The three files of a recording in memory; the failAt-th Write (from 1) and every one after it
// fail. dropped counts the sinks the recorder let go.
struct MemoryFiles {
  std::map<RecordingFile, std::string> text;
  int writes = 0;
  int failAt = 0;
  int dropped = 0;
};

class MemorySink : public RecordingSink {
 public:
  explicit MemorySink(MemoryFiles& files) : files_(files) {}
  ~MemorySink() override { ++files_.dropped; }
  MemorySink(const MemorySink&) = delete;
  MemorySink& operator=(const MemorySink&) = delete;
  bool Write(RecordingFile file, std::string_view text) override {
    ++files_.writes;
    if (files_.failAt != 0 && files_.writes >= files_.failAt) return false;
    files_.text[file] += text;
    return true;
  }

 private:
  MemoryFiles& files_;
};

// Recordings into MemoryFiles; with a failure, none can be opened.
class MemoryRecordings : public Recordings {
 public:
  explicit MemoryRecordings(MemoryFiles& files, std::string failure = "")
      : files_(files), failure_(std::move(failure)) {}
  std::unique_ptr<RecordingSink> Open(const LinkSettings&, std::string& failure) override {
    if (!failure_.empty()) {
      failure = failure_;
      return nullptr;
    }
    return std::make_unique<MemorySink>(files_);
  }

 private:
  MemoryFiles& files_;
  std::string failure_;
};

// The portable platform, recording into recordings, with servers from the given factory.
inline Platform Recording(Recordings& recordings, OpenServerFactory* servers = nullptr) {
  Platform platform = PortablePlatform();
  platform.recordings = &recordings;
  if (servers != nullptr) platform.servers = servers;
  return platform;
}

// Every message of the link as "TYPE: text".
inline std::vector<std::string> Messages(TestLink& host) {
  std::vector<std::string> messages;
  const LinkState& state = host.state();
  for (int i = 1; i <= state.NumTextStrings; ++i) {
    messages.push_back(state.TextTypes[i] + ": " + state.TextStrings[i]);
  }
  return messages;
}

// The warning a recording that stopped adds to the link's messages.
inline constexpr const char* kRecordingStopped =
    "WARNING: RECORDING : the recording cannot be written; recording stopped";

}  // namespace corvane::testing
