// corvane-host: drives the link as a host would.
#include <iostream>
#include <string>
#include <vector>

#include "corvane-host/RecordingFiles.h"
#include "corvane-host/cli/HostMain.h"

int main(int argc, char** argv) {
  static corvane::host::FolderRecordings recordings;
  return corvane::host::HostMain(std::vector<std::string>(argv + 1, argv + argc),
                                 corvane::host::RecordingNativeDoors(&recordings), std::cout,
                                 std::cerr);
}
