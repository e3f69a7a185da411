// The recorder when memory runs out. This program has an allocator of its own, so that a test
// can make one allocation fail as it would with no memory left; the other tests keep theirs
// (and the sanitizers' checks of it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/MemoryRecordings.h"
#include "support/TestLink.h"

namespace {

thread_local int failingAllocations = 0;  // how many of the next allocations fail

void* Allocate(std::size_t size) {
  if (failingAllocations > 0) {
    --failingAllocations;
    throw std::bad_alloc();
  }
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* AllocateOrNull(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocateOrNull(size);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}

namespace corvane::testing {
namespace {

// The server call after whose answer, on its first time, the next allocation fails: the
// recorder's, which records that answer.
enum class Armed { Never, Create, Refuse, DoCommand, GetValue, GetLastError, Describe, Raise };

// Long enough that recording it needs new memory, whatever the recorder holds already.
const std::string kLong(300, 'x');

struct Arming {
  Armed at = Armed::Never;
  void Reached(Armed call) {
    if (call != at) return;
    at = Armed::Never;
    failingAllocations = 1;
  }
};

// Answers as a reservoir server might; GetValue of "THROW" raises.
class ArmingServer : public OpenServer {
 public:
  explicit ArmingServer(Arming& arming) : arming_(arming) {}
  std::int32_t DoCommand(const std::string&) override {
    arming_.Reached(Armed::DoCommand);
    return 0;
  }
  void SetValue(const std::string&, std::int16_t) override {}
  void SetValue(const std::string&, double) override {}
  std::string GetValue(const std::string& tag) override {
    if (tag == "THROW") {
      const std::runtime_error lost("lost");
      arming_.Reached(Armed::Raise);
      throw lost;
    }
    std::string answer = std::string(kLong.size(), '0') + "7";
    arming_.Reached(Armed::GetValue);
    return answer;
  }
  std::int32_t GetLastError(const std::string&) override {
    arming_.Reached(Armed::GetLastError);
    return 5;
  }
  std::string GetErrorDescription(std::int32_t) override {
    std::string text = "bad " + kLong;
    arming_.Reached(Armed::Describe);
    return text;
  }

 private:
  Arming& arming_;
};

// Creates ArmingServers; refuses from the second creation on.
class ArmingServers : public OpenServerFactory {
 public:
  explicit ArmingServers(Arming& arming) : arming_(arming) {}
  std::unique_ptr<OpenServer> Create(const std::string&, const LinkSettings&) override {
    if (created_) {
      arming_.Reached(Armed::Refuse);
      return nullptr;
    }
    created_ = true;
    auto server = std::make_unique<ArmingServer>(arming_);
    arming_.Reached(Armed::Create);
    return server;
  }

 private:
  Arming& arming_;
  bool created_ = false;
};

// The recorder of a new link that cannot allocate once: at the recording of a server answer,
// of what a replay cannot reproduce, of the tag a GetLastError belongs to, or of the wrapper of
// a new server. The server's answer reaches the link unchanged, the recording ends with one
// WARNING, and nothing more is written.
TEST(RecorderOutOfMemory, EndsTheRecordingAndPassesTheServersAnswerOn) {
  struct Case {
    const char* what;
    Armed at;
  };
  for (const Case& c :
       {Case{"the wrapper of a new server", Armed::Create},
        Case{"a refusal after a creation", Armed::Refuse}, Case{"do", Armed::DoCommand},
        Case{"get", Armed::GetValue}, Case{"lasterror", Armed::GetLastError},
        Case{"describe", Armed::Describe}, Case{"an exception of the server", Armed::Raise},
        Case{"the tag of a SetValue", Armed::Never}}) {
    SCOPED_TRACE(c.what);
    MemoryFiles files;
    MemoryRecordings recordings(files);
    Arming arming{c.at};
    ArmingServers servers(arming);
    TestLink host(Recording(recordings, &servers));
    OpenServerFactory& factory = *host.state().platform.servers;
    std::unique_ptr<OpenServer> server = factory.Create("PX32.OpenServer.1", {});
    ASSERT_NE(server, nullptr);
    // Unwrapped once the recording has stopped: the recorder is out of the way.
    EXPECT_EQ(dynamic_cast<ArmingServer*>(server.get()) != nullptr, c.at == Armed::Create);
    switch (c.at) {
      case Armed::Refuse:
        EXPECT_EQ(factory.Create("PX32.OpenServer.1", {}), nullptr);
        break;
      case Armed::DoCommand:
        EXPECT_EQ(server->DoCommand("MBAL.RL.INITIALISE(\"" + kLong + "\")"), 0);
        break;
      case Armed::GetValue:
        EXPECT_EQ(server->GetValue("MBAL.RL.SMBDATA.HANDLE"), std::string(kLong.size(), '0') + "7");
        break;
      case Armed::GetLastError:
        server->SetValue("MBAL.RL." + kLong, 1.0);
        EXPECT_EQ(server->GetLastError("MBAL"), 5);
        break;
      case Armed::Describe:
        EXPECT_EQ(server->GetErrorDescription(5), "bad " + kLong);
        break;
      case Armed::Raise:
        EXPECT_THROW(server->GetValue("THROW"), std::runtime_error);
        break;
      case Armed::Never: {  // the copy of the tag itself fails
        const std::string tag = "MBAL.RL." + kLong;
        failingAllocations = 1;
        server->SetValue(tag, 1.0);
        break;
      }
      case Armed::Create:
        break;
    }
    EXPECT_EQ(failingAllocations, 0) << "no allocation failed";
    failingAllocations = 0;
    EXPECT_EQ(files.dropped, 1) << "the recording goes on";
    EXPECT_EQ(Messages(host), std::vector<std::string>{kRecordingStopped});
    host.GetNum("NUMZORLAYERS");
    EXPECT_EQ(files.writes, 0);
  }
}

// A short session whose calls reach the server, each call's outcome as text.
std::vector<std::string> PlaySession(TestLink& host) {
  std::vector<std::string> outcomes;
  const auto add = [&](HResult hr, std::int16_t num, const std::string& datum) {
    outcomes.push_back(std::to_string(hr) + " " + std::to_string(num) + " " + datum);
  };
  const auto num = [&](const Outcome<double>& o) { add(o.hr, o.num, std::to_string(o.datum)); };
  num(host.SetNum("INITIALISECORVANE"));
  const Outcome<std::string> model = host.SetStr("MBALMODELNAME", 0, "field.mbi");
  add(model.hr, model.num, model.datum);
  num(host.SetNum("GETWELLANDLAYERNAMES"));
  num(host.GetNum("SERVERSTATUS"));
  num(host.GetNum("ABORTLEVEL"));
  return outcomes;
}

// Through the door: the server's creation when the link starts, and the first command of a
// model's initialisation, with the recorder out of memory. Every host call gives what it gives
// without recording; the link's messages gain the one WARNING.
TEST(RecorderOutOfMemory, OnTheServersPathChangesNoHostCall) {
  Arming never;
  ArmingServers plainServers(never);
  TestLink plain([&] {
    Platform platform = PortablePlatform();
    platform.servers = &plainServers;
    return platform;
  }());
  const std::vector<std::string> unrecorded = PlaySession(plain);
  const std::vector<std::string> plainMessages = Messages(plain);
  for (const auto& [what, at] : {std::pair{"the server's creation", Armed::Create},
                                 std::pair{"the first command", Armed::DoCommand}}) {
    SCOPED_TRACE(what);
    MemoryFiles files;
    MemoryRecordings recordings(files);
    Arming arming{at};
    ArmingServers servers(arming);
    TestLink host(Recording(recordings, &servers));
    EXPECT_EQ(PlaySession(host), unrecorded);
    EXPECT_EQ(failingAllocations, 0) << "no allocation failed";
    failingAllocations = 0;
    std::vector<std::string> messages = Messages(host);
    const auto warning = std::find(messages.begin(), messages.end(), kRecordingStopped);
    if (warning == messages.end()) {
      ADD_FAILURE() << "no WARNING";
      continue;
    }
    messages.erase(warning);
    EXPECT_EQ(messages, plainMessages);
  }
}

// A folder of recordings in memory; once its third file is made, the next allocation fails.
class ArmingFileSystem : public RecordingFileSystem {
 public:
  std::vector<std::string> present;

  RecordingStamp Stamp() const override {
    return {{2027, 1, 5, 9, 30, 12}, {2027, 1, 5, 8, 30, 12}, 4242, 4243, "host.exe"};
  }
  std::string Path(const std::string& folder, const std::string& name) const override {
    return folder + "/" + name;
  }
  Created CreateNew(const std::string& path) override {
    class Discarding : public RecordingOutput {
     public:
      bool Write(std::string_view) override { return true; }
    };
    Created created;
    created.file = std::make_unique<Discarding>();
    present.push_back(path);
    if (present.size() == 3) failingAllocations = 1;
    return created;
  }
  void Remove(const std::string& path) override {
    present.erase(std::find(present.begin(), present.end(), path));
  }
};

class RecordInto : public SettingsSource {
 public:
  std::optional<std::string> Environment(std::string_view variable) const override {
    if (variable == kRecordSetting.environment) return "rec";
    return std::nullopt;
  }
  std::optional<std::string> Stored(std::string_view) const override { return std::nullopt; }
};

// A recording whose streams find no memory once its files are made: the link starts without
// it, its files are gone, and one WARNING says so.
TEST(RecorderOutOfMemory, AtTheStartLeavesNoFilesAndTheLinkUnrecorded) {
  ArmingFileSystem files;
  FolderRecordings recordings(files);
  const RecordInto settings;
  TestLink host([&] {
    Platform platform = PortablePlatform();
    platform.recordings = &recordings;
    platform.settings = &settings;
    return platform;
  }());
  EXPECT_EQ(failingAllocations, 0) << "no allocation failed";
  failingAllocations = 0;
  EXPECT_EQ(files.present, std::vector<std::string>{});
  EXPECT_EQ(Messages(host), (std::vector<std::string>{
                                "WARNING: RECORDING : no memory for the recording; nothing is "
                                "recorded"}));
  EXPECT_EQ(host.SetNum("INITIALISECORVANE").hr, kSuccess);
}

}  // namespace
}  // namespace corvane::testing
