/*
 * Defines one component that counts down as a sequence once started, showing each number on a
 * label and in the log, then schedules its own Launch call, which switches on a second object.
 * Registration puts the type, its fields and that call in the registry by name.
 */
#include "demo.h"

#include <string>

#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace sl {
namespace {

/// Counts down on a label, then calls Launch after a delay.
class DemoBeacon : public Component {
 public:
  Ref<Text> label;
  int count = 3;
  float launchDelay = 1;
  Ref<GameObject> flare;

  void start() override {
    world().log().write("beacon: armed on " + gameObject().path());
    startSequence(countdown(), "countdown");
  }

  Sequence countdown() {
    // With count 3 this says 3, 2 and 1 half a second apart, so "launch" shows after about 1.5
    // seconds and Launch runs launchDelay after that. A count of 0 or less goes straight to
    // "launch".
    for (int i = count; i > 0; --i) {
      if (label) label->setInt(i);
      world().log().write("beacon: " + std::to_string(i));
      co_await waitSeconds(0.5);
    }
    if (label) label->setText("launch");
    invoke(&DemoBeacon::Launch, launchDelay);
  }

  void Launch() {
    world().log().write("beacon: launch at game time " + std::to_string(time().time).substr(0, 4));
    if (flare) flare->setActive(true);
  }

  /// Its fields and operations under the names the demo scene uses.
  static void describe(TypeBuilder<DemoBeacon>& t);
};

}  // namespace

void registerDemoTypes(TypeRegistry& reg) {
  reg.add<DemoBeacon>("DemoBeacon");
}

void DemoBeacon::describe(TypeBuilder<DemoBeacon>& t) {
  t.field("label", &DemoBeacon::label)
      .field("count", &DemoBeacon::count)
      .field("launchDelay", &DemoBeacon::launchDelay)
      .field("flare", &DemoBeacon::flare)
      .op("Launch", &DemoBeacon::Launch);
}

}  // namespace sl
