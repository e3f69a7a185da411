#pragma once

#include "platform/Recordings.h"

namespace corvane::host {

// The files of recordings on a POSIX system: created with O_EXCL and O_NOFOLLOW, mode 0600, and
// written with one system call per Write. On Windows the link inside the DLL has its own.
class PosixRecordingFiles : public RecordingFileSystem {
 public:
  RecordingStamp Stamp() const override;
  std::string Path(const std::string& folder, const std::string& name) const override;
  Created CreateNew(const std::string& path) override;
  void Remove(const std::string& path) override;
};

}  // namespace corvane::host
