#pragma once

#include "platform/FileChooser.h"

namespace corvane::win {

// The system's file-open dialog, owned by the active window of the calling thread.
class SystemFileChooser : public FileChooser {
 public:
  std::string ChooseFileToOpen(const std::string& title, const std::string& filter,
                               int filterIndex) override;
};

}  // namespace corvane::win
