// The desktop client's fingers: SDL's touch events go to the thumb controls in play and to the
// interface's buttons elsewhere, the way clicks do in desktop_client.cpp.

#include <SDL.h>

#include "common/application.h"
#include "desktop/ad_overlay.h"
#include "desktop/desktop_client.h"
#include "desktop/gl_window.h"
#include "desktop/settings_window.h"
#include "desktop/touch_input.h"
#include "engine/world.h"

namespace sl {

bool DesktopClient::touchScreenPresent() {
  // SDL counts trackpads among its touch devices, but a trackpad's fingers move the pointer.
  for (int i = 0; i < SDL_GetNumTouchDevices(); ++i)
    if (SDL_GetTouchDeviceType(SDL_GetTouchDevice(i)) == SDL_TOUCH_DEVICE_DIRECT) return true;
  return false;
}

bool DesktopClient::touchPlay() const {
  return touchMode_ && touch_->playable() && viewOpen() && !settingsWindow_->visible() &&
         !ads_->covering();
}

void DesktopClient::fingerEvent(const SDL_Event& e) {
  // Outside touch mode SDL's mouse copies of the touches do the work, as clicks.
  if (!touchMode_) return;
  const SDL_TouchFingerEvent& t = e.tfinger;
  // Touches SDL makes from the mouse (when asked to) are the mouse's own clicks already.
  if (t.touchId == SDL_MOUSE_TOUCHID) return;
  // A trackpad's fingers are in the pad's own coordinates, not the window's; SDL moves the
  // pointer for them.
  const SDL_TouchDeviceType type = SDL_GetTouchDeviceType(t.touchId);
  if (type == SDL_TOUCH_DEVICE_INDIRECT_ABSOLUTE || type == SDL_TOUCH_DEVICE_INDIRECT_RELATIVE)
    return;
  // The settings window takes SDL's mouse copies of the touches; opening it let go of every
  // finger.
  if (settingsWindow_->visible()) return;
  int ww = 0, wh = 0;
  window_->windowSize(ww, wh);
  const float x = t.x * static_cast<float>(ww), y = t.y * static_cast<float>(wh);
  InputState& in = app_.world().input();
  const TouchInput::Frame f{
      layout_,     bindings_,        in, static_cast<float>(ww), static_cast<float>(wh),
      touchPlay(), settings_.invertY};
  const bool pauseBefore = in.pressed(Action::Pause);
  ClientCommand cmd = ClientCommand::None;
  switch (e.type) {
    case SDL_FINGERDOWN:
      // A full-screen ad takes every touch; a banner the ones on it.
      if (ads_->covering()) {
        ads_->click(x, y);
        return;
      }
      if (ads_->click(x, y)) return;
      cmd = touch_->down(t.touchId, t.fingerId, x, y, f);
      break;
    case SDL_FINGERMOTION:
      touch_->motion(t.touchId, t.fingerId, x, y, f);
      break;
    default:
      cmd = touch_->up(t.touchId, t.fingerId, x, y, f);
      break;
  }
  if (cmd == ClientCommand::Settings)
    toggleSettings();
  else if (cmd == ClientCommand::Screenshot)
    screenshotKey_ = true;
  // A thumb button bound to pause pauses as its key does.
  if (!pauseBefore && in.pressed(Action::Pause)) {
    letGo();
    pressPauseControl();
  }
}

}  // namespace sl
