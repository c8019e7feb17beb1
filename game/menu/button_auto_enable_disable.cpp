/*
 * Disables a button on a press and enables it again after enableDelay seconds. With autoConfigure
 * set, start connects the object's own button, and a press runs through Button_Click and
 * ButtonClick into the ButtonEnable sequence. Without it nothing is connected here, and the guard
 * works through the operations registered in describe.
 */
#include "menu/button_auto_enable_disable.h"

#include "engine/object.h"
#include "engine/world.h"

namespace sl {

void ButtonAutoEnableDisable::start() {
  if (!autoConfigure) return;
  Button* own = gameObject().getComponent<Button>();
  if (!own) {
    reportSetupProblem("autoConfigure",
                       "autoConfigure is set but the object has no Button; nothing is guarded");
    return;
  }
  // Replaces any button the scene had put in this field, since Button_Click guards whatever it
  // holds.
  RVideoButton = own;
  own->clicked.connect(*this, [this] { Button_Click(); });
}

void ButtonAutoEnableDisable::Button_Click() {
  ButtonClick(RVideoButton.get());
}

void ButtonAutoEnableDisable::ButtonClick(Button* interactbutton) {
  if (!interactbutton) return;
  interactbutton->interactable = false;
  startSequence(ButtonEnable(Ref<Button>(interactbutton)), "ButtonEnable");
}

Sequence ButtonAutoEnableDisable::ButtonEnable(Ref<Button> btn) {
  co_await waitSeconds(enableDelay);
  // The button may have gone with its object while we waited.
  if (Button* b = btn.get()) b->interactable = true;
}

namespace {
// A missing object and one without a Button both give null, which ButtonClick and ButtonEnable
// accept and do nothing with.
Button* buttonOn(GameObject* o) {
  return o ? o->getComponent<Button>() : nullptr;
}
}  // namespace

void ButtonAutoEnableDisable::describe(TypeBuilder<ButtonAutoEnableDisable>& t) {
  t.field("autoConfigure", &ButtonAutoEnableDisable::autoConfigure)
      .field("enableDelay", &ButtonAutoEnableDisable::enableDelay)
      .field("RVideoButton", &ButtonAutoEnableDisable::RVideoButton)
      .op("Button_Click", &ButtonAutoEnableDisable::Button_Click)
      .op("ButtonClick",
          [](ButtonAutoEnableDisable& g, GameObject* o) { g.ButtonClick(buttonOn(o)); })
      .op("ButtonEnable", [](ButtonAutoEnableDisable& g, GameObject* o) {
        return g.ButtonEnable(Ref<Button>(buttonOn(o)));
      });
}

}  // namespace sl
