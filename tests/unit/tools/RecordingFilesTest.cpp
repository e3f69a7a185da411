#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "corvane-host/RecordingFiles.h"
#include "corvane-host/replay/Replay.h"
#include "corvane-host/shared/ServerChoice.h"
#include "support/TempDir.h"
#include "support/TestLink.h"

namespace corvane::host {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// CORVANE_RECORD for the length of a test.
struct RecordVariable {
  explicit RecordVariable(const std::string& folder) { setenv(kRecordVariable, folder.c_str(), 1); }
  ~RecordVariable() { unsetenv(kRecordVariable); }
};

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FolderRecordings, AreOffWithoutTheVariable) {
  FolderRecordings recordings;
  for (const char* value : {static_cast<const char*>(nullptr), ""}) {
    if (value != nullptr) setenv(kRecordVariable, value, 1);
    std::string failure;
    EXPECT_EQ(recordings.Open(failure), nullptr);
    EXPECT_EQ(failure, "");
    unsetenv(kRecordVariable);
  }
}

// Each link gets three new files named after the time, the process and the thread, written at
// once; a second link in the same second gets names of its own.
TEST(FolderRecordings, CreateThreeNewFilesPerLink) {
  TempDir scratch;
  RecordVariable variable(scratch.dir.string());
  FolderRecordings recordings;
  std::string failure;
  std::unique_ptr<RecordingSink> first = recordings.Open(failure);
  std::unique_ptr<RecordingSink> second = recordings.Open(failure);
  ASSERT_NE(first, nullptr) << failure;
  ASSERT_NE(second, nullptr) << failure;
  EXPECT_TRUE(first->Write(RecordingFile::Session, "setnum A\n"));
  EXPECT_TRUE(first->Write(RecordingFile::Session, "getnum B\n"));
  EXPECT_TRUE(first->Write(RecordingFile::Expected, "x\n"));
  const std::vector<std::string> names = Names(scratch.dir);
  ASSERT_EQ(names.size(), 6u);
  const std::regex pattern("corvane-\\d{8}-\\d{6}-" + std::to_string(getpid()) + "-" +
                           std::to_string(gettid()) + "(-2)?\\.(expected|server|session)");
  for (const std::string& name : names) EXPECT_TRUE(std::regex_match(name, pattern)) << name;
  std::vector<std::string> sessions;
  for (const std::string& name : names) {
    if (name.size() > 8 && name.substr(name.size() - 8) == ".session") {
      sessions.push_back(scratch.Read(name));
    }
  }
  std::sort(sessions.begin(), sessions.end());
  EXPECT_EQ(sessions, (std::vector<std::string>{"", "setnum A\ngetnum B\n"}));
}

// A recording holds the host's names and paths: its files are its owner's only, whatever the
// process's file mode mask lets through.
TEST(FolderRecordings, AreReadableAndWritableByTheirOwnerOnly) {
  TempDir scratch;
  RecordVariable variable(scratch.dir.string());
  const mode_t mask = umask(0);
  FolderRecordings recordings;
  std::string failure;
  std::unique_ptr<RecordingSink> sink = recordings.Open(failure);
  umask(mask);
  ASSERT_NE(sink, nullptr) << failure;
  const std::vector<std::string> names = Names(scratch.dir);
  ASSERT_EQ(names.size(), 3u);
  for (const std::string& name : names) {
    struct stat status {};
    ASSERT_EQ(stat((scratch.dir / name).c_str(), &status), 0) << name;
    EXPECT_EQ(status.st_mode & 07777, 0600u) << name;
  }
}

// The three files of the one recording in dir: session, server, expected.
std::array<std::string, 3> ReadRecording(const fs::path& dir) {
  std::array<std::string, 3> text;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string extension = entry.path().extension();
    const std::size_t file = extension == ".session" ? 0 : extension == ".server" ? 1 : 2;
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    text[file] = content.str();
  }
  return text;
}

std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

// As a host that crashes leaves them: after each host call, with the link still there, the
// files on disk hold every call, every server answer and every outcome up to that call, the
// beginning of the whole recording, and they replay to what the host got up to there.
TEST(FolderRecordings, HoldEverythingUpToEachCallOnceItEnds) {
  TempDir scratch;
  const fs::path folder = scratch.dir / "recording";
  fs::create_directory(folder);
  ServerOptions options;
  options.kind = ServerOptions::Kind::Script;
  options.scriptFile = scratch.Write(
      "connection.server",
      "do MBAL.RL.DOSTEP 7\ndo MBAL.RL.DOSTEP 0\ndescribe 7 \"tank \\\"T1\\\" not ready\"\n"
      "lasterror MBAL.RL.SMBRESDATA.CUMTIM -2\n");
  options.trace = true;
  const std::vector<std::string> calls = {
      "setnum INITIALISECORVANE",      "setnum GOTONEXTTIMESTEP",
      "getnum GETNUMBEROFTEXTSTRINGS", "getstr GETTEXTSTRING num=1",
      "setnum INITIALISESERVER",       "setstr MBALMODELNAME value=\"field.mbi\"",
      "setnum GOTONEXTTIMESTEP",       "getnum SERVERSTATUS",
      "setnum SIMULATIONFINISHED",     "getnum ABORTLEVEL"};
  std::vector<std::array<std::string, 3>> afterEachCall;
  {
    RecordVariable variable(folder.string());
    FolderRecordings recordings;
    std::ostringstream trace;  // one line with " -> " per answer, and one per creation
    std::unique_ptr<LinkDoor> door =
        RecordingNativeDoors(&recordings)(MakeServerFactory(options, trace));
    for (const std::string& line : calls) {
      SCOPED_TRACE(line);
      Call call = *ParseCall(line);
      std::vector<std::string> rendering;
      Perform(*door, call, rendering);
      const std::array<std::string, 3> onDisk = ReadRecording(folder);
      EXPECT_EQ(Count(onDisk[0], "\n"), afterEachCall.size() + 1);
      EXPECT_EQ(Count(onDisk[2], "\n"), afterEachCall.size() + 1);
      EXPECT_EQ(Count(onDisk[1], "\n"), Count(trace.str(), " -> ") - Count(trace.str(), "create "));
      afterEachCall.push_back(onDisk);
    }
  }
  const std::array<std::string, 3> whole = ReadRecording(folder);
  ASSERT_NE(whole[1], "") << "no server answer recorded";
  for (std::size_t k = 0; k < afterEachCall.size(); ++k) {
    SCOPED_TRACE(calls[k]);
    for (std::size_t file = 0; file < 3; ++file) {
      EXPECT_EQ(whole[file].rfind(afterEachCall[k][file], 0), 0u) << file;
    }
    const std::string session = scratch.Write("left.session", afterEachCall[k][0]);
    const std::string server = scratch.Write("left.server", afterEachCall[k][1]);
    std::ostringstream replayed, err;
    ASSERT_EQ(ReplayMain({"--server", "script:" + server, session}, MakeNativeDoor, replayed, err),
              0)
        << err.str();
    EXPECT_EQ(replayed.str(), afterEachCall[k][2]);
  }
}

// A folder the recorder cannot write in: the host's calls give what they give without
// recording, and the link holds one WARNING message naming the file it could not create.
TEST(FolderRecordings, AnUnwritableFolderChangesNoCallAndWarnsOnce) {
  TempDir scratch;
  const std::string file = scratch.Write("plain-file", "");
  const std::string session = scratch.Write(
      "s.session",
      "setnum INITIALISECORVANE\nsetstr ADDZORLAYERNAME num=1 value=\"A\"\n"
      "setstr ADDZORMAINCODE value=\"N\"\ngetnum NUMZORLAYERS\nsetnum MAXTIMESTEP num=-3\n");
  std::ostringstream plain, err;
  ASSERT_EQ(ReplayMain({session}, MakeNativeDoor, plain, err), 0) << err.str();
  FolderRecordings recordings;
  for (const std::string& folder : {(scratch.dir / "missing").string(), file + "/below"}) {
    std::ostringstream recorded;
    ASSERT_EQ(
        ReplayMain({"--record", folder, session}, RecordingNativeDoors(&recordings), recorded, err),
        0)
        << err.str();
    EXPECT_EQ(recorded.str(), plain.str()) << folder;

    testing::TestLink host([&] {
      Platform platform = PortablePlatform();
      platform.recordings = &recordings;
      return platform;
    }());
    unsetenv(kRecordVariable);
    EXPECT_EQ(host.state().NumTextStrings, 1) << folder;
    EXPECT_EQ(host.Str("GETTEXTTYPE", 1), "WARNING");
    EXPECT_EQ(
        host.Str("GETTEXTSTRING", 1).rfind("RECORDING : cannot create " + folder + "/corvane-", 0),
        0u)
        << host.Str("GETTEXTSTRING", 1);
  }
  EXPECT_EQ(Names(scratch.dir), (std::vector<std::string>{"plain-file", "s.session"}));
}

}  // namespace
}  // namespace corvane::host
