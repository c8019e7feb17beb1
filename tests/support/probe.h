#pragma once
// A component that writes every lifecycle hook it receives into a journal, for tests.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/registry.h"

namespace sl::test {

/// Journal shared by the probes of one test; cleared by ProbeJournal::reset().
struct ProbeJournal {
  static std::vector<std::string>& lines() {
    static std::vector<std::string> j;
    return j;
  }
  static void reset() { lines().clear(); }
  static std::string joined() {
    std::string s;
    for (auto& l : lines()) s += (s.empty() ? "" : " ") + l;
    return s;
  }
};

class Probe : public Component {
 public:
  std::string label = "p";
  int updates = 0;
  int pings = 0;
  Ref<GameObject> other;

  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void start() override { note("start"); }
  void update() override {
    ++updates;
    if (logUpdates) note("update");
  }
  void lateUpdate() override {
    if (logUpdates) note("late");
  }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void Ping() {
    ++pings;
    note("ping");
  }
  void Take(int v) { note("take" + std::to_string(v)); }

  bool logUpdates = false;
  void note(const std::string& what) { ProbeJournal::lines().push_back(label + "." + what); }
};

/// A probe type that runs before ordinary components.
class EarlyProbe : public Probe {};

inline void registerProbes(TypeRegistry& reg) {
  reg.add<Probe>("Probe")
      .field("label", &Probe::label)
      .field("other", &Probe::other)
      .field("logUpdates", &Probe::logUpdates)
      .op("Ping", &Probe::Ping)
      .op("Take", &Probe::Take);
  reg.add<EarlyProbe>("EarlyProbe").order(-100).inherits<Probe>(reg);
}

}  // namespace sl::test
