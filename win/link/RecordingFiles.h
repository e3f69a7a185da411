#pragma once

#include "platform/Recordings.h"

namespace corvane::win {

// The files of recordings on Windows: created with CREATE_NEW and written with one system call
// per Write.
class WindowsRecordingFiles : public RecordingFileSystem {
 public:
  RecordingStamp Stamp() const override;
  std::string Path(const std::string& folder, const std::string& name) const override;
  Created CreateNew(const std::string& path) override;
  void Remove(const std::string& path) override;
};

}  // namespace corvane::win
