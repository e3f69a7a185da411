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

#include "CorvaneVersion.h"
#include "core/Text.h"
#include "corvane-host/cli/HostMain.h"
#include "corvane-host/cli/RecordingFiles.h"
#include "corvane-host/replay/Replay.h"
#include "corvane-host/shared/ServerChoice.h"
#include "io/InputFile.h"
#include "support/TempDir.h"
#include "support/TestLink.h"

namespace corvane::host {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// An environment variable for the length of a test.
struct Variable {
  Variable(std::string_view name, const std::string& value) : name_(name) {
    setenv(name_.c_str(), value.c_str(), 1);
  }
  ~Variable() { unsetenv(name_.c_str()); }
  Variable(const Variable&) = delete;
  Variable& operator=(const Variable&) = delete;

 private:
  std::string name_;
};

// CORVANE_RECORD for the length of a test.
struct RecordVariable : Variable {
  explicit RecordVariable(const std::string& folder)
      : Variable(kRecordSetting.environment, folder) {}
};

// The recordings of the tool: the portable folder algorithm on the POSIX files.
struct ToolRecordings {
  PosixRecordingFiles files;
  FolderRecordings recordings{files};
};

// The text of a file, plain or gzip, as replay reads it: its whole lines.
std::string Decoded(const fs::path& path, std::string* notice = nullptr) {
  std::string error;
  const std::unique_ptr<io::InputLines> lines = io::InputLines::Open(path.string(), error);
  if (!lines) return error;
  std::string text;
  std::string line;
  while (lines->Next(line)) text += line + '\n';
  if (notice != nullptr) *notice = lines->Notice();
  return text;
}

LinkSettings RecordingInto(const fs::path& folder, bool compressed) {
  LinkSettings settings;
  settings.recordFolder = folder.string();
  settings.compressRecordings = compressed;
  return settings;
}

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(FolderRecordings, AreOffWithoutAFolder) {
  ToolRecordings tool;
  std::string failure;
  EXPECT_EQ(tool.recordings.Open(LinkSettings{}, failure), nullptr);
  EXPECT_EQ(failure, "");
}

// Each link gets three new files named after the time, the process and the thread, each
// beginning with the header; a second link in the same second gets names of its own.
TEST(FolderRecordings, CreateThreeNewFilesPerLink) {
  TempDir scratch;
  ToolRecordings tool;
  std::string failure;
  const LinkSettings settings = RecordingInto(scratch.dir, false);
  std::unique_ptr<RecordingSink> first = tool.recordings.Open(settings, failure);
  std::unique_ptr<RecordingSink> second = tool.recordings.Open(settings, failure);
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
      const std::string text = scratch.Read(name);
      const std::size_t body = text.find('\n', text.find('\n') + 1) + 1;
      sessions.push_back(text.substr(body));
    }
  }
  std::sort(sessions.begin(), sessions.end());
  EXPECT_EQ(sessions, (std::vector<std::string>{"", "setnum A\ngetnum B\n"}));
}

// A recording holds the host's names and paths: its files are its owner's only, whatever the
// process's file mode mask lets through.
TEST(FolderRecordings, AreReadableAndWritableByTheirOwnerOnly) {
  TempDir scratch;
  const mode_t mask = umask(0);
  ToolRecordings tool;
  std::string failure;
  std::unique_ptr<RecordingSink> sink =
      tool.recordings.Open(RecordingInto(scratch.dir, true), failure);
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

// The three files of the one recording in dir, decoded: session, server, expected.
std::array<std::string, 3> ReadRecording(const fs::path& dir) {
  std::array<std::string, 3> text;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    const std::size_t file = name.find(".session") != std::string::npos  ? 0
                             : name.find(".server") != std::string::npos ? 1
                                                                         : 2;
    text[file] = Decoded(entry.path());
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
// gzip files on disk (their streams not ended) hold every call, every server answer and every
// outcome up to that call, the beginning of the whole recording, and they replay to what the
// host got up to there.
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
    ToolRecordings tool;
    std::ostringstream trace;  // one line with " -> " per answer, and one per creation
    std::unique_ptr<LinkDoor> door =
        RecordingNativeDoors(&tool.recordings)(MakeServerFactory(options, trace, trace));
    for (const std::string& line : calls) {
      SCOPED_TRACE(line);
      Call call = *ParseCall(line);
      std::vector<std::string> rendering;
      Perform(*door, call, rendering);
      const std::array<std::string, 3> onDisk = ReadRecording(folder);
      // The header's two lines, then one per call.
      EXPECT_EQ(Count(onDisk[0], "\n"), afterEachCall.size() + 3);
      EXPECT_EQ(Count(onDisk[2], "\n"), afterEachCall.size() + 3);
      EXPECT_EQ(Count(onDisk[1], "\n"),
                Count(trace.str(), " -> ") - Count(trace.str(), "create ") + 2);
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
  ToolRecordings tool;
  const EnvironmentSettings environment;
  for (const std::string& folder : {(scratch.dir / "missing").string(), file + "/below"}) {
    std::ostringstream recorded;
    ASSERT_EQ(ReplayMain({"--record", folder, session}, RecordingNativeDoors(&tool.recordings),
                         recorded, err),
              0)
        << err.str();
    EXPECT_EQ(recorded.str(), plain.str()) << folder;

    testing::TestLink host([&] {
      Platform platform = PortablePlatform();
      platform.recordings = &tool.recordings;
      platform.settings = &environment;
      return platform;
    }());
    unsetenv(std::string(kRecordSetting.environment).c_str());
    EXPECT_EQ(host.state().NumTextStrings, 1) << folder;
    EXPECT_EQ(host.Str("GETTEXTTYPE", 1), "WARNING");
    EXPECT_EQ(
        host.Str("GETTEXTSTRING", 1).rfind("RECORDING : cannot create " + folder + "/corvane-", 0),
        0u)
        << host.Str("GETTEXTSTRING", 1);
  }
  EXPECT_EQ(Names(scratch.dir), (std::vector<std::string>{"plain-file", "s.session"}));
}

// A short prediction recorded through the tool and replayed from its recording, case by case:
// the header every file begins with, gzip by default and plain when asked (by the option or the
// setting), a compressed session cut off, a replay with other settings, and a folder that is
// missing (created) or cannot be.
TEST(FolderRecordings, RecordAndReplayAsTheSettingsAsk) {
  const std::string header =
      "# Corvane " CORVANE_VERSION_TEXT ", " + std::to_string(sizeof(void*) * 8) +
      "-bit, recorded \\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ by corvane_unit_tests "
      "\\(process " +
      std::to_string(getpid()) +
      "\\)\n# settings: CORVANE_INFLOW_TABLES=exact CORVANE_DIAGNOSTICS=0\n";
  const struct {
    const char* name;
    std::string folder;                // under the scratch folder
    std::vector<std::string> options;  // of run, besides --record FOLDER
    std::string compress;              // CORVANE_RECORD_COMPRESS, unless empty
    std::string replayTables;          // --inflow-tables of the replay, unless empty
    bool cut;                          // the session cut in the middle of its bytes
    std::string runError;              // run's standard error (exit status 1), after the scratch
    bool compressed;
    std::string replayError;  // the replay's standard error, after the session's path
  } cases[] = {
      {"gzip with a header", "rec", {}, "", "", false, "", true, ""},
      {"a missing folder is created", "new/rec", {}, "", "", false, "", true, ""},
      {"plain by the option", "rec", {"--record-plain"}, "", "", false, "", false, ""},
      {"plain by the setting", "rec", {}, "0", "", false, "", false, ""},
      {"a bad setting keeps gzip", "rec", {}, "no", "", false, "", true, ""},
      {"a cut session",
       "rec",
       {},
       "",
       "",
       true,
       "",
       true,
       ": the compressed stream ends early (cut off); read up to its last whole line"},
      {"other settings at the replay",
       "rec",
       {},
       "",
       "graded",
       false,
       "",
       true,
       " was recorded with CORVANE_INFLOW_TABLES=exact CORVANE_DIAGNOSTICS=0, this replay runs "
       "with CORVANE_INFLOW_TABLES=graded CORVANE_DIAGNOSTICS=0"},
      {"a folder that cannot be",
       "case.case/rec",
       {},
       "",
       "",
       false,
       "case.case/rec: cannot create the recording folder (Not a directory)",
       true,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir scratch;
    const std::string casePath = scratch.Write(
        "case.case",
        "[case]\nmodel = oil-field.mbi\nstart-date = 01 Jan 2025\nsteps = 3\nstep-days = 30\n"
        "[well A-1]\n[layer Upper]\nwell = A-1\nfbhp = 1800\n");
    const fs::path folder = scratch.dir / c.folder;
    std::vector<std::string> args = {"run", "--quiet", "--record", folder.string()};
    args.insert(args.end(), c.options.begin(), c.options.end());
    for (const char* file : {"--results", "--plot"}) {
      args.insert(args.end(), {file, (scratch.dir / (file + 2)).string()});
    }
    args.push_back(casePath);
    ToolRecordings tool;
    std::ostringstream out, err;
    // For the run and its replay: a setting the link cannot read is a message of both.
    std::optional<Variable> compress;
    if (!c.compress.empty()) compress.emplace(kRecordCompressSetting.environment, c.compress);
    EXPECT_EQ(HostMain(args, RecordingNativeDoors(&tool.recordings), out, err),
              c.runError.empty() ? 0 : 1);
    unsetenv(std::string(kRecordSetting.environment).c_str());
    // What --record-plain set for the process.
    if (c.compress.empty()) unsetenv(std::string(kRecordCompressSetting.environment).c_str());
    if (!c.runError.empty()) {
      EXPECT_EQ(out.str(), "");
      EXPECT_EQ(err.str(), "corvane-host: " + (scratch.dir / c.runError).string() + "\n");
      EXPECT_EQ(Names(scratch.dir), (std::vector<std::string>{"case.case"}));
      continue;
    }
    ASSERT_EQ(err.str().find("corvane-host:"), std::string::npos) << err.str();
    const std::vector<std::string> names = Names(folder);
    ASSERT_EQ(names.size(), 3u);
    for (const std::string& name : names) {
      EXPECT_EQ(fs::path(name).extension() == ".gz", c.compressed) << name;
      const std::string decoded = Decoded(folder / name);
      // Compressed, or the text itself.
      EXPECT_EQ(scratch.Read(c.folder + "/" + name) != decoded, c.compressed) << name;
      std::smatch match;
      EXPECT_TRUE(std::regex_search(decoded, match, std::regex(header)) && match.position(0) == 0)
          << decoded.substr(0, 200);
    }
    const std::string gz = c.compressed ? ".gz" : "";
    const std::string recording = (folder / names[0].substr(0, names[0].find('.'))).string();
    const std::string session = recording + ".session" + gz;
    const std::string expected = Decoded(recording + ".expected" + gz);
    if (c.cut) fs::resize_file(session, fs::file_size(session) / 2);
    std::ostringstream replayed, notices;
    std::vector<std::string> replay = {"--server", "script:" + recording + ".server" + gz, session};
    if (!c.replayTables.empty()) replay.insert(replay.begin(), {"--inflow-tables", c.replayTables});
    ASSERT_EQ(ReplayMain(replay, MakeNativeDoor, replayed, notices), 0) << notices.str();
    // The replay sets the mode it runs in for the process, as the tool does.
    unsetenv(std::string(kInflowTablesSetting.environment).c_str());
    if (c.cut) {
      EXPECT_LT(replayed.str().size(), expected.size());
      EXPECT_GT(replayed.str().size(), expected.size() / 4);
      EXPECT_EQ(expected.rfind(replayed.str(), 0), 0u);
    } else if (!c.replayTables.empty()) {
      // The recording's header first, then the calls in the mode the replay was told.
      const std::size_t header = expected.find('\n', expected.find('\n') + 1) + 1;
      EXPECT_EQ(replayed.str().substr(0, header), expected.substr(0, header));
      EXPECT_NE(replayed.str(), expected);
    } else {
      EXPECT_EQ(replayed.str(), expected);
    }
    const std::string notice =
        c.replayError.empty()
            ? ""
            : "corvane-host: " + (c.cut ? InputExcerpt(session) : "warning: " + session) +
                  c.replayError + "\n";
    EXPECT_EQ(notices.str(), notice);
  }
}

}  // namespace
}  // namespace corvane::host
