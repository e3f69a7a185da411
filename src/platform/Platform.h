#pragma once

#include "platform/DialogView.h"
#include "platform/FileChooser.h"
#include "platform/MessageBox.h"
#include "platform/OpenServer.h"
#include "platform/Recordings.h"
#include "platform/RegionalSettings.h"
#include "platform/Settings.h"

namespace corvane {

// The services through which the core reaches the outside world. Each platform supplies its
// own; PortablePlatform() gives the defaults for a system with none of them.
struct Platform {
  OpenServerFactory* servers = nullptr;
  const RegionalSettings* regional = nullptr;
  MessageBox* messageBox = nullptr;
  FileChooser* fileChooser = nullptr;
  // nullptr where no window can be shown: the dialog is then opened and closed at once.
  DialogView* dialogView = nullptr;
  // nullptr where nothing is ever recorded.
  Recordings* recordings = nullptr;
  // nullptr where the link keeps its default settings.
  const SettingsSource* settings = nullptr;
};

// No server can be created, C-locale regional settings, a message box that shows nothing, a
// file chooser that always reports a cancel, no dialog view, no recordings, default settings.
Platform PortablePlatform();

}  // namespace corvane
