#pragma once
/// Draws the thumb controls over the mission screen with Dear ImGui's draw lists: the overlay's
/// buttons the scene has no control for, lit while a finger holds one, and the movement pad's
/// ring with its knob under the finger.

struct ImDrawList;
struct ImFont;

namespace sl {

class TouchInput;

/// Draws `touch`'s overlay for a window of `width` x `height` pixels; `font` draws the labels.
void paintTouchOverlay(ImDrawList& list, ImFont* font, TouchInput& touch, float width,
                       float height);

}  // namespace sl
