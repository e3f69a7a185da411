// corvane-host.exe: the replay tool of the Windows build, driving Corvane.dll through COM.
#include <windows.h>
// windows.h comes before the other system headers, which build on it.
#include <fcntl.h>
#include <io.h>
#include <objbase.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "corvane-host/cli/HostMain.h"
#include "corvane-host/shared/TextFormat.h"
#include "win/host/ComDoor.h"

int main(int argc, char** argv) {
  // The output is compared byte for byte with the other builds': no CR LF translation.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  std::vector<std::string> args(argv + 1, argv + argc);
  // Windows only, with replay and run: the link creates the server registered as
  // PX32.OpenServer.1 on the system (out of process, as the reservoir program's server runs),
  // and the tool serves none; its --server, --trace and --fail-call then have no effect.
  corvane::host::DoorMaker makeDoor = corvane::win::MakeComDoor;
  const auto registered = std::find(args.begin(), args.end(), "--registered-server");
  if (registered != args.end()) {
    args.erase(registered);
    makeDoor = [](std::unique_ptr<corvane::OpenServerFactory>) {
      return corvane::win::MakeComDoor(nullptr);
    };
  }
  if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {
    std::cerr << corvane::host::ErrorLine("COM cannot be initialised");
    return 1;
  }
  const int status = corvane::host::HostMain(args, makeDoor, std::cout, std::cerr);
  std::cout.flush();
  CoUninitialize();
  return status;
}
