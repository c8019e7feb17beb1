#pragma once
/// Placeholders for the simulated ad service: banners at their positions and sizes, full-screen
/// interstitials and videos with a close control after a few seconds, the video's skip and the
/// countdown to its reward, and under a video control that cannot bring a video up, why not.
/// While a full-screen ad is up the game is stopped, as a phone's operating system stops an app
/// that another screen covers: the client asks holdsGame() before it steps the world.

#include <memory>

struct ImDrawList;
struct ImFont;

namespace sl {

class World;
class UiLayout;
struct ClientConfig;

class AdOverlay {
 public:
  AdOverlay(World& world, const ClientConfig& config);
  ~AdOverlay();
  AdOverlay(const AdOverlay&) = delete;
  AdOverlay& operator=(const AdOverlay&) = delete;

  /// Draws what the ad service shows now on a `width` x `height` window laid out as `layout`.
  /// `clientTime` is the window's own clock in seconds, which runs on while the game is held.
  void paint(ImDrawList& list, ImFont* font, const UiLayout& layout, int width, int height,
             double clientTime);
  /// A scene load took effect: finds its video controls.
  void sceneLoaded();
  /// True while a full-screen ad stops the game: the world is not stepped and gets no input.
  bool holdsGame() const;
  /// A frame of `realDt` seconds in which the game is held: the ads' own time goes on.
  void heldFrame(double realDt);
  /// The line under a video control now, or null when it can bring a video up.
  const char* videoNote() const;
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
