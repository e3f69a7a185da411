#pragma once

#include <string>

namespace corvane {

// The system's file-open dialog.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  // Shows a file-open dialog with the given title and filter ("Name|pattern|Name|pattern|"),
  // the filter entry filterIndex (counted from 1) preselected and an empty file name. Returns
  // the full path of the chosen file, or "" when the user cancelled.
  virtual std::string ChooseFileToOpen(const std::string& title, const std::string& filter,
                                       int filterIndex) = 0;
};

}  // namespace corvane
