#include "platform/Recordings.h"

#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <new>

#include "CorvaneVersion.h"

namespace corvane {

namespace {

constexpr RecordingFile kFiles[] = {RecordingFile::Session, RecordingFile::Server,
                                    RecordingFile::Expected};

// One gzip stream of a recording. Each text ends with a partial flush, which makes everything
// up to it readable from the file while the dictionary goes on across calls: a host call's few
// lines cost a few bytes, not a stream of their own.
class GzipStream {
 public:
  GzipStream() {
    if (deflateInit2(&stream_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
      throw std::bad_alloc();
    }
  }
  ~GzipStream() { deflateEnd(&stream_); }
  GzipStream(const GzipStream&) = delete;
  GzipStream& operator=(const GzipStream&) = delete;

  // The compressed bytes of text up to and with its flush, or of the stream's end.
  std::string_view Compress(std::string_view text, int flush) {
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream_.avail_in = static_cast<uInt>(text.size());
    std::size_t used = 0;
    for (;;) {
      if (out_.size() - used < 64) out_.resize(out_.size() * 2);
      stream_.next_out = reinterpret_cast<Bytef*>(out_.data() + used);
      stream_.avail_out = static_cast<uInt>(out_.size() - used);
      const int status = deflate(&stream_, flush);
      used = out_.size() - stream_.avail_out;
      if (status == Z_STREAM_ERROR) return {};
      // Done once deflate left room over: everything it had is out.
      if (stream_.avail_out != 0 && stream_.avail_in == 0) break;
    }
    return {out_.data(), used};
  }

 private:
  z_stream stream_{};
  std::string out_ = std::string(4096, '\0');
};

class FileSink : public RecordingSink {
 public:
  FileSink(std::array<std::unique_ptr<RecordingOutput>, 3> files, bool compressed)
      : files_(std::move(files)) {
    if (compressed) {
      for (auto& stream : streams_) stream = std::make_unique<GzipStream>();
    }
  }
  // A compressed file ends as gzip does; one left without it (a host that was killed) still
  // reads up to its last whole line.
  ~FileSink() override {
    for (std::size_t i = 0; i < 3; ++i) {
      try {
        if (streams_[i]) files_[i]->Write(streams_[i]->Compress({}, Z_FINISH));
      } catch (const std::bad_alloc&) {
        // No room for the stream's end: the file reads as one cut off, up to its last line.
      }
    }
  }

  bool Write(RecordingFile file, std::string_view text) override {
    const std::size_t i = static_cast<std::size_t>(file);
    if (text.empty()) return true;
    if (!streams_[i]) return files_[i]->Write(text);
    const std::string_view bytes = streams_[i]->Compress(text, Z_PARTIAL_FLUSH);
    return !bytes.empty() && files_[i]->Write(bytes);
  }

 private:
  std::array<std::unique_ptr<RecordingOutput>, 3> files_;
  std::array<std::unique_ptr<GzipStream>, 3> streams_;
};

std::string TimeText(const CalendarTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02dZ", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

}  // namespace

std::string RecordingFileName(const RecordingStamp& stamp, int attempt, RecordingFile file,
                              bool compressed) {
  const CalendarTime& t = stamp.local;
  char name[96];
  std::snprintf(name, sizeof name, "corvane-%04d%02d%02d-%02d%02d%02d-%lu-%lu", t.year, t.month,
                t.day, t.hour, t.minute, t.second, stamp.process, stamp.thread);
  std::string text = name;
  if (attempt > 1) text += "-" + std::to_string(attempt);
  switch (file) {
    case RecordingFile::Session:
      text += ".session";
      break;
    case RecordingFile::Server:
      text += ".server";
      break;
    case RecordingFile::Expected:
      text += ".expected";
      break;
  }
  return compressed ? text + ".gz" : text;
}

std::string RecordingHeader(const RecordingStamp& stamp, const LinkSettings& settings) {
  return std::string(kHeaderStart) + CORVANE_VERSION_TEXT ", " + std::to_string(sizeof(void*) * 8) +
         "-bit, recorded " + TimeText(stamp.utc) + " by " + stamp.program + " (process " +
         std::to_string(stamp.process) + ")\n" + std::string(kSettingsLineStart) +
         BehaviourSettingsText(settings) + "\n";
}

std::unique_ptr<RecordingSink> FolderRecordings::Open(const LinkSettings& settings,
                                                      std::string& failure) {
  if (settings.recordFolder.empty()) return nullptr;
  const RecordingStamp stamp = files_.Stamp();
  const bool compressed = settings.compressRecordings;
  const auto path = [&](int attempt, RecordingFile file) {
    return files_.Path(settings.recordFolder, RecordingFileName(stamp, attempt, file, compressed));
  };
  for (int attempt = 1; attempt <= kRecordingAttempts; ++attempt) {
    std::array<std::unique_ptr<RecordingOutput>, 3> files;
    RecordingFileSystem::Created created;
    std::size_t made = 0;
    for (; made < 3; ++made) {
      created = files_.CreateNew(path(attempt, kFiles[made]));
      if (!created.file) break;
      files[made] = std::move(created.file);
    }
    const auto undo = [&] {
      for (std::size_t i = 0; i < made; ++i) {
        files[i].reset();
        files_.Remove(path(attempt, kFiles[i]));
      }
    };
    if (made == 3) {
      try {
        auto sink = std::make_unique<FileSink>(std::move(files), compressed);
        const std::string header = RecordingHeader(stamp, settings);
        for (const RecordingFile file : kFiles) {
          if (!sink->Write(file, header)) {
            failure = "cannot write " + path(attempt, file);
            sink.reset();
            undo();
            return nullptr;
          }
        }
        return sink;
      } catch (const std::bad_alloc&) {
        undo();  // the files moved into the sink are closed by now
        throw;
      }
    }
    undo();
    if (!created.exists) {
      failure = "cannot create " + path(attempt, kFiles[made]) + ": " + created.why;
      return nullptr;
    }
  }
  failure = "cannot create a recording in " + settings.recordFolder + ": every name is taken";
  return nullptr;
}

}  // namespace corvane
