#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "corvane-host/cli/HostMain.h"
#include "corvane-host/replay/Replay.h"
#include "support/TempDir.h"

namespace corvane::host {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Every input of the tool: the session, the server script, the case file and the model the
// simulated server loads. A folder or a device is refused with one clear line, never read.
TEST(InputFile, TheToolRefusesAFolderOrADeviceAsAnyOfItsInputs) {
  TempDir t;
  const std::string folder = (t.dir / "inputs").string();
  fs::create_directory(folder);
  const std::string session = t.Write("s.session", "setnum INITIALISECORVANE\n");
  const auto modelSession = [&](const std::string& name, const std::string& model) {
    return t.Write(name,
                   "setnum INITIALISECORVANE\nsetstr PREDICTIONSTARTDATE value=\"Default\"\n"
                   "setstr MBALMODELNAME value=\"" +
                       model + "\"\nsetnum INITIALISEMBALMODEL\ngetstr GETTEXTSTRING num=1\n");
  };
  const struct {
    std::vector<std::string> args;
    int status;
    std::string said;  // on standard error, or for a model in the link's message
  } cases[] = {
      {{"replay", folder}, 1, "corvane-host: " + folder + ": is a directory, not a file"},
      {{"replay", "/dev/zero"}, 1, "corvane-host: /dev/zero: is larger than 64 MB"},
      {{"replay", "--server", "script:" + folder, session},
       1,
       "corvane-host: " + folder + ": is a directory"},
      {{"run", folder}, 1, "corvane-host: " + folder + ": is a directory"},
      {{"run", "/dev/zero"}, 1, "corvane-host: /dev/zero: is larger than 64 MB"},
      {{"replay", modelSession("folder.session", folder)},
       0,
       "OPENSERVER : MBAL.RL.INITIALISE: model file " + folder + ": is a directory"},
      {{"replay", modelSession("zero.session", "/dev/zero")},
       0,
       "OPENSERVER : MBAL.RL.INITIALISE: model file /dev/zero: is larger than 64 MB"},
  };
  for (const auto& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(HostMain(c.args, MakeNativeDoor, out, err), c.status) << c.args.back();
    EXPECT_NE((out.str() + err.str()).find(c.said), std::string::npos)
        << "out: " << out.str() << "\nerr: " << err.str();
  }
}

}  // namespace
}  // namespace corvane::host
