#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/RuntimeError.h"
#include "interface/PropertyMethod.h"
#include "platform/Recordings.h"

namespace corvane {

class Link;
class RecordingServers;

// The flight recorder of one link: every host call in the session format, every answer of the
// reservoir server in the scripted server format and every line the host got in the replay
// output format, so that the session replays offline to exactly what the host got. The texts
// of a host call go to the sink when the call ends. A failing sink, or memory that runs out
// while recording, adds one WARNING message and ends the recording; it never changes a host call.
class Recorder {
 public:
  // The recorder of a link being created, which from then on creates its servers through it;
  // nullptr when the platform records nothing or the recording cannot start (then after one
  // WARNING message).
  static std::unique_ptr<Recorder> Start(Link& link);
  Recorder(Link& link, std::unique_ptr<RecordingSink> sink);
  ~Recorder();

  // A host call, given as a function of its context: runs it and records its parameters on
  // entry and on its end, after a comment line when its name matches no row of the method's
  // table. The call ends by its HResult, never by an exception.
  using DoorCall = HResult (*)(void* context) noexcept;
  HResult Record(PropertyMethod method, std::string_view verb, std::int16_t& Num,
                 const std::string& IDString, std::int16_t& IDNum, double& datum, DoorCall call,
                 void* context);
  HResult Record(PropertyMethod method, std::string_view verb, std::int16_t& Num,
                 const std::string& IDString, std::int16_t& IDNum, std::string& datum,
                 DoorCall call, void* context);
  HResult RecordDialog(DoorCall call, void* context);

  // Recorder work, here and on the server's side: runs only while recording, and a failure of
  // it (no memory left) ends the recording, so that it never reaches the host's call. The two
  // below are for such work only.
  template <typename Work>
  void Safely(Work&& work) {
    if (!sink_) return;
    try {
      work();
    } catch (...) {
      Stop();
    }
  }
  // What a replay cannot reproduce, as a comment line of the session.
  void NotReplayable(std::string_view what);
  // Where the answers of the server go, as scripted server directives.
  std::string& ServerAnswers() { return server_; }

 private:
  template <typename Datum>
  HResult RecordProperty(PropertyMethod method, std::string_view verb, std::int16_t& Num,
                         const std::string& IDString, std::int16_t& IDNum, Datum& datum,
                         DoorCall call, void* context);
  void LeaveDialog(HResult hr);
  void Flush();
  void Stop();

  Link& link_;
  std::unique_ptr<RecordingSink> sink_;  // nullptr once stopped
  std::unique_ptr<RecordingServers> servers_;
  std::string session_;
  std::string server_;
  std::string expected_;
};

}  // namespace corvane
