#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "corvane-host/shared/ScriptedServer.h"
#include "corvane-host/shared/ServerChoice.h"

namespace corvane::host {
namespace {

TEST(ScriptedServer, AnswersFromPerTagQueuesWhoseLastAnswerRepeats) {
  ScriptedServerFactory factory(
      ParseServerScript("# comment\n"
                        "get MBAL.A 1\nget MBAL.A \"two words\"\n"
                        "do MBAL.CMD 5\ndo MBAL.CMD 0\n"
                        "lasterror MBAL.A 7\n"
                        "describe 5 \"tank \\\"T\\\" busy\"\n",
                        "s"));
  auto first = factory.Create("PX32.OpenServer.1", {});
  auto second = factory.Create("PX32.OpenServer.1", {});
  EXPECT_EQ(first->GetValue("MBAL.A"), "1");
  EXPECT_EQ(first->GetLastError("MBAL"), 7);
  EXPECT_EQ(second->GetValue("MBAL.A"), "two words");  // the queues are shared
  EXPECT_EQ(second->GetValue("MBAL.A"), "two words");
  EXPECT_EQ(first->GetValue("MBAL.B"), "0");
  EXPECT_EQ(first->GetLastError("MBAL"), 0);  // no lasterror answer for MBAL.B
  first->SetValue("MBAL.A", 1.0);
  EXPECT_EQ(first->DoCommand("MBAL.CMD"), 5);
  EXPECT_EQ(first->GetLastError("MBAL"), 0);  // follows a command, not a set
  EXPECT_EQ(first->DoCommand("MBAL.CMD"), 0);
  EXPECT_EQ(first->DoCommand("OTHER"), 0);
  EXPECT_EQ(first->GetErrorDescription(5), "tank \"T\" busy");
  EXPECT_EQ(first->GetErrorDescription(6), "error 6");
  EXPECT_EQ(ScriptedServerFactory(ParseServerScript("refuse\n", "s")).Create("x", {}), nullptr);
}

TEST(ScriptedServer, MalformedDirectivesNameTheirLine) {
  for (const char* text : {"get MBAL.A\n", "do X y\n", "bogus 1\n", "get A \"open\n",
                           "get A value=\"x\"\n", "lasterror A 99999999999\n", "refuse now\n"}) {
    try {
      ParseServerScript(std::string("\n") + text, "f.server");
      ADD_FAILURE() << text;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("f.server:2: ", 0), 0u) << e.what();
    }
  }
}

TEST(ServerChoice, TraceAndInjectedFailureCountOverEveryObject) {
  const std::string path = ::testing::TempDir() + "server-choice-test.server";
  {
    std::ofstream file(path);
    file << "get MBAL.X 3.5\n";
  }
  ServerOptions options;
  options.kind = ServerOptions::Kind::Script;
  options.scriptFile = path;
  options.trace = true;
  options.failCall = 3;
  std::ostringstream trace;
  auto factory = MakeServerFactory(options, trace, trace);
  {
    auto a = factory->Create("PX32.OpenServer.1", {});
    a->SetValue("MBAL.X", std::int16_t{-2});
    a->GetLastError("MBAL");
    auto b = factory->Create("PX32.OpenServer.1", {});
    b->DoCommand("MBAL.GO");
    EXPECT_EQ(b->GetValue("MBAL.X"), "3.5");  // the failing read still answers
    EXPECT_EQ(b->GetLastError("MBAL"), 99);
    b->GetErrorDescription(99);
    b->SetValue("MBAL.X", 0.1);
    EXPECT_EQ(b->GetLastError("MBAL"), 0);
  }
  EXPECT_EQ(trace.str(),
            "  os: create \"PX32.OpenServer.1\" -> ok\n"
            "  os: SetValue \"MBAL.X\" i16 -2\n"
            "  os: GetLastError \"MBAL\" -> 0\n"
            "  os: create \"PX32.OpenServer.1\" -> ok\n"
            "  os: DoCommand \"MBAL.GO\" -> 0\n"
            "  os: GetValue \"MBAL.X\" -> \"3.5\"\n"
            "  os: GetLastError \"MBAL\" -> 99\n"
            "  os: GetErrorDescription 99 -> \"injected failure at call 3\"\n"
            "  os: SetValue \"MBAL.X\" f64 0.1\n"
            "  os: GetLastError \"MBAL\" -> 0\n"
            "  os: release\n"
            "  os: release\n");
}

TEST(ServerChoice, NoServerAndUnreadableScripts) {
  ServerOptions options;
  options.kind = ServerOptions::Kind::None;
  options.trace = true;
  std::ostringstream trace;
  EXPECT_EQ(MakeServerFactory(options, trace, trace)->Create("PX32.OpenServer.1", {}), nullptr);
  EXPECT_EQ(trace.str(), "  os: create \"PX32.OpenServer.1\" -> failed\n");
  options.kind = ServerOptions::Kind::Script;
  options.scriptFile = "/nonexistent/dir/x.server";
  EXPECT_THROW(MakeServerFactory(options, trace, trace), std::runtime_error);
}

}  // namespace
}  // namespace corvane::host
