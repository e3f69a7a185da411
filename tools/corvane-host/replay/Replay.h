#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "corvane-host/replay/SessionScript.h"
#include "corvane-host/shared/LinkDoor.h"
#include "corvane-host/shared/ServerChoice.h"
#include "platform/Recordings.h"

namespace corvane::host {

// Opens the door to a link whose server objects come from the given factory. The door keeps
// the factory alive as long as it lives.
using DoorMaker = std::function<std::unique_ptr<LinkDoor>(std::unique_ptr<OpenServerFactory>)>;

// The door of the native build: a link of its own, called directly.
std::unique_ptr<LinkDoor> MakeNativeDoor(std::unique_ptr<OpenServerFactory> servers);
// The same doors, whose links record into recordings.
DoorMaker RecordingNativeDoors(Recordings* recordings);

// Makes one call of a session through the door. The call's parameters take what the link gives
// back, and rendering the dialog's lines after a dialog call.
HResult Perform(LinkDoor& door, Call& call, std::vector<std::string>& rendering);

// `corvane-host replay [OPTIONS] SESSION` (kReplayCommand), with args the words after
// "replay". Returns the exit status; a server that cannot be had (an unreadable server script,
// a COM server not registered) is a std::runtime_error, which HostMain reports.
int ReplayMain(const std::vector<std::string>& args, const DoorMaker& makeDoor, std::ostream& out,
               std::ostream& err);

}  // namespace corvane::host
