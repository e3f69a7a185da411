#include "interface/Recorder.h"

#include <new>
#include <type_traits>

#include "core/Text.h"
#include "interface/CallText.h"
#include "interface/Dispatch.h"
#include "interface/Link.h"
#include "platform/ForwardingServer.h"
#include "state/Messages.h"

namespace corvane {

namespace {

constexpr const char* kWarning = "WARNING";

// KIND "KEY" ANSWER, a directive of the scripted server.
template <typename Answer>
void AppendDirective(std::string& out, std::string_view kind, std::string_view key,
                     const Answer& answer) {
  out += kind;
  out += ' ';
  AppendQuoted(out, key);
  out += ' ';
  if constexpr (std::is_same_v<Answer, std::int32_t>) {
    out += std::to_string(answer);
  } else {
    AppendQuoted(out, answer);
  }
  out += '\n';
}

// One server object of the link, telling the recorder every answer. The scripted server pairs
// a GetLastError with the SetValue or GetValue just before it; so does the recording. All its
// recording is the recorder's safe work: the server's calls and answers pass unchanged.
class RecordingServer : public ForwardingServer {
 public:
  RecordingServer(std::unique_ptr<OpenServer> inner, Recorder& recorder)
      : ForwardingServer(std::move(inner)), recorder_(recorder) {}

  std::int32_t DoCommand(const std::string& command) override {
    hasLastTag_ = false;
    const std::int32_t code =
        Guard("DoCommand", [&] { return ForwardingServer::DoCommand(command); });
    recorder_.Safely([&] { AppendDirective(recorder_.ServerAnswers(), "do", command, code); });
    return code;
  }
  void SetValue(const std::string& tag, std::int16_t value) override {
    Follow(tag);
    Guard("SetValue", [&] { ForwardingServer::SetValue(tag, value); });
  }
  void SetValue(const std::string& tag, double value) override {
    Follow(tag);
    Guard("SetValue", [&] { ForwardingServer::SetValue(tag, value); });
  }
  std::string GetValue(const std::string& tag) override {
    Follow(tag);
    std::string text = Guard("GetValue", [&] { return ForwardingServer::GetValue(tag); });
    recorder_.Safely([&] { AppendDirective(recorder_.ServerAnswers(), "get", tag, text); });
    return text;
  }
  std::int32_t GetLastError(const std::string& appName) override {
    const std::int32_t code =
        Guard("GetLastError", [&] { return ForwardingServer::GetLastError(appName); });
    recorder_.Safely([&] {
      if (hasLastTag_) {
        AppendDirective(recorder_.ServerAnswers(), "lasterror", lastTag_, code);
      } else if (code != 0) {
        recorder_.NotReplayable("GetLastError answered " + std::to_string(code) +
                                " with no SetValue or GetValue before it");
      }
    });
    hasLastTag_ = false;
    return code;
  }
  std::string GetErrorDescription(std::int32_t code) override {
    std::string text =
        Guard("GetErrorDescription", [&] { return ForwardingServer::GetErrorDescription(code); });
    recorder_.Safely([&] {
      std::string& out = recorder_.ServerAnswers();
      out += "describe ";
      out += std::to_string(code);
      out += ' ';
      AppendQuoted(out, text);
      out += '\n';
    });
    return text;
  }
  // The link's message of a busy server comes from no answer a script gives.
  std::string TakeNote() override {
    std::string note = ForwardingServer::TakeNote();
    if (!note.empty())
      recorder_.Safely([&] { recorder_.NotReplayable("the message \"" + note + "\""); });
    return note;
  }

 private:
  void Follow(const std::string& tag) {
    recorder_.Safely([&] {
      lastTag_ = tag;  // kept in place: no allocation per call once the tag's room is there
      hasLastTag_ = true;
    });
  }

  // A call that raises an exception instead of answering cannot be scripted; the exception
  // goes on as raised.
  template <typename Body>
  auto Guard(const char* call, Body&& body) -> decltype(body()) {
    try {
      return body();
    } catch (...) {
      recorder_.Safely([&] {
        recorder_.NotReplayable(std::string("the server raised an exception in ") + call);
      });
      throw;
    }
  }

  Recorder& recorder_;
  std::string lastTag_;
  bool hasLastTag_ = false;
};

}  // namespace

// The link's server factory seen through the recorder. A script either refuses every creation
// or none, so a session that saw both cannot replay exactly. Once the recording has stopped,
// the servers it creates are the inner factory's own.
class RecordingServers : public OpenServerFactory {
 public:
  RecordingServers(OpenServerFactory* inner, Recorder& recorder)
      : inner_(inner), recorder_(recorder) {}

  std::unique_ptr<OpenServer> Create(const std::string& progId,
                                     const LinkSettings& settings) override {
    std::unique_ptr<OpenServer> server =
        inner_ == nullptr ? nullptr : inner_->Create(progId, settings);
    const bool refused = server == nullptr;
    std::unique_ptr<OpenServer> recorded;
    recorder_.Safely([&] {
      if (refused && !refused_) recorder_.ServerAnswers() += "refuse\n";
      if ((refused ? created_ : refused_) && !mixed_) {
        recorder_.NotReplayable("the server was created by some tries and refused by others");
        mixed_ = true;
      }
      (refused ? refused_ : created_) = true;
      // The server moves into its wrapper only once the wrapper's memory is there.
      if (!refused) recorded = std::make_unique<RecordingServer>(std::move(server), recorder_);
    });
    return recorded ? std::move(recorded) : std::move(server);
  }

 private:
  OpenServerFactory* inner_;
  Recorder& recorder_;
  bool refused_ = false;
  bool created_ = false;
  bool mixed_ = false;
};

std::unique_ptr<Recorder> Recorder::Start(Link& link) {
  Recordings* recordings = link.state.platform.recordings;
  if (recordings == nullptr) return nullptr;
  std::string failure;
  std::unique_ptr<RecordingSink> sink;
  try {
    sink = recordings->Open(link.state.settings, failure);
  } catch (const std::bad_alloc&) {
    // Three compressed streams want some memory of their own; a link without it goes on
    // unrecorded.
    failure = "no memory for the recording; nothing is recorded";
  }
  if (!sink) {
    if (!failure.empty()) AddTextString(link.state, "RECORDING : " + failure, kWarning);
    return nullptr;
  }
  return std::make_unique<Recorder>(link, std::move(sink));
}

Recorder::Recorder(Link& link, std::unique_ptr<RecordingSink> sink)
    : link_(link),
      sink_(std::move(sink)),
      servers_(std::make_unique<RecordingServers>(link.state.platform.servers, *this)) {
  link.state.platform.servers = servers_.get();
}

Recorder::~Recorder() = default;

template <typename Datum>
HResult Recorder::RecordProperty(PropertyMethod method, std::string_view verb, std::int16_t& Num,
                                 const std::string& IDString, std::int16_t& IDNum, Datum& datum,
                                 DoorCall call, void* context) {
  Safely([&] {
    if (!HasProperty(method, IDString)) {
      session_ += "# ";
      session_ += NoPropertyText(method, IDString);
      session_ += '\n';
    }
    AppendCallLine(session_, verb, IDString, Num, IDNum, datum);
  });
  const HResult hr = call(context);
  Safely([&] {
    AppendOutcomeLine(expected_, verb, IDString, hr, Num, IDNum, datum);
    Flush();
  });
  return hr;
}

HResult Recorder::Record(PropertyMethod method, std::string_view verb, std::int16_t& Num,
                         const std::string& IDString, std::int16_t& IDNum, double& datum,
                         DoorCall call, void* context) {
  return RecordProperty(method, verb, Num, IDString, IDNum, datum, call, context);
}

HResult Recorder::Record(PropertyMethod method, std::string_view verb, std::int16_t& Num,
                         const std::string& IDString, std::int16_t& IDNum, std::string& datum,
                         DoorCall call, void* context) {
  return RecordProperty(method, verb, Num, IDString, IDNum, datum, call, context);
}

HResult Recorder::RecordDialog(DoorCall call, void* context) {
  Safely([&] { session_ += "dialog\n"; });
  const HResult hr = call(context);
  Safely([&] { LeaveDialog(hr); });
  return hr;
}

void Recorder::LeaveDialog(HResult hr) {
  AppendDialogOutcome(expected_, hr, link_.Dialog().Render());
  if (link_.state.platform.dialogView != nullptr) {
    // A replay closes the dialog at once; these calls leave the settings the user left.
    NotReplayable("the user drove the dialog; the setstr calls below give the settings it left");
    const LinkState& state = link_.state;
    for (const auto& [name, value] :
         {std::pair<const char*, const std::string&>{"MBALMODELNAME", state.MbalModelName},
          {"MBALRESULTSFILENAME", state.MbalResultsFileName},
          {"PREDICTIONSTARTDATE", state.PredictionStartDate}}) {
      AppendCallLine(session_, "setstr", name, 0, 0, value);
      AppendOutcomeLine(expected_, "setstr", name, kSuccess, 0, 0, value);
    }
  }
  Flush();
}

void Recorder::NotReplayable(std::string_view what) {
  session_ += "# not replayable exactly: ";
  session_ += what;
  session_ += '\n';
}

// The session goes last: every call a crash leaves in it has its answers and its outcome in the
// other two files.
void Recorder::Flush() {
  const std::pair<RecordingFile, std::string*> files[] = {{RecordingFile::Server, &server_},
                                                          {RecordingFile::Expected, &expected_},
                                                          {RecordingFile::Session, &session_}};
  for (const auto& [file, text] : files) {
    if (text->empty()) continue;
    if (!sink_->Write(file, *text)) {
      Stop();
      return;
    }
    text->clear();
  }
}

void Recorder::Stop() {
  sink_.reset();
  session_.clear();
  server_.clear();
  expected_.clear();
  try {
    AddTextString(link_.state, "RECORDING : the recording cannot be written; recording stopped",
                  kWarning);
  } catch (...) {
    // A full message list: the recording stops without a word rather than fail the host's call.
  }
}

}  // namespace corvane
