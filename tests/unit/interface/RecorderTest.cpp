#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "dialog/Mainform.h"
#include "support/MemoryRecordings.h"
#include "support/TestLink.h"

namespace corvane::testing {
namespace {

// Answers every value with "7" and the given code of GetLastError; GetValue of "THROW" raises.
class PlainServer : public OpenServer {
 public:
  explicit PlainServer(std::int32_t lastError) : lastError_(lastError) {}
  std::int32_t DoCommand(const std::string&) override { return 0; }
  void SetValue(const std::string&, std::int16_t) override {}
  void SetValue(const std::string&, double) override {}
  std::string GetValue(const std::string& tag) override {
    if (tag == "THROW") throw std::runtime_error("lost");
    return "7";
  }
  std::int32_t GetLastError(const std::string&) override { return lastError_; }
  std::string GetErrorDescription(std::int32_t) override { return "bad"; }

 private:
  std::int32_t lastError_;
};

// Refuses the first creation when asked to, then creates PlainServers.
class PlainServers : public OpenServerFactory {
 public:
  explicit PlainServers(bool refuseFirst, std::int32_t lastError = 0)
      : refuseNext_(refuseFirst), lastError_(lastError) {}
  std::unique_ptr<OpenServer> Create(const std::string&, const LinkSettings&) override {
    if (refuseNext_) {
      refuseNext_ = false;
      return nullptr;
    }
    return std::make_unique<PlainServer>(lastError_);
  }

 private:
  bool refuseNext_;
  std::int32_t lastError_;
};

// A short session with a run-time error in it, each call's outcome as text.
std::vector<std::string> PlaySession(TestLink& host) {
  std::vector<std::string> outcomes;
  const auto num = [&](const Outcome<double>& o) {
    outcomes.push_back(std::to_string(o.hr) + " " + std::to_string(o.num) + " " +
                       std::to_string(o.datum));
  };
  const auto str = [&](const Outcome<std::string>& o) {
    outcomes.push_back(std::to_string(o.hr) + " " + std::to_string(o.num) + " " + o.datum);
  };
  num(host.SetNum("INITIALISECORVANE"));
  str(host.SetStr("ADDZORLAYERNAME", 1, "A-1 upper"));
  str(host.SetStr("ADDZORMAINCODE", 0, "NODE1"));
  str(host.GetStr("ZORLAYERNAME", 1));
  num(host.SetNum("MAXTIMESTEP", -3));  // out of range
  num(host.GetNum("NUMZORLAYERS"));
  str(host.SetStr("MBALMODELNAME", 0, "Ölfeld \"Nord\".mbi"));
  str(host.GetStr("MBALMODELNAME"));
  return outcomes;
}

TEST(Recorder, WritesEveryCallAsPassedAndWhatTheHostGotWhenTheCallEnds) {
  MemoryFiles files;
  MemoryRecordings recordings(files);
  TestLink host(Recording(recordings));
  host.SetStr("MBALMODELNAME", 2, "a \"b\"");
  EXPECT_EQ(files.text[RecordingFile::Session],
            "setstr MBALMODELNAME num=2 idnum=0 value=\"a \\\"b\\\"\"\n");
  EXPECT_EQ(files.text[RecordingFile::Expected],
            "setstr MBALMODELNAME -> hr=0x00000000 num=2 idnum=0 value=\"a \\\"b\\\"\"\n");
  host.SetNum("MAXTIMESTEP", -3, -0.0);
  EXPECT_EQ(files.text[RecordingFile::Session],
            "setstr MBALMODELNAME num=2 idnum=0 value=\"a \\\"b\\\"\"\n"
            "setnum MAXTIMESTEP num=-3 idnum=0 value=-0\n");
  EXPECT_EQ(files.text[RecordingFile::Expected],
            "setstr MBALMODELNAME -> hr=0x00000000 num=2 idnum=0 value=\"a \\\"b\\\"\"\n"
            "setnum MAXTIMESTEP -> hr=0x800A0009 num=-3 idnum=0 value=-0\n");
  EXPECT_EQ(files.text[RecordingFile::Server], "");
}

// A call whose name matches no row of its method's table is marked in the session by a comment
// line before it, which a replay passes over.
TEST(Recorder, MarksANameThatMatchesNoRow) {
  MemoryFiles files;
  MemoryRecordings recordings(files);
  TestLink host(Recording(recordings));
  host.SetStr("ADDZORLAYERNAM", 1, "A");
  host.GetStr("ZORLAYERNAME", 1);
  EXPECT_EQ(files.text[RecordingFile::Session],
            "# no property named \"ADDZORLAYERNAM\" for CorvaneSetPropertyString\n"
            "setstr ADDZORLAYERNAM num=1 idnum=0 value=\"A\"\n"
            "getstr ZORLAYERNAME num=1 idnum=0 result=\"\"\n");
  EXPECT_EQ(files.text[RecordingFile::Expected],
            "setstr ADDZORLAYERNAM -> hr=0x00000000 num=1 idnum=0 value=\"A\"\n"
            "getstr ZORLAYERNAME -> hr=0x00000000 num=1 idnum=0 result=\"\"\n");
}

// A recorder that cannot write, from its first write or later, never changes a call: the host
// gets what it gets without recording, the link gains one WARNING message, and nothing more
// is written.
TEST(Recorder, AFailingRecordingWarnsOnceAndChangesNoCall) {
  TestLink plain;
  const std::vector<std::string> unrecorded = PlaySession(plain);
  const std::vector<std::string> plainMessages = Messages(plain);
  // The messages of the link without recording, with one warning in front.
  const auto warnedOf = [&](const std::string& warning) {
    std::vector<std::string> messages = {"WARNING: RECORDING : " + warning};
    messages.insert(messages.end(), plainMessages.begin(), plainMessages.end());
    return messages;
  };
  for (const int failAt : {1, 2, 5}) {
    MemoryFiles files;
    files.failAt = failAt;
    MemoryRecordings recordings(files);
    TestLink host(Recording(recordings));
    EXPECT_EQ(PlaySession(host), unrecorded) << failAt;
    std::vector<std::string> messages = Messages(host);
    const auto warning = std::find_if(messages.begin(), messages.end(), [](const std::string& m) {
      return m.rfind("WARNING", 0) == 0;
    });
    ASSERT_NE(warning, messages.end()) << failAt;
    std::rotate(messages.begin(), warning, warning + 1);
    EXPECT_EQ(messages, warnedOf("the recording cannot be written; recording stopped")) << failAt;
    EXPECT_EQ(files.writes, failAt) << "a write after the failure";
  }
  MemoryFiles files;
  MemoryRecordings refusing(files, "cannot create /nowhere/corvane-x.session: No such file");
  TestLink host(Recording(refusing));
  EXPECT_EQ(PlaySession(host), unrecorded);
  EXPECT_EQ(Messages(host), warnedOf("cannot create /nowhere/corvane-x.session: No such file"));
  EXPECT_EQ(host.link.recorder, nullptr);
}

// What a scripted server cannot answer is named in the session; the answers it can are written
// as its directives.
TEST(Recorder, NamesWhatAReplayCannotReproduce) {
  MemoryFiles files;
  MemoryRecordings recordings(files);
  PlainServers servers(/*refuseFirst=*/true, /*lastError=*/5);
  TestLink host(Recording(recordings, &servers));
  OpenServerFactory& factory = *host.state().platform.servers;
  host.state().ServerObject = factory.Create("PX32.OpenServer.1", {});
  ASSERT_EQ(host.state().ServerObject, nullptr);
  host.state().ServerObject = factory.Create("PX32.OpenServer.1", {});
  ASSERT_NE(host.state().ServerObject, nullptr);
  OpenServer& server = *host.state().ServerObject;
  EXPECT_EQ(server.GetValue("A B"), "7");
  EXPECT_EQ(server.GetLastError("MBAL"), 5);
  EXPECT_EQ(server.GetLastError("MBAL"), 5);  // after no SetValue or GetValue
  EXPECT_THROW(server.GetValue("THROW"), std::runtime_error);
  EXPECT_EQ(server.GetErrorDescription(5), "bad");
  host.GetNum("NUMZORLAYERS");  // the end of a host call writes what came before it
  EXPECT_EQ(files.text[RecordingFile::Server],
            "refuse\n"
            "get \"A B\" \"7\"\n"
            "lasterror \"A B\" 5\n"
            "describe 5 \"bad\"\n");
  const std::string& session = files.text[RecordingFile::Session];
  EXPECT_NE(session.find("# not replayable exactly: the server was created by some tries and "
                         "refused by others\n"),
            std::string::npos)
      << session;
  EXPECT_NE(session.find("# not replayable exactly: GetLastError answered 5 with no SetValue or "
                         "GetValue before it\n"),
            std::string::npos)
      << session;
  EXPECT_NE(session.find("# not replayable exactly: the server raised an exception in GetValue\n"),
            std::string::npos)
      << session;
}

// A user at the dialog: it sets a model name and presses OK.
class UserAtTheDialog : public DialogView {
 public:
  void RunModal(Mainform& form) override {
    form.ModelNameBox = "chosen.mbi";
    form.OnOk();
  }
};

TEST(Recorder, ADialogTheUserDroveIsFollowedByTheSettingsItLeft) {
  MemoryFiles files;
  MemoryRecordings recordings(files);
  UserAtTheDialog user;
  Platform platform = Recording(recordings);
  platform.dialogView = &user;
  TestLink host(platform);
  host.SetStr("MBALRESULTSFILENAME", 0, "out.mbr");
  ASSERT_EQ(host.door.CorvaneShowDialog(), kSuccess);
  const std::string& session = files.text[RecordingFile::Session];
  const std::string afterDialog = session.substr(session.find("dialog\n"));
  EXPECT_EQ(afterDialog,
            "dialog\n"
            "# not replayable exactly: the user drove the dialog; the setstr calls below give the "
            "settings it left\n"
            "setstr MBALMODELNAME num=0 idnum=0 value=\"chosen.mbi\"\n"
            "setstr MBALRESULTSFILENAME num=0 idnum=0 value=\"out.mbr\"\n"
            "setstr PREDICTIONSTARTDATE num=0 idnum=0 value=\"\"\n");
  const std::string& expected = files.text[RecordingFile::Expected];
  EXPECT_NE(expected.find("setstr MBALMODELNAME -> hr=0x00000000 num=0 idnum=0 "
                          "value=\"chosen.mbi\"\n"),
            std::string::npos)
      << expected;
}

}  // namespace
}  // namespace corvane::testing
