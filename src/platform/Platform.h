#pragma once

#include "platform/MessageBox.h"
#include "platform/OpenServer.h"
#include "platform/RegionalSettings.h"

namespace corvane {

// The services through which the core reaches the outside world. Each platform supplies its
// own; PortablePlatform() gives the defaults for a system with none of them.
struct Platform {
  OpenServerFactory* servers = nullptr;
  const RegionalSettings* regional = nullptr;
  MessageBox* messageBox = nullptr;
};

// No server can be created, C-locale regional settings, a message box that shows nothing.
Platform PortablePlatform();

}  // namespace corvane
