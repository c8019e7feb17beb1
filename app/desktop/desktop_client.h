#pragma once
/// The desktop client: a window that draws the running scene from its camera with the interface
/// on top, plays its sounds and turns keyboard and mouse into the world's input. One frame:
/// events, the world's step, pointer and sound, drawing, presenting.

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "desktop/ad_overlay.h"
#include "desktop/client_config.h"
#include "desktop/client_options.h"
#include "desktop/client_settings.h"
#include "desktop/frame_stats.h"
#include "desktop/input_bindings.h"
#include "desktop/screen_note.h"
#include "desktop/screenshot.h"
#include "desktop/ui_focus.h"
#include "desktop/ui_layout.h"
#include "engine/handle.h"
#include "engine/ui.h"

union SDL_Event;
struct ImFont;

namespace sl {

class Application;
class AdOverlay;
class AudioPlayer;
class ControlsPanel;
class GamepadInput;
class GlWindow;
class SceneRenderer;
class SettingsWindow;
class TouchInput;
class UiPainter;

class DesktopClient {
 public:
  /// `program` is argv[0], used in the hints of error messages.
  DesktopClient(Application& app, ClientOptions options, std::string program = "strikeline");
  ~DesktopClient();
  DesktopClient(const DesktopClient&) = delete;
  DesktopClient& operator=(const DesktopClient&) = delete;

  /// Opens the window, the renderer, the interface and sound. False with `error` set to a
  /// message for the user (what is missing, how to run instead).
  bool open(std::string& error);
  /// Loads the scene the options name (build position 0 by default). False with `error`.
  bool boot(std::string& error);
  /// The window's size in the coordinates the interface is laid out in (0 x 0 before open).
  void interfaceSize(int& width, int& height) const;
  /// Runs one frame; false once the window was closed or the frame count reached.
  bool frame();
  /// Frames until the window closes or --frames is reached, then the screenshot and the timing
  /// line; the process exit code.
  int run();
  /// Runs before each frame of run() (the live console reads its commands there); returning
  /// false ends the run.
  void setBetweenFrames(std::function<bool()> f) { betweenFrames_ = std::move(f); }
  /// Ends the run after the frame that is running, as closing the window does.
  void requestClose() { running_ = false; }
  /// The ad placeholders over the frame.
  const AdOverlay& adOverlay() const { return *ads_; }
  /// The window's own clock: real seconds of the frames run, going on while the game is held.
  double clientTime() const { return clientTime_; }
  /// True while a full-screen ad stops the game (the world was not stepped in the last frame).
  bool heldByAd() const { return heldByAd_; }

  /// A flag a signal handler raises to end the run (SIGTERM and the like). The frame looks at it
  /// before and after its longer parts.
  void setStopFlag(const volatile std::sig_atomic_t* flag) { stop_ = flag; }
  /// True once the stop flag is raised. The first call that sees it commits the store before
  /// anything else (tearing the window down can take seconds, and whoever sent the signal may
  /// not wait that long) and logs it.
  bool stopSignalled();

  /// Steps the world by exactly `dt` seconds each frame instead of the real frame time, so
  /// scripted runs and tests see the same frames every time.
  void setFixedStep(double dt) { fixedStep_ = dt; }
  /// The last frame drawn, read back from the framebuffer (before its swap).
  const Picture& lastPicture() const { return picture_; }
  /// Reads every frame back into lastPicture() (tests, --screenshot).
  void setCaptureFrames(bool on) { captureFrames_ = on; }
  const UiLayout& layout() const { return layout_; }
  /// The button the keyboard focus is on, null when none.
  Button* focused() const { return focus_.focused(); }
  const SceneRenderer& renderer() const { return *renderer_; }
  const AudioPlayer& audio() const { return *audio_; }
  const ClientSettings& settings() const { return settings_; }
  const FrameStats& stats() const { return stats_; }
  int64_t framesRun() const { return frames_; }
  /// The note over the frame (where the last F12 picture went); its text is empty when none shows.
  const ScreenNote& note() const { return note_; }
  /// True while the client holds the pointer for mouse look (the game's lock or a click).
  bool mouseLook() const { return relative_; }
  /// True when fingers play (--touch, or a touch screen): the thumb controls are drawn in play
  /// and the pointer is never held for mouse look.
  bool touchMode() const { return touchMode_; }
  /// The fingers and the thumb controls' layout.
  const TouchInput& touch() const { return *touch_; }
  /// True when the thumb controls are live: touch mode, a played scene, its view open.
  bool touchPlay() const;
  /// Presses the scene's pause control: the first active, interactable button bound to one of
  /// the configured pause operations. False when the scene has none.
  bool pressPauseControl();
  /// The settings window's controls section, which rebinds inputs.
  ControlsPanel& controls() { return *controls_; }
  /// The binding table in use: bindings.json with the player's overrides over it.
  const InputBindings& bindings() const { return bindings_; }
  /// Game controllers open now.
  int gamepads() const;

 private:
  // Game controllers and rebinding (desktop_client_pad.cpp).
  /// While a slot of the controls section listens, its input goes there; true when taken.
  bool listenEvent(const SDL_Event& e);
  /// A game-controller event; false for other events.
  bool padEvent(const SDL_Event& e);
  /// A pad input went down or up: to the interface's focus, or to the game through the table.
  void padEdge(int button, bool down);
  /// The sticks' walk and look for this frame of `dt` seconds.
  void padSticks(double dt);
  /// True when some of the middle of the window shows the scene rather than the interface.
  bool viewOpen() const;
  /// Opens or closes the settings window (its key, the pad's Back).
  void toggleSettings();

  // Fingers (desktop_client_touch.cpp).
  /// A finger went down, moved or lifted.
  void fingerEvent(const SDL_Event& e);
  /// True when SDL reports a touch screen (not only trackpads): touch mode's default.
  static bool touchScreenPresent();
  /// True when play has the player's attention rather than the interface: the pointer held for
  /// mouse look, or the thumb controls live. Keys and pad buttons then play, not move a focus.
  bool playing() const { return relative_ || touchPlay(); }

  void handle(const SDL_Event& e);
  /// A key for the interface's keyboard focus while the pointer is free; true when the interface
  /// took it, so the game does not see it.
  bool menuKey(int32_t keycode, bool down, bool repeat, bool shift);
  void pointerButton(int button, bool down, float x, float y);
  void applySettings(bool windowToo);
  void applyPointer();
  void draw(int width, int height);
  void setCapture(bool on);
  void focusLost();
  void letGo();

  Application& app_;
  ClientOptions options_;
  std::string program_;
  ClientConfig config_;
  ClientSettings settings_;
  InputBindings bindings_;
  UiLayout layout_;
  FrameStats stats_;
  Picture picture_;

  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<SceneRenderer> renderer_;
  std::unique_ptr<AudioPlayer> audio_;
  std::unique_ptr<SettingsWindow> settingsWindow_;
  std::unique_ptr<UiPainter> painter_;
  std::unique_ptr<AdOverlay> ads_;
  bool imgui_ = false;
  ImFont* labelFont_ = nullptr;

  bool running_ = true;
  const volatile std::sig_atomic_t* stop_ = nullptr;
  bool stopSeen_ = false;
  bool captureFrames_ = false;
  bool screenshotKey_ = false;  ///< F12 asked for a picture of this frame
  ScreenNote note_;
  double fixedStep_ = 0;
  uint64_t lastCounter_ = 0;
  double clientTime_ = 0;
  bool heldByAd_ = false;
  std::function<bool()> betweenFrames_;
  int64_t frames_ = 0;
  // Pointer: the game's lock, or the client's own capture after a click on the 3D view.
  bool captured_ = false;
  bool relative_ = false;
  bool cursorShown_ = true;
  bool lastGameLocked_ = false, lastGameVisible_ = true;
  bool suspended_ = false;  ///< Escape or a lost focus let go of the pointer until a click
  uint64_t loads_ = 0;      ///< scene loads seen, to notice a new scene
  Ref<Button> held_;        ///< the button under the mouse when it went down
  Ref<Button> hovered_;
  UiFocus focus_;
  uint8_t menuKeys_ = 0;  ///< the interface's keys held down, one bit each
  float mouseX_ = -1, mouseY_ = -1;
  std::unique_ptr<ControlsPanel> controls_;
  std::unique_ptr<GamepadInput> pad_;
  uint32_t padTaken_ = 0;  ///< pad inputs the interface took, one bit each
  std::unique_ptr<TouchInput> touch_;
  bool touchMode_ = false;
};

}  // namespace sl
