#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/Settings.h"

namespace corvane {

// The three files of one recording of a link.
enum class RecordingFile { Session, Server, Expected };

// Where one link's recording goes. Each Write hands the text to the system at once (no buffer
// of its own), so that a host that crashes leaves everything written before.
class RecordingSink {
 public:
  virtual ~RecordingSink() = default;
  // Appends text to the file; false when it cannot (the recording then ends).
  virtual bool Write(RecordingFile file, std::string_view text) = 0;
};

// Opens recordings, one per link, as the link's settings ask.
class Recordings {
 public:
  virtual ~Recordings() = default;
  // A new recording for the link being created; nullptr when recording is off, or when its
  // files cannot be created (failure then says why).
  virtual std::unique_ptr<RecordingSink> Open(const LinkSettings& settings,
                                              std::string& failure) = 0;
};

struct CalendarTime {
  int year, month, day, hour, minute, second;
};

// When and where a recording starts, which names its files and heads them.
struct RecordingStamp {
  CalendarTime local;  // in the files' names
  CalendarTime utc;    // in their header
  unsigned long process, thread;
  std::string program;  // the file name of the host's program
};

// A file a recording writes, created new by the platform.
class RecordingOutput {
 public:
  virtual ~RecordingOutput() = default;
  // Hands bytes to the system in one call (or as few as it takes); false when it cannot.
  virtual bool Write(std::string_view bytes) = 0;
};

// What a platform gives recordings: the moment and names, and files created new.
class RecordingFileSystem {
 public:
  virtual ~RecordingFileSystem() = default;
  virtual RecordingStamp Stamp() const = 0;
  // The path of name in folder, as the system writes it.
  virtual std::string Path(const std::string& folder, const std::string& name) const = 0;
  struct Created {
    std::unique_ptr<RecordingOutput> file;  // nullptr when it was not created
    bool exists = false;                    // because a file of that name is there
    std::string why;                        // else the system's reason
  };
  // Creates path as a new file: never over an existing file or through a link, readable by its
  // owner only where the system has owners.
  virtual Created CreateNew(const std::string& path) = 0;
  virtual void Remove(const std::string& path) = 0;
};

// Recordings in the folder the settings name: three new files per link,
// corvane-YYYYMMDD-HHMMSS-PID-TID.session, .server and .expected (then "-N" before the
// extension for the N-th try when a name is taken), each gzip unless the settings say plain,
// and each beginning with the header below. Off when the settings name no folder.
class FolderRecordings : public Recordings {
 public:
  explicit FolderRecordings(RecordingFileSystem& files) : files_(files) {}
  std::unique_ptr<RecordingSink> Open(const LinkSettings& settings, std::string& failure) override;

 private:
  RecordingFileSystem& files_;
};

// The name of one file of a recording: corvane-YYYYMMDD-HHMMSS-PID-TID, then "-N" for the N-th
// try (from 2) when the first name is taken, then .session, .server or .expected, and .gz for a
// compressed one.
std::string RecordingFileName(const RecordingStamp& stamp, int attempt, RecordingFile file,
                              bool compressed);
// How many names a recording tries before it gives up.
inline constexpr int kRecordingAttempts = 20;

// The first two lines of every file of a recording, comments to the readers of each format:
//   # Corvane VERSION, N-bit, recorded YYYY-MM-DDTHH:MM:SSZ by PROGRAM (process ID)
//   # settings: NAME=VALUE ...      (kSettingsLineStart, then BehaviourSettingsText)
std::string RecordingHeader(const RecordingStamp& stamp, const LinkSettings& settings);
inline constexpr std::string_view kHeaderStart = "# Corvane ";

}  // namespace corvane
