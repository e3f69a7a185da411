#pragma once

#include <memory>

#include "corvane-host/shared/LinkDoor.h"
#include "platform/OpenServer.h"

namespace corvane::win {

// The replay tool's door on Windows: Corvane.CorvaneInterface created through COM by its
// ProgID, called through its interface. For the life of the door, the class that
// PX32.OpenServer.1 names is served inside this process by servers from the given factory, so
// the link inside the component reaches the tool's chosen server by its usual COM creation.
// Without a factory, the link reaches whatever server the system registers under that name.
std::unique_ptr<host::LinkDoor> MakeComDoor(std::unique_ptr<OpenServerFactory> servers);

}  // namespace corvane::win
