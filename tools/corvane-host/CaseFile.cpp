#include "CaseFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <map>
#include <set>

namespace corvane::host {

namespace {

struct CaseError {
  int line;
  std::string text;
};

std::string Trim(const std::string& s) {
  std::size_t b = 0;
  std::size_t e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Short(double v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

struct Entry {
  std::string value;
  int line = 0;
};

struct Section {
  std::string kind;
  std::string name;
  int line = 0;
  std::map<std::string, Entry> entries;

  std::string Title() const { return "[" + kind + (name.empty() ? "" : " " + name) + "]"; }

  void Allow(const std::set<std::string>& keys) const {
    for (const auto& [key, entry] : entries) {
      if (!keys.count(key)) {
        std::string list;
        for (const std::string& k : keys) list += (list.empty() ? "" : ", ") + k;
        throw CaseError{entry.line,
                        "unknown key \"" + key + "\" in " + Title() + "; expected one of: " + list};
      }
    }
  }
  const Entry* Find(const std::string& key) const {
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : &it->second;
  }
  std::string Text(const std::string& key, const std::string& fallback) const {
    const Entry* e = Find(key);
    return e ? e->value : fallback;
  }
  double Number(const std::string& key, std::optional<double> fallback, double min,
                double max) const {
    const Entry* e = Find(key);
    if (!e) {
      if (!fallback) throw CaseError{line, Title() + " lacks \"" + key + "\""};
      return *fallback;
    }
    double v = 0;
    const char* first = e->value.data();
    const char* last = first + e->value.size();
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, v);
    if (first == last || ec != std::errc() || ptr != last || !std::isfinite(v)) {
      throw CaseError{e->line, "\"" + key + "\" must be a number, found \"" + e->value + "\""};
    }
    if (v < min || v > max) {
      throw CaseError{e->line, "\"" + key + "\" = " + e->value + " is out of range (" + Short(min) +
                                   " to " + Short(max) + ")"};
    }
    return v;
  }
  int Whole(const std::string& key, std::optional<int> fallback, int min, int max) const {
    const double v =
        Number(key, fallback ? std::optional<double>(*fallback) : std::nullopt, min, max);
    if (std::floor(v) != v) {
      throw CaseError{Find(key)->line, "\"" + key + "\" must be a whole number"};
    }
    return static_cast<int>(v);
  }
};

std::vector<Section> ReadSections(const std::string& text) {
  std::vector<Section> sections;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    line = Trim(line);
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']') throw CaseError{lineNo, "a section header must end with ']'"};
      const std::string inner = Trim(line.substr(1, line.size() - 2));
      const std::size_t blank = inner.find_first_of(" \t");
      Section s;
      s.kind = Lower(inner.substr(0, blank));
      s.name = blank == std::string::npos ? "" : Trim(inner.substr(blank));
      s.line = lineNo;
      if (s.kind != "case" && s.kind != "well" && s.kind != "layer") {
        throw CaseError{lineNo, "unknown section [" + inner +
                                    "]; expected [case], [well NAME] or [layer NAME]"};
      }
      if (s.kind == "case" && !s.name.empty()) throw CaseError{lineNo, "[case] takes no name"};
      if (s.kind != "case" && s.name.empty()) {
        throw CaseError{lineNo, "[" + s.kind + "] needs a name"};
      }
      sections.push_back(std::move(s));
      continue;
    }
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) {
      throw CaseError{lineNo,
                      "expected 'key = value' or a [section] header, found \"" + line + "\""};
    }
    const std::string key = Lower(Trim(line.substr(0, eq)));
    const std::string value = Trim(line.substr(eq + 1));
    if (sections.empty()) throw CaseError{lineNo, "\"" + key + "\" stands before any [section]"};
    if (key.empty() || value.empty()) throw CaseError{lineNo, "a key and a value are needed"};
    Section& s = sections.back();
    if (const Entry* before = s.Find(key)) {
      throw CaseError{lineNo, "\"" + key + "\" is given twice in " + s.Title() +
                                  " (first at line " + std::to_string(before->line) + ")"};
    }
    s.entries[key] = Entry{value, lineNo};
  }
  return sections;
}

Case Build(const std::vector<Section>& sections) {
  Case c;
  const Section* caseSection = nullptr;
  for (const Section& s : sections) {
    if (s.kind == "case") {
      if (caseSection) throw CaseError{s.line, "a second [case] section"};
      caseSection = &s;
      s.Allow({"model", "start-date", "steps", "step-days", "results", "plot"});
      c.model = s.Text("model", c.model);
      c.startDate = s.Text("start-date", c.startDate);
      c.steps = s.Whole("steps", std::nullopt, 1, 32000);
      c.stepDays = s.Number("step-days", std::nullopt, 1e-6, 36600);
      c.results = s.Text("results", "");
      c.plot = s.Text("plot", "");
    } else if (s.kind == "well") {
      s.Allow({"type", "downtime"});
      for (const CaseWell& w : c.wells) {
        if (w.name == s.name) throw CaseError{s.line, "a second well named \"" + s.name + "\""};
      }
      CaseWell w;
      w.name = s.name;
      const std::string type = Lower(s.Text("type", "producer"));
      if (type != "producer" && type != "injector") {
        throw CaseError{s.Find("type")->line, "\"type\" must be producer or injector"};
      }
      w.producer = type == "producer";
      w.downtime = s.Number("downtime", 0.0, 0, 1);
      c.wells.push_back(w);
    }
  }
  if (!caseSection) throw CaseError{0, "the file has no [case] section"};
  for (const Section& s : sections) {
    if (s.kind != "layer") continue;
    s.Allow({"well", "main-code", "model-index", "mbal-well", "mbal-layer", "fbhp", "max-rate"});
    CaseLayer l;
    l.name = s.name;
    l.line = s.line;
    const Entry* well = s.Find("well");
    if (!well) throw CaseError{s.line, s.Title() + " lacks \"well\""};
    const auto w = std::find_if(c.wells.begin(), c.wells.end(),
                                [&](const CaseWell& x) { return x.name == well->value; });
    if (w == c.wells.end()) {
      throw CaseError{well->line, "no [well " + well->value + "] for this layer"};
    }
    l.well = static_cast<std::size_t>(w - c.wells.begin());
    for (const CaseLayer& other : c.layers) {
      if (other.name == l.name && other.well == l.well) {
        throw CaseError{s.line, "well \"" + w->name + "\" has a second layer named \"" + l.name +
                                    "\" (the first is at line " + std::to_string(other.line) + ")"};
      }
    }
    l.mainCode = s.Text("main-code", l.name);
    l.modelIndex = s.Whole("model-index", 1, -32768, 32767);
    l.mbalWell = s.Text("mbal-well", w->name);
    if (Lower(l.mbalWell) == "none") l.mbalWell.clear();
    l.mbalLayer = s.Whole("mbal-layer", 1, 1, 32767);
    l.fbhp = s.Number("fbhp", std::nullopt, 14.7, 30000);
    l.maxRate = s.Number("max-rate", 0.0, 0, 1e12);
    c.layers.push_back(l);
  }
  if (c.layers.empty()) throw CaseError{0, "the file has no [layer NAME] section"};
  if (c.layers.size() > 1024) throw CaseError{0, "more than 1024 layers"};
  return c;
}

}  // namespace

CaseOutcome ParseCase(const std::string& text, const std::string& fileName) {
  CaseOutcome out;
  try {
    out.value = Build(ReadSections(text));
  } catch (const CaseError& e) {
    out.error = fileName + (e.line > 0 ? ":" + std::to_string(e.line) : "") + ": " + e.text;
  }
  return out;
}

}  // namespace corvane::host
