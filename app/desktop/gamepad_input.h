#pragma once
/// Game controllers through SDL's game-controller layer: opened when the client starts and as
/// they are plugged in, closed as they go. Buttons arrive as edges; the triggers and stick pushes
/// are turned into edges too (past 60 % travel on, back under 40 % off, so a resting trigger
/// does not chatter), and the sticks' positions are read each frame for walking and looking.

#include <array>
#include <cstdint>
#include <vector>

#include "desktop/input_bindings.h"
#include "engine/math.h"

union SDL_Event;
struct _SDL_GameController;

namespace sl {

class Log;

/// A button, trigger or stick push that went down or up.
struct PadEdge {
  int button = 0;
  bool down = false;
};

class GamepadInput {
 public:
  /// Stick pushes beyond the bindable inputs: the left stick's four directions (the menus' focus
  /// moves) and the right stick tilted at all (look).
  static constexpr int kStickUp = InputBindings::kPadInputs;
  static constexpr int kStickDown = kStickUp + 1;
  static constexpr int kStickLeft = kStickUp + 2;
  static constexpr int kStickRight = kStickUp + 3;
  static constexpr int kLookPush = kStickUp + 4;
  /// One axis event crosses at most two thresholds (a stick flicked from one side to the other).
  static constexpr int kMaxEdges = 2;
  using Edges = std::array<PadEdge, kMaxEdges>;

  explicit GamepadInput(Log& log) : log_(log) {}
  ~GamepadInput();
  GamepadInput(const GamepadInput&) = delete;
  GamepadInput& operator=(const GamepadInput&) = delete;

  /// Starts SDL's game-controller layer and opens the pads already present. False (logged) when
  /// the layer is not available; the client plays on without pads then.
  bool open();
  /// Handles one controller event: opens and closes pads, and writes the edges it makes into
  /// `edges`; returns how many. `removed` turns true when a pad went away.
  int handle(const SDL_Event& e, Edges& edges, bool& removed);
  /// The left stick for walking (x right, y forward, length at most 1) and the right stick for
  /// looking (x right, y up, -1 to 1, squared for fine aim near the centre), both after the dead
  /// zone; of the pad pushed furthest when there are several.
  void sticks(float deadZone, Vec2& move, Vec2& look) const;
  /// Pads open now.
  int count() const { return static_cast<int>(pads_.size()); }

 private:
  enum Push : uint8_t { kLeftTrigger, kRightTrigger, kUp, kDown, kLeft, kRight, kLook, kPushes };
  struct Pad {
    _SDL_GameController* controller = nullptr;
    int32_t id = -1;  ///< SDL's instance id, which events name
    std::array<bool, kPushes> pushed{};
  };
  void add(int deviceIndex);
  Pad* find(int32_t id);

  Log& log_;
  bool started_ = false;
  std::vector<Pad> pads_;
};

}  // namespace sl
