#pragma once
/// A guard that makes a button not interactable for a moment after each press, so that a
/// second press cannot repeat what the first one started (a video, a purchase).

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/sequence.h"
#include "engine/ui.h"

namespace sl {

class ButtonAutoEnableDisable : public Component {
 public:
  /// At scene start, guard the button on the same object.
  bool autoConfigure = true;
  /// Seconds of game time a guarded button stays disabled.
  float enableDelay = 2;
  /// The guarded button (filled in at scene start when autoConfigure is set).
  Ref<Button> RVideoButton;

  /// Takes the own button and listens to its clicks when autoConfigure is set.
  void start() override;
  /// Guards RVideoButton.
  void Button_Click();
  /// Guards `interactbutton`: not interactable now, interactable again after enableDelay.
  void ButtonClick(Button* interactbutton);
  /// Waits enableDelay seconds of game time, then makes `btn` interactable again.
  Sequence ButtonEnable(Ref<Button> btn);

  /// Its fields and operations under the names scene files use.
  static void describe(TypeBuilder<ButtonAutoEnableDisable>& t);
};

}  // namespace sl
