#pragma once
/// Placeholders for the simulated ad service: banners at their positions and sizes, full-screen
/// interstitials and videos with a close control after a few seconds, and the video's skip.

#include <memory>

struct ImDrawList;
struct ImFont;

namespace sl {

class World;
struct ClientConfig;

class AdOverlay {
 public:
  AdOverlay(World& world, const ClientConfig& config);
  ~AdOverlay();
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  /// Draws what the ad service shows now on a `width` x `height` window.
  void paint(ImDrawList& list, ImFont* font, int width, int height, double realTime);
  /// A click at (x, y) in pixels: true when an ad placeholder took it.
  bool click(float x, float y);
  /// True while a full-screen ad covers the game, which then gets no input.
  bool covering() const;

 private:
  struct State;
  World& world_;
  const ClientConfig& config_;
  std::unique_ptr<State> state_;
};

}  // namespace sl
