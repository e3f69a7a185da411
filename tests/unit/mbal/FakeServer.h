#pragma once

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/DialogUpdates.h"
#include "core/RuntimeError.h"
#include "core/Text.h"
#include "corvane-host/shared/FailAtCall.h"
#include "platform/Platform.h"
#include "state/LinkState.h"

namespace corvane::testing {

// What the fake servers answer and what they were asked, shared by every object of a factory.
// Calls are logged as "do CMD", "set TAG i16 V", "set TAG f64 V" (V printed exactly), "get TAG",
// "lasterror APP", "describe CODE"; "create N" and "release N" mark the objects' lives.
struct ServerScript {
  std::vector<std::string> log;
  // Answers per tag or command; the last one repeats. Without one: "0" and code 0.
  std::map<std::string, std::deque<std::string>> values;
  std::map<std::string, std::deque<std::int32_t>> commands;
  // The last-error code after a SetValue or GetValue of the tag.
  std::map<std::string, std::int32_t> lastErrors;
  bool refuse = false;
  int created = 0;
  // What TakeNote gives after the next call (then nothing), and what GivesNotes says.
  std::string note;
  bool givesNotes = true;

  // A server object that fails: after answering `answered` calls of any kind, every further
  // call of object number `object` throws with `code` (logged as "raise CODE").
  struct Failure {
    int object = 1;
    long answered = 0;
    std::int32_t code = 0;
    bool lost = true;  // ServerLost (the server went away), or an ordinary raised error
  };
  std::optional<Failure> failure;

  void Answer(const std::string& tag, std::vector<std::string> answers) {
    values[tag] = std::deque<std::string>(answers.begin(), answers.end());
  }
  // Only the calls to the server itself (no create/release, no error queries).
  std::vector<std::string> Traffic() const {
    std::vector<std::string> out;
    for (const auto& entry : log) {
      if (entry.rfind("do ", 0) == 0 || entry.rfind("set ", 0) == 0 ||
          entry.rfind("get ", 0) == 0) {
        out.push_back(entry);
      }
    }
    return out;
  }
};

class FakeServer : public OpenServer {
 public:
  FakeServer(ServerScript& script, int id) : script_(script), id_(id) {}
  ~FakeServer() override { script_.log.push_back("release " + std::to_string(id_)); }

  std::int32_t DoCommand(const std::string& command) override {
    FailIfScripted();
    script_.log.push_back("do " + command);
    pendingTag_.reset();
    auto found = script_.commands.find(command);
    return found == script_.commands.end() ? 0 : Take(found->second);
  }
  void SetValue(const std::string& tag, std::int16_t value) override {
    FailIfScripted();
    script_.log.push_back("set " + tag + " i16 " + std::to_string(value));
    pendingTag_ = tag;
  }
  void SetValue(const std::string& tag, double value) override {
    FailIfScripted();
    script_.log.push_back("set " + tag + " f64 " + ShortestText(value));
    pendingTag_ = tag;
  }
  std::string GetValue(const std::string& tag) override {
    FailIfScripted();
    script_.log.push_back("get " + tag);
    pendingTag_ = tag;
    auto found = script_.values.find(tag);
    return found == script_.values.end() ? "0" : Take(found->second);
  }
  std::int32_t GetLastError(const std::string& app) override {
    FailIfScripted();
    script_.log.push_back("lasterror " + app);
    std::int32_t code = 0;
    if (pendingTag_) {
      auto found = script_.lastErrors.find(*pendingTag_);
      if (found != script_.lastErrors.end()) code = found->second;
    }
    pendingTag_.reset();
    return code;
  }
  std::string GetErrorDescription(std::int32_t code) override {
    FailIfScripted();
    script_.log.push_back("describe " + std::to_string(code));
    return "description " + std::to_string(code);
  }
  std::string TakeNote() override { return std::exchange(script_.note, {}); }
  bool GivesNotes() const override { return script_.givesNotes; }

 private:
  void FailIfScripted() {
    const auto& failure = script_.failure;
    if (!failure || failure->object != id_ || calls_++ < failure->answered) return;
    script_.log.push_back("raise " + std::to_string(failure->code));
    if (failure->lost) throw ServerLost(failure->code);
    throw RuntimeError::FromServer(failure->code);
  }

  template <typename T>
  static T Take(std::deque<T>& queue) {
    T answer = queue.front();
    if (queue.size() > 1) queue.pop_front();
    return answer;
  }

  ServerScript& script_;
  int id_;
  long calls_ = 0;
  std::optional<std::string> pendingTag_;
};

class FakeServerFactory : public OpenServerFactory {
 public:
  explicit FakeServerFactory(ServerScript& script) : script_(script) {}
  std::unique_ptr<OpenServer> Create(const std::string& progId, const LinkSettings&) override {
    if (progId != "PX32.OpenServer.1") throw std::logic_error("unexpected programmatic id");
    if (script_.refuse) {
      script_.log.push_back("create failed");
      return nullptr;
    }
    const int id = ++script_.created;
    script_.log.push_back("create " + std::to_string(id));
    return std::make_unique<FakeServer>(script_, id);
  }

 private:
  ServerScript& script_;
};

// Numbers as the C locale reads them (error 13 for anything that is not one, the empty text
// included); dates as "dd Mon yyyy".
class FakeRegional : public RegionalSettings {
 public:
  std::string DecimalSeparator() const override { return "."; }
  int DefaultDecimals() const override { return 2; }
  double ReadNumber(const std::string& text) const override {
    if (text.empty()) Raise(kErrorTypeMismatch);
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size()) Raise(kErrorTypeMismatch);
    return value;
  }
  std::optional<CalendarDate> ReadDate(const std::string& text) const override {
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (text.size() != 11 || text[2] != ' ' || text[6] != ' ') return std::nullopt;
    CalendarDate date;
    date.day = std::atoi(text.substr(0, 2).c_str());
    date.year = std::atoi(text.substr(7).c_str());
    for (int m = 0; m < 12; ++m) {
      if (text.substr(3, 3) == kMonths[m]) date.month = m + 1;
    }
    if (date.month == 0 || date.day < 1 || date.day > 31) return std::nullopt;
    return date;
  }
  std::string MonthAbbreviation(int) const override { return {}; }
};

class FakeMessageBox : public MessageBox {
 public:
  void Show(const std::string& text) override { shown.push_back(text); }
  std::vector<std::string> shown;
};

class FakeDialog : public DialogUpdates {
 public:
  void SetDisplaySelection(std::int16_t layer, std::int16_t time) override {
    if (failSelection) Raise(kErrorSubscriptOutOfRange);
    selections.push_back({layer, time});
  }
  void UpdateListBoxes() override { ++listRefreshes; }

  bool failSelection = false;
  std::vector<std::pair<int, int>> selections;
  int listRefreshes = 0;
};

// A link state whose platform is made of the fakes above. factory.FailAt(N) makes the N-th
// DoCommand/SetValue/GetValue (1-based) report code 99, which the fake describes as any other.
struct FakeLink {
  ServerScript server;
  host::FailAtCallFactory factory{std::make_unique<FakeServerFactory>(server), 0,
                                  host::InjectedDescription::FromServer};
  FakeRegional regional;
  FakeMessageBox box;
  FakeDialog dialog;
  LinkState link{Platform{&factory, &regional, &box}};

  std::vector<std::pair<std::string, std::string>> Messages() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 1; i <= link.NumTextStrings; ++i) {
      out.emplace_back(link.TextStrings[i], link.TextTypes[i]);
    }
    return out;
  }
};

// Runs f and gives the number of the run-time error it raised, or 0.
template <typename F>
int ErrorOf(F&& f) {
  try {
    f();
  } catch (const RuntimeError& e) {
    return e.Number();
  }
  return 0;
}

}  // namespace corvane::testing
