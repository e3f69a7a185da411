#include "corvane-host/run/Prediction.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "core/Text.h"
#include "corvane-host/run/LayerRates.h"
#include "corvane-host/run/LinkMessages.h"
#include "corvane-host/run/PredictionPlot.h"
#include "corvane-host/run/PushBlock.h"
#include "corvane-host/run/StepTable.h"
#include "corvane-host/shared/TextFormat.h"

namespace corvane::host {

namespace {

using Clock = std::chrono::steady_clock;

// Why the prediction stops early.
struct Stopped {
  std::string why;
  int status = 3;  // the run's exit status
};

// The link's property calls as the host makes them; a failed call stops the prediction.
class PropertyCalls {
 public:
  explicit PropertyCalls(LinkDoor& door) : door_(door) {}

  void SetNum(std::string_view name, int num = 0, double value = 0) {
    std::int16_t n = static_cast<std::int16_t>(num);
    std::int16_t id = 0;
    std::string property(name);
    Check(name, door_.SetPropertyNum(n, property, id, value));
  }
  double GetNum(std::string_view name, int num = 0) {
    std::int16_t n = static_cast<std::int16_t>(num);
    std::int16_t id = 0;
    std::string property(name);
    double result = 0;
    Check(name, door_.GetPropertyNum(n, property, id, result));
    return result;
  }
  // The gets that answer in Num.
  int GetCount(std::string_view name) {
    std::int16_t n = 0;
    std::int16_t id = 0;
    std::string property(name);
    double result = 0;
    Check(name, door_.GetPropertyNum(n, property, id, result));
    return n;
  }
  void SetStr(std::string_view name, int num, const std::string& value) {
    std::int16_t n = static_cast<std::int16_t>(num);
    std::int16_t id = 0;
    std::string property(name);
    std::string v = value;
    Check(name, door_.SetPropertyString(n, property, id, v));
  }
  std::string GetStr(std::string_view name, int num = 0) {
    std::string result;
    GetStrInto(name, num, result);
    return result;
  }
  // The answer into result, whose room the link's text may reuse.
  void GetStrInto(std::string_view name, int num, std::string& result) {
    std::int16_t n = static_cast<std::int16_t>(num);
    std::int16_t id = 0;
    std::string property(name);
    result.clear();
    Check(name, door_.GetPropertyString(n, property, id, result));
  }

 private:
  // A failed call after the server reported a failure is a consequence of it (reads after a
  // failure answer empty text): the server failure is then named as the cause.
  void Check(std::string_view name, HResult hr) {
    if (hr == kSuccess) return;
    const std::string call = "the call " + std::string(name) + " failed with " + HResultText(hr);
    if (Answer("SERVERSTATUS") == 1 && Answer("ABORTLEVEL") == 1) {
      throw Stopped{
          "the reservoir server reported a failure (SERVERSTATUS 1, ABORTLEVEL 1), "
          "after which " +
          call};
    }
    throw Stopped{call};
  }
  // A get that answers in Num, read without a check; -1 when the read fails.
  int Answer(std::string_view name) {
    std::int16_t n = 0;
    std::int16_t id = 0;
    std::string property(name);
    double result = 0;
    return door_.GetPropertyNum(n, property, id, result) == kSuccess ? n : -1;
  }
  LinkDoor& door_;
};

// The link's MBAL layer slots as the host finds them: which MBAL well and layer each slot holds
// now, read once and then again only where a mapping moved them, so that finding the slot of
// each host layer does not read every slot again.
class MbalSlots {
 public:
  explicit MbalSlots(PropertyCalls& host) : host_(host) { ReadNew(); }

  // Mapping host layer h to slot m swaps the two slots (and may add slots up to h).
  void Mapped(int h, int m) {
    ReadNew();
    for (const int s : {h, m}) {
      if (s >= 1 && s < static_cast<int>(slots_.size())) Read(s);
    }
  }

  // The first slot that holds layer k of the named MBAL well (any layer of it for k = 0); 0 for
  // none.
  int Find(const std::string& well, int layer) const {
    const auto& index = layer == 0 ? byWell_ : byLayer_;
    const auto it = index.find({well, layer});
    return it == index.end() || it->second.empty() ? 0 : *it->second.begin();
  }

  // The MBAL wells that have layers, in slot order, each quoted and separated by commas; "none"
  // for no well.
  std::string Wells() const {
    std::vector<std::string> names;
    for (const Slot& slot : slots_) {
      if (!slot.held) continue;
      const std::string name = "\"" + InputExcerpt(slot.layer.first) + "\"";
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    }
    return names.empty() ? "none" : Join(names);
  }

  // The layer numbers of the named MBAL well, in slot order, separated by commas.
  std::string LayersOf(const std::string& well) const {
    std::vector<std::string> layers;
    for (const Slot& slot : slots_) {
      if (slot.held && slot.layer.first == well)
        layers.push_back(std::to_string(slot.layer.second));
    }
    return Join(layers);
  }

 private:
  using Key = std::pair<std::string, int>;  // MBAL well name, layer (0: the well's index)
  struct Slot {
    bool held = false;  // the slot holds an MBAL well (its well index above 0)
    Key layer;
  };

  void ReadNew() {
    const int total = static_cast<int>(host_.GetNum("TOTALNUMOFMBALLAYERS"));
    if (static_cast<int>(slots_.size()) < total + 1) {
      const int first = std::max(1, static_cast<int>(slots_.size()));
      slots_.resize(static_cast<std::size_t>(total) + 1);
      for (int s = first; s <= total; ++s) Read(s);
    }
  }

  void Read(int s) {
    Slot& slot = slots_[static_cast<std::size_t>(s)];
    if (slot.held) {
      byLayer_[slot.layer].erase(s);
      byWell_[{slot.layer.first, 0}].erase(s);
    }
    const int w = static_cast<int>(host_.GetNum("MBALWELLINDEX", s));
    slot.held = w > 0;
    if (!slot.held) return;
    const int layer = static_cast<int>(host_.GetNum("MBALLAYERINDEX", s));
    auto name = wellNames_.find(w);
    if (name == wellNames_.end())
      name = wellNames_.emplace(w, host_.GetStr("MBALWELLNAME", w)).first;
    slot.layer = {name->second, layer};
    byLayer_[slot.layer].insert(s);
    byWell_[{name->second, 0}].insert(s);
  }

  static std::string Join(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
  }

  PropertyCalls& host_;
  std::vector<Slot> slots_;  // from slot 1; slots_[0] is unused
  std::map<int, std::string> wellNames_;
  std::map<Key, std::set<int>> byLayer_;
  std::map<Key, std::set<int>> byWell_;
};

class Prediction {
 public:
  Prediction(const Case& c, const PredictionFiles& files, const ModelFacts& model,
             const CommandLine& options, LinkDoor& door, const ServerStats& stats,
             std::ostream& out, std::ostream& err)
      : case_(c),
        files_(files),
        model_(model),
        options_(options),
        host_(door),
        out_(out),
        err_(err),
        stats_(stats) {}

  int Play() {
    std::optional<Stopped> stopped = Attempt();
    // A refused case (status 2) leaves no results file.
    saved_ = Finish(!stopped || stopped->status != 2);
    if (options_.recover && (stopped ? stopped->status != 2 : !saved_) &&
        host_.GetCount("ABORTLEVEL") == 1) {
      if (stopped) out_ << "The prediction stopped early: " << stopped->why << ".\n";
      out_ << "Recovering from the server failure (ABORTLEVEL 1): "
           << (reached_ < Reached::Mapped ? "MBAL's wells and layers read again, " : "")
           << "a second INITIALISEMBALMODEL and the prediction again from step 1.\n";
      host_.SetNum("ABORTLEVEL", 0);
      plotted_.reset();
      tableRows_.clear();
      stopped = Attempt();
      saved_ = Finish(!stopped || stopped->status != 2);
    }
    int status = stopped ? stopped->status : 0;
    if (!saved_ && status == 0) status = 3;
    if (stopped) out_ << "The prediction stopped early: " << stopped->why << ".\n";
    WritePlot();
    WriteTable();
    Summary();
    return status;
  }

 private:
  // How far the set-up came: a recovery starts again from the first part not done.
  enum class Reached { Nothing, Host, Mapped, Initialised };

  // The set-up parts not yet done, then every step; why the prediction stopped, if it did.
  std::optional<Stopped> Attempt() {
    try {
      if (reached_ < Reached::Host) SetupHost();
      if (reached_ < Reached::Mapped) SetupMbal();
      InitialiseModel();
      for (int t = 1; t <= case_.steps + 1; ++t) {
        Step(t);
        if (host_.GetCount("SERVERSTATUS") != 0) {
          throw Stopped{"the link lost its reservoir server at step " + std::to_string(t) +
                        " (ABORTLEVEL " + std::to_string(host_.GetCount("ABORTLEVEL")) + ")"};
        }
        StepDone();
      }
      EndLoop();
      return std::nullopt;
    } catch (const Stopped& s) {
      EndLoop();
      try {
        Messages("at the stop");
      } catch (const Stopped&) {
      }
      return s;
    }
  }

  void SetupHost() {
    const std::vector<CaseLayer>& layers = case_.layers;
    host_.SetNum("INITIALISECORVANE");
    host_.SetStr("MBALMODELNAME", 0, files_.model);
    host_.SetStr("MBALRESULTSFILENAME", 0, files_.results);
    host_.SetStr("PREDICTIONSTARTDATE", 0, case_.startDate);
    for (std::size_t i = 0; i < layers.size(); ++i) {
      const int well = static_cast<int>(layers[i].well) + 1;
      host_.SetStr("ADDZORLAYERNAME", well, layers[i].name);
      host_.SetStr("ADDZORMAINCODE", 0, layers[i].mainCode);
      host_.SetNum("ZORLAYERMODELINDEX", static_cast<int>(i) + 1, layers[i].modelIndex);
    }
    host_.SetNum("NUMNETWELLS", static_cast<int>(case_.wells.size()));
    for (std::size_t w = 0; w < case_.wells.size(); ++w) {
      host_.SetStr("NETWELLNAME", static_cast<int>(w) + 1, case_.wells[w].name);
      host_.SetNum("NETWELLTYPE", static_cast<int>(w) + 1, case_.wells[w].producer ? 1 : 2);
    }
    reached_ = Reached::Host;
  }

  void SetupMbal() {
    const std::vector<CaseLayer>& layers = case_.layers;
    host_.SetNum("GETWELLANDLAYERNAMES");
    Messages("discovery");
    if (host_.GetCount("SERVERSTATUS") != 0) {
      throw Stopped{"the link could not read MBAL's wells and layers"};
    }
    linked_.assign(layers.size(), false);
    bool unmapped = false;
    MbalSlots slots(host_);
    for (std::size_t i = 0; i < layers.size(); ++i) {
      if (layers[i].mbalWell.empty()) continue;
      const int slot = slots.Find(layers[i].mbalWell, layers[i].mbalLayer);
      if (slot == 0) {
        unmapped = true;
        Unmapped(i, slots);
        continue;
      }
      const int h = static_cast<int>(i) + 1;
      host_.SetNum("MAPMBALWELLTOZORWELL", h, slot);
      slots.Mapped(h, slot);
      linked_[i] = layers[i].modelIndex > 0;
    }
    if (unmapped && options_.strict) {
      throw Stopped{"the case maps layers to MBAL wells or layers that do not exist", 2};
    }
    host_.SetNum("UPDATEALLLAYERSNOTCONNECTEDTOANMBALLAYER");
    reached_ = Reached::Mapped;
  }

  void InitialiseModel() {
    host_.SetNum("INITIALISEMBALMODEL");
    Messages("initialisation");
    if (host_.GetCount("SERVERSTATUS") != 0) {
      throw Stopped{"the link has no usable reservoir server after initialising the model"};
    }

    reached_ = Reached::Initialised;
    PrintTableHead(out_, case_, linked_);
    // The plot's series take their room for every step with the prediction's set-up, not in its
    // first step.
    plotted_.emplace(case_, linked_);
    serverAtLoop_ = stats_;
    stepSeconds_.clear();
    stepSeconds_.reserve(static_cast<std::size_t>(case_.steps) + 1);
    stepCpuSeconds_.clear();
    stepCpuSeconds_.reserve(static_cast<std::size_t>(case_.steps) + 1);
    stepStart_ = Clock::now();
    stepCpuStart_ = ThreadCpuSeconds();
  }

  // One read of each clock per step: the time since the last step ended, by the wall clock and
  // by the thread's CPU time where the platform keeps it.
  void StepDone() {
    const Clock::time_point now = Clock::now();
    stepSeconds_.push_back(std::chrono::duration<double>(now - stepStart_).count());
    stepStart_ = now;
    const std::optional<double> cpu = ThreadCpuSeconds();
    if (cpu && stepCpuStart_) stepCpuSeconds_.push_back(*cpu - *stepCpuStart_);
    stepCpuStart_ = cpu;
  }

  // Says, at the case file's line, that layer i names an MBAL well or layer the model lacks, and
  // what the model has instead: a warning, or an error under --strict.
  void Unmapped(std::size_t i, const MbalSlots& slots) {
    const CaseLayer& layer = case_.layers[i];
    const bool wellFound = slots.Find(layer.mbalWell, 0) != 0;
    const int line = wellFound ? layer.mbalLayerLine : layer.mbalWellLine;
    std::string what = options_.input + ":" + std::to_string(line) + ": ";
    if (!options_.strict) what += "warning: ";
    what += wellFound ? "MBAL well \"" + InputExcerpt(layer.mbalWell) + "\" has no layer " +
                            std::to_string(layer.mbalLayer) +
                            " (its layers: " + slots.LayersOf(layer.mbalWell) + ")"
                      : "MBAL has no well named \"" + InputExcerpt(layer.mbalWell) +
                            "\" (the model's wells: " + slots.Wells() + ")";
    if (!options_.strict) what += "; host layer " + InputExcerpt(Label(i)) + " stays unlinked";
    err_ << ErrorLine(what);
  }

  std::string Label(std::size_t i) const { return LayerLabel(case_, i); }

  // Step t of the prediction; step steps + 1 only books the last step and reads the tanks.
  void Step(int t) {
    const bool closing = t == case_.steps + 1;
    const std::vector<CaseLayer>& layers = case_.layers;
    host_.SetNum("CURRENTTIMESTEP", t);
    host_.SetNum("TIMEINTERVAL", 0, case_.stepDays);
    host_.SetNum("UPDATEMBALCUMULATIVEOFFTAKES");
    const double days = (t - 1) * case_.stepDays;
    host_.SetNum("TIMEINDAYS", 0, days);
    host_.SetNum("GOTONEXTTIMESTEP");
    if (t == 1) {
      for (std::size_t i = 0; i < layers.size(); ++i) {
        host_.SetNum("OPENZORLAYER", static_cast<int>(i) + 1);
      }
    } else {
      host_.SetNum("COPYLAYEROPENCLOSESTATUS");
    }
    for (std::size_t w = 0; w < case_.wells.size(); ++w) {
      host_.SetNum("DOWNTIME", static_cast<int>(w) + 1, case_.wells[w].downtime);
    }
    host_.SetNum("RESETWELLSTATICPRESSURE");
    // Once the server has failed, in the booking and stepping above or in a layer's build, the
    // step's remaining layers have no table (the PUSH list still holds the last one built):
    // they are marked failed and take no rate.
    bool failed = ServerFailed();
    std::vector<LayerStep> row(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
      if (linked_[i]) {
        if (!failed) row[i] = BuildAndChoose(i, closing);
        failed = failed || row[i].failed;
        row[i].failed = failed;
      }
      if (row[i].failed) continue;
      const int n = static_cast<int>(i) + 1;
      host_.SetNum("LAYEROILRATE2", n, row[i].oil);
      host_.SetNum("LAYERGASRATE2", n, row[i].gas_);
      host_.SetNum("LAYERWATERRATE2", n, row[i].water);
      if (std::isfinite(row[i].ps)) host_.SetNum("LAYERSTATPRESSURE2", n, row[i].ps);
      host_.SetNum("LAYERFLOWPRESSURE2", n, layers[i].fbhp);
    }
    plotted_->Add(days / 365.25, row);
    if (!files_.table.empty()) tableRows_.push_back(row);
    // A failed step's cause, the server's message, comes before its row.
    if (failed) Messages("step " + std::to_string(t));
    PrintTableRow(out_, t, days, row, linked_, closing);
    Messages("step " + std::to_string(t));
    const int every = std::max(1, case_.steps / 10);
    if (!options_.quiet && (closing || (t % every == 0 && t < case_.steps))) {
      err_ << "corvane-host run: step " << std::min(t, case_.steps) << " of " << case_.steps
           << (closing ? " (done)" : "") << "\n";
    }
  }

  LayerStep BuildAndChoose(std::size_t i, bool closing) {
    const CaseLayer& layer = case_.layers[i];
    const CaseWell& well = case_.wells[layer.well];
    const int n = static_cast<int>(i) + 1;
    LayerStep s;
    host_.SetNum("PUSHLAYERNUMBER", n);
    host_.SetNum("CREATEPUSHSTRINGS");
    if (ServerFailed()) {
      s.failed = true;
      return s;
    }
    const int count = host_.GetCount("NUMBEROFPUSHSTRINGS");
    // The lines of the last block keep their room for this one's.
    lines_.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (int k = 1; k <= count; ++k)
      host_.GetStrInto("PUSHSTRING", k, lines_[static_cast<std::size_t>(k - 1)]);
    const std::vector<std::string>& lines = lines_;
    s.built = true;
    s.open = host_.GetNum("LAYEROPENSTATUS", n) != 0;
    const PushBlock block = ReadPushBlock(lines);
    s.table = block.table && !block.rows.empty();
    if (!s.table) return s;
    s.gas = block.gas;
    s.injection = !block.staticPressure;
    s.ps = block.staticPressure
               ? *block.staticPressure
               : host_.GetNum("WELLSTATICPRESSURE", static_cast<int>(layer.well) + 1);
    if (closing) return s;
    if (s.injection == well.producer) {
      // A run that read the model has said so before the prediction started.
      if (!model_.read && !warned_.count(i)) {
        err_ << ErrorLine(options_.input + ":" + std::to_string(well.typeLine) +
                          ": warning: well " + InputExcerpt(well.name) + " is " +
                          (well.producer ? "a producer" : "an injector") +
                          " but MBAL gives its layer " + InputExcerpt(Label(i)) +
                          (s.injection ? " an injection" : " a production") +
                          " table; the layer takes no rate (the type that fits is \"type = " +
                          (well.producer ? "injector" : "producer") + "\")");
        warned_.insert(i);
      }
      return s;
    }
    SolveRates(block, layer, s);
    return s;
  }

  bool ServerFailed() { return host_.GetCount("SERVERSTATUS") != 0; }

  // Prints the link's new messages, grouped as GroupMessages says, and empties its list.
  void Messages(const std::string& when) {
    std::vector<LinkMessage> messages;
    const int n = host_.GetCount("GETNUMBEROFTEXTSTRINGS");
    for (int k = 1; k <= n; ++k) {
      const std::string type = host_.GetStr("GETTEXTTYPE", k);
      messages.push_back({type, host_.GetStr("GETTEXTSTRING", k)});
    }
    for (const MessageLine& line : GroupMessages(messages)) out_ << FormatMessageLine(when, line);
    if (n > 0) host_.SetNum("DELETEALLTEXTSTRINGS");
  }

  // Saves the results when asked and stops the server; false when nothing was saved.
  bool Finish(bool save) {
    try {
      const bool active = host_.GetCount("SERVERSTATUS") == 0;
      if (save) {
        host_.SetNum("SIMULATIONFINISHED");
        Messages("end");
      }
      const bool saved = save && host_.GetCount("SERVERSTATUS") == 0;
      host_.SetNum("TERMINATESERVER");
      if (save && active && !saved) {
        out_ << "The reservoir server failed at the end of the run; the results file may be "
                "missing.\n";
      }
      return active && saved;
    } catch (const Stopped& s) {
      out_ << "At the end of the run " << s.why << ".\n";
      return false;
    }
  }

  void WritePlot() {
    if (!plotted_ || plotted_->Empty() || files_.plot.empty()) return;
    std::ofstream file(files_.plot, std::ios::binary | std::ios::trunc);
    file << PredictionSvg(files_.caseName, model_.layerTanks, std::move(*plotted_));
    if (!file) {
      out_ << "Could not write the plot " << TerminalText(files_.plot) << ".\n";
    } else {
      out_ << "Plot: " << TerminalText(files_.plot) << "\n";
    }
  }

  void WriteTable() {
    if (files_.table.empty()) return;
    std::ofstream file(files_.table, std::ios::binary | std::ios::trunc);
    file << TableCsv(case_, linked_, model_, tableRows_);
    if (!file) {
      out_ << "Could not write the table " << TerminalText(files_.table) << ".\n";
    } else {
      out_ << "Table: " << TerminalText(files_.table) << "\n";
    }
  }

  void EndLoop() { serverInLoop_ = stats_.Since(serverAtLoop_); }

  // The time and server calls of the step loop of the last attempt.
  void Summary() {
    if (saved_) {
      out_ << "Results file (written by the reservoir server): " << TerminalText(files_.results)
           << "\n";
    }
    err_ << StepSummary(stepSeconds_, stepCpuSeconds_, serverInLoop_);
  }

 private:
  const Case& case_;
  const PredictionFiles& files_;
  const ModelFacts& model_;
  const CommandLine& options_;
  PropertyCalls host_;
  std::ostream& out_;
  std::ostream& err_;
  const ServerStats& stats_;
  std::vector<bool> linked_;
  std::set<std::size_t> warned_;
  // The PUSH block of the layer being read.
  std::vector<std::string> lines_;
  // What the plot draws, from the first step of the last attempt on.
  std::optional<PredictionSeries> plotted_;
  // Every step's row, kept only when the table file is asked for (--table).
  std::vector<std::vector<LayerStep>> tableRows_;
  bool saved_ = false;
  Reached reached_ = Reached::Nothing;
  // The step loop of the last attempt: the server's share and each whole step's seconds, by the
  // wall clock and by the thread's CPU time (none where the platform does not keep it).
  ServerStats serverAtLoop_;
  ServerStats serverInLoop_;
  std::vector<double> stepSeconds_;
  std::vector<double> stepCpuSeconds_;
  Clock::time_point stepStart_ = Clock::now();
  std::optional<double> stepCpuStart_;
};

}  // namespace

int PlayPrediction(const Case& c, const PredictionFiles& files, const ModelFacts& model,
                   const CommandLine& options, LinkDoor& door, const ServerStats& stats,
                   std::ostream& out, std::ostream& err) {
  return Prediction(c, files, model, options, door, stats, out, err).Play();
}

}  // namespace corvane::host
