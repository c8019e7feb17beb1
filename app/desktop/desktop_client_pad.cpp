// The desktop client's game controllers and the controls section's listening: what a pad button,
// trigger or stick does depends on whether the interface or the game has the player's attention,
// the same way keys and clicks do in desktop_client.cpp.

#include <cmath>

#include <SDL.h>

#include "common/application.h"
#include "desktop/ad_overlay.h"
#include "desktop/controls_panel.h"
#include "desktop/desktop_client.h"
#include "desktop/gamepad_input.h"
#include "desktop/gl_window.h"
#include "desktop/settings_window.h"
#include "engine/world.h"

namespace sl {

namespace {
// The key of the interface's keyboard path a pad input stands for: the D-pad and the left stick
// move the focus, A presses; 0 for the others.
int32_t menuKeyOf(int button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
    case GamepadInput::kStickUp:
      return SDLK_UP;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
    case GamepadInput::kStickDown:
      return SDLK_DOWN;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
    case GamepadInput::kStickLeft:
      return SDLK_LEFT;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
    case GamepadInput::kStickRight:
      return SDLK_RIGHT;
    case SDL_CONTROLLER_BUTTON_A:
      return SDLK_RETURN;
    default:
      return 0;
  }
}

bool dpad(int button) {
  return button >= SDL_CONTROLLER_BUTTON_DPAD_UP && button <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT;
}

bool controllerEvent(uint32_t type) {
  return type >= SDL_CONTROLLERAXISMOTION && type <= SDL_CONTROLLERDEVICEREMAPPED;
}
}  // namespace

int DesktopClient::gamepads() const {
  return pad_->count();
}

bool DesktopClient::listenEvent(const SDL_Event& e) {
  if (!controls_->listening()) return false;
  const bool pad = controls_->listeningForPad();
  switch (e.type) {
    case SDL_KEYDOWN:
      // Releases pass on: the game lets go of nothing it did not hold.
      if (e.key.repeat) return true;
      if (e.key.keysym.sym == SDLK_ESCAPE || pad)
        controls_->cancel();
      else
        controls_->offer({BoundInput::Source::Key, e.key.keysym.sym});
      return true;
    case SDL_MOUSEBUTTONDOWN:
      if (pad || e.button.button > InputBindings::kMouseButtons)
        controls_->cancel();
      else
        controls_->offer({BoundInput::Source::Mouse, e.button.button});
      return true;
    case SDL_MOUSEWHEEL: {
      if (pad || e.wheel.y == 0) return true;
      const bool up = (e.wheel.y > 0) != (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED);
      controls_->offer({up ? BoundInput::Source::WheelUp : BoundInput::Source::WheelDown, 0});
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION: {
      GamepadInput::Edges edges;
      bool removed = false;
      const int n = pad_->handle(e, edges, removed);
      for (int i = 0; i < n; ++i) {
        const PadEdge& edge = edges[static_cast<std::size_t>(i)];
        if (!edge.down || edge.button >= InputBindings::kPadInputs || !controls_->listening())
          continue;
        if (pad)
          controls_->offer({BoundInput::Source::Pad, edge.button});
        else
          controls_->cancel();
      }
      return true;
    }
    default:
      return false;
  }
}

bool DesktopClient::padEvent(const SDL_Event& e) {
  if (!controllerEvent(e.type)) return false;
  GamepadInput::Edges edges;
  bool removed = false;
  const int n = pad_->handle(e, edges, removed);
  if (removed) {
    // A pad pulled out mid-fight leaves nothing held, and the game waits as on a lost focus.
    padTaken_ = 0;
    focusLost();
  }
  for (int i = 0; i < n; ++i)
    padEdge(edges[static_cast<std::size_t>(i)].button, edges[static_cast<std::size_t>(i)].down);
  return true;
}

bool DesktopClient::viewOpen() const {
  int ww = 0, wh = 0;
  window_->windowSize(ww, wh);
  const float w = static_cast<float>(ww), h = static_cast<float>(wh);
  const float points[][2] = {{0.5f, 0.5f}, {0.3f, 0.5f}, {0.7f, 0.5f}, {0.5f, 0.3f}, {0.5f, 0.7f}};
  for (const auto& p : points)
    if (!layout_.covers(p[0] * w, p[1] * h)) return true;
  return false;
}

void DesktopClient::padEdge(int button, bool down) {
  InputState& in = app_.world().input();
  const uint32_t bit = 1u << button;
  const int32_t menu = menuKeyOf(button);
  if (!down && (padTaken_ & bit)) {
    padTaken_ &= ~bit;
    if (menu) menuKey(menu, false, false, false);
    return;
  }
  const bool windowOpen = settingsWindow_->visible();
  const bool free = !playing() && !windowOpen && !ads_->covering();
  const bool plays = button >= InputBindings::kPadInputs || bindings_.padPlays(button);
  if (down && free) {
    // With the pointer free the interface comes first: the D-pad always, the stick and A on a
    // menu or panel or once a button has the focus.
    const bool inMenu = focus_.focused() || !viewOpen();
    if (menu && (dpad(button) || inMenu) && menuKey(menu, true, false, false)) {
      padTaken_ |= bit;
      return;
    }
    if (plays && inMenu) {
      padTaken_ |= bit;
      return;
    }
    if (plays) {
      // A pad cannot click the view, so playing with it takes the pointer the way that click does.
      suspended_ = false;
      captured_ = true;
      applyPointer();
    }
  }
  if (button >= InputBindings::kPadInputs) return;
  InputState scratch;
  const bool toGame = !windowOpen && !ads_->covering();
  InputState& target = toGame ? in : scratch;
  const bool pausedBefore = target.pressed(Action::Pause);
  const ClientCommand cmd = bindings_.padButton(button, down, target);
  if (cmd == ClientCommand::Settings)
    toggleSettings();
  else if (cmd == ClientCommand::Screenshot)
    screenshotKey_ = true;
  if (toGame && down && !pausedBefore && in.pressed(Action::Pause)) {
    letGo();
    pressPauseControl();
  }
}

void DesktopClient::padSticks(double dt) {
  if (!playing() || settingsWindow_->visible() || ads_->covering()) return;
  Vec2 move, look;
  pad_->sticks(bindings_.padDeadZone(), move, look);
  InputState& in = app_.world().input();
  if (move.x != 0 || move.y != 0) {
    Vec2 m{in.move.x + move.x, in.move.y + move.y};
    const float len = std::sqrt(m.x * m.x + m.y * m.y);
    if (len > 1) m = {m.x / len, m.y / len};
    in.move = m;
  }
  const float turn = bindings_.padLookSpeed() * static_cast<float>(dt);
  in.look.x += look.x * turn;
  in.look.y += look.y * turn * (settings_.invertY ? -1.0f : 1.0f);
}

}  // namespace sl
