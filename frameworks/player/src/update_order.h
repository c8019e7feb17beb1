#pragma once
// Lifecycle order of the player framework's types, shared by their describe functions.

namespace sl::player_order {

// Update order: input is read first, then the view turns, the body moves, the player's own
// bookkeeping runs, and the weapons act on all of it. The game's types keep order 0.
inline constexpr int kControls = -200;
inline constexpr int kCamera = -150;
inline constexpr int kMotor = -100;
inline constexpr int kPlayer = -50;
inline constexpr int kWeapon = -10;

}  // namespace sl::player_order
