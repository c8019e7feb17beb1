/*
 * Turns SDL's controller events into press and release edges and reads the sticks' current
 * positions on request. handle() keeps the list of open pads in step with devices coming and
 * going, and turns axis travel into edges by comparing it with the push state stored for each pad.
 * sticks() ignores that state and asks SDL for the axes directly, so walking and looking do not
 * depend on which edges were made. Both work from the same pad list, which open() fills first.
 */
#include "desktop/gamepad_input.h"

#include <algorithm>
#include <cmath>

#include <SDL.h>

#include "engine/log.h"

namespace sl {

namespace {
constexpr float kPressTravel = 0.6f, kReleaseTravel = 0.4f;

float axis(SDL_GameController* c, SDL_GameControllerAxis a) {
  // SDL's axes run from -32768 to 32767, so the far negative end would come out just below -1
  // without the clamp.
  return std::max(-1.0f, static_cast<float>(SDL_GameControllerGetAxis(c, a)) / 32767.0f);
}

// The stick with its rest area cut out and the rest rescaled, so motion starts from zero at
// the dead zone's edge.
Vec2 deadZoned(Vec2 v, float deadZone) {
  const float len = std::sqrt(v.x * v.x + v.y * v.y);
  if (len <= deadZone || len <= 0) return {};
  // With a dead zone of 0.2, a length of 0.6 gives 0.4 / 0.8 = 0.5. The cap matters for diagonals,
  // whose raw length can exceed 1.
  const float scaled = std::min(1.0f, (len - deadZone) / (1.0f - deadZone));
  return {v.x / len * scaled, v.y / len * scaled};
}

// Sets a push from the travel `t` with hysteresis and notes the edge.
void push(bool& state, float t, int button, GamepadInput::Edges& edges, int& n) {
  // A travel of 0.5 keeps whichever state the push already has.
  const bool next = state ? t > kReleaseTravel : t > kPressTravel;
  // With no room left the state stays as it was, so a later event can still report the change.
  if (next == state || n >= GamepadInput::kMaxEdges) return;
  state = next;
  edges[static_cast<std::size_t>(n++)] = {button, next};
}
}  // namespace

GamepadInput::~GamepadInput() {
  // The controllers have to be closed while their subsystem is still running.
  for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GamepadInput::open() {
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    log_.write(std::string("desktop: no game controllers (") + SDL_GetError() + ")");
    return false;
  }
  started_ = true;
  // SDL also reports these as added; add() knows a pad it has.
  for (int i = 0; i < SDL_NumJoysticks(); ++i) add(i);
  return true;
}

GamepadInput::Pad* GamepadInput::find(int32_t id) {
  for (Pad& p : pads_)
    if (p.id == id) return &p;
  return nullptr;
}

void GamepadInput::add(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  // Device indices shift as pads come and go, so a known pad is recognised by its instance id.
  if (find(SDL_JoystickGetDeviceInstanceID(deviceIndex))) return;
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    log_.warn(std::string("desktop: cannot open a game controller: ") + SDL_GetError());
    return;
  }
  Pad p;
  p.controller = c;
  p.id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
  pads_.push_back(p);
  const char* name = SDL_GameControllerName(c);
  log_.write(std::string("desktop: game controller \"") + (name ? name : "unnamed") +
             "\" connected");
}

int GamepadInput::handle(const SDL_Event& e, Edges& edges, bool& removed) {
  int n = 0;
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      // For this event `which` is a device index; in the others it is the instance id that find()
      // compares.
      add(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = pads_.begin(); it != pads_.end(); ++it)
        if (it->id == e.cdevice.which) {
          SDL_GameControllerClose(it->controller);
          pads_.erase(it);
          // No release edges are made for what the pad held, so the caller must let go of it. The
          // flag is only ever set here, so the caller clears it beforehand.
          removed = true;
          log_.write("desktop: game controller disconnected");
          // The erase made the iterator invalid, so the loop must end here.
          break;
        }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      // Numbers from the left trigger up stand for triggers and stick pushes, so a raw button
      // there would be mistaken for one.
      if (!find(e.cbutton.which) || e.cbutton.button >= InputBindings::kPadLeftTrigger) break;
      edges[0] = {e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN};
      n = 1;
      break;
    case SDL_CONTROLLERAXISMOTION: {
      Pad* p = find(e.caxis.which);
      if (!p) break;
      const float v = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
          push(p->pushed[kLeftTrigger], v, InputBindings::kPadLeftTrigger, edges, n);
          break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
          push(p->pushed[kRightTrigger], v, InputBindings::kPadRightTrigger, edges, n);
          break;
        case SDL_CONTROLLER_AXIS_LEFTX:
          // A flick from full left to full right makes two edges in one event: left released, then
          // right pressed.
          push(p->pushed[kLeft], -v, kStickLeft, edges, n);
          push(p->pushed[kRight], v, kStickRight, edges, n);
          break;
        case SDL_CONTROLLER_AXIS_LEFTY:  // SDL's y grows downwards
          push(p->pushed[kUp], -v, kStickUp, edges, n);
          push(p->pushed[kDown], v, kStickDown, edges, n);
          break;
        case SDL_CONTROLLER_AXIS_RIGHTX:
        case SDL_CONTROLLER_AXIS_RIGHTY: {
          // The event carries one axis, but the tilt needs both: 0.5 on each gives about 0.71 and
          // counts as a push, though neither passes 0.6 alone.
          const float x = axis(p->controller, SDL_CONTROLLER_AXIS_RIGHTX);
          const float y = axis(p->controller, SDL_CONTROLLER_AXIS_RIGHTY);
          push(p->pushed[kLook], std::sqrt(x * x + y * y), kLookPush, edges, n);
          break;
        }
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
  return n;
}

void GamepadInput::sticks(float deadZone, Vec2& move, Vec2& look) const {
  move = {};
  look = {};
  float moveLen = 0, lookLen = 0;
  for (const Pad& p : pads_) {
    const Vec2 m = deadZoned({axis(p.controller, SDL_CONTROLLER_AXIS_LEFTX),
                              -axis(p.controller, SDL_CONTROLLER_AXIS_LEFTY)},
                             deadZone);
    Vec2 l = deadZoned({axis(p.controller, SDL_CONTROLLER_AXIS_RIGHTX),
                        -axis(p.controller, SDL_CONTROLLER_AXIS_RIGHTY)},
                       deadZone);
    const float ml = m.x * m.x + m.y * m.y, ll = std::sqrt(l.x * l.x + l.y * l.y);
    // Squared lengths suffice for comparing. Walking and looking are chosen separately, so they
    // may come from different pads, and a tie keeps the earlier pad.
    if (ml > moveLen) {
      moveLen = ml;
      move = m;
    }
    if (ll > lookLen) {
      lookLen = ll;
      // Scaling by the length squares it and keeps the direction: a tilt of 0.5 looks at 0.25.
      look = {l.x * ll, l.y * ll};
    }
  }
}

}  // namespace sl
