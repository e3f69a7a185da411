#include "corvane-host/cli/RecordingFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>

namespace corvane::host {

namespace {

class PosixFile : public RecordingOutput {
 public:
  explicit PosixFile(int descriptor) : descriptor_(descriptor) {}
  ~PosixFile() override { close(descriptor_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  bool Write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t written = write(descriptor_, bytes.data(), bytes.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
  }

 private:
  int descriptor_;
};

CalendarTime Calendar(const std::tm& t) {
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec};
}

std::string ProgramName() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "an unknown program";
  const std::string text(path, static_cast<std::size_t>(length));
  return text.substr(text.find_last_of('/') + 1);
}

}  // namespace

RecordingStamp PosixRecordingFiles::Stamp() const {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  std::tm utc{};
  localtime_r(&now, &local);
  gmtime_r(&now, &utc);
  return {Calendar(local), Calendar(utc), static_cast<unsigned long>(getpid()),
          static_cast<unsigned long>(gettid()), ProgramName()};
}

std::string PosixRecordingFiles::Path(const std::string& folder, const std::string& name) const {
  return folder + "/" + name;
}

RecordingFileSystem::Created PosixRecordingFiles::CreateNew(const std::string& path) {
  // Readable by its owner only: a recording holds the host's names and paths.
  const int descriptor =
      open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  Created created;
  if (descriptor >= 0) {
    created.file = std::make_unique<PosixFile>(descriptor);
  } else {
    created.exists = errno == EEXIST;
    created.why = std::strerror(errno);
  }
  return created;
}

void PosixRecordingFiles::Remove(const std::string& path) {
  unlink(path.c_str());
}

}  // namespace corvane::host
