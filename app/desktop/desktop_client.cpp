#include "desktop/desktop_client.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include <SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <epoxy/gl.h>
#include <imgui.h>

#include "common/application.h"
#include "common/pause_control.h"
#include "desktop/ad_overlay.h"
#include "desktop/audio_player.h"
#include "desktop/binding_overrides.h"
#include "desktop/controls_panel.h"
#include "desktop/font_file.h"
#include "desktop/gamepad_input.h"
#include "desktop/gl_window.h"
#include "desktop/scene_renderer.h"
#include "desktop/settings_window.h"
#include "desktop/touch_input.h"
#include "desktop/touch_overlay.h"
#include "desktop/ui_painter.h"
#include "engine/object.h"
#include "engine/world.h"

namespace sl {

namespace {
// Frames longer than this (a stall, a debugger) step the game by this much only.
constexpr double kMaxFrameSeconds = 0.1;
// The label font is rasterised large and scaled down, so big labels stay sharp.
constexpr float kLabelFontPixels = 64;
// Frames at the start of a timed run that warm caches and are left out of the figures.
constexpr int64_t kWarmupFrames = 10;
// How long the note saying where a screenshot went stays on screen.
constexpr double kNoteSeconds = 4;
// How long the note saying that another copy holds the save stays on screen.
constexpr double kHeldElsewhereNoteSeconds = 12;

}  // namespace

DesktopClient::DesktopClient(Application& app, ClientOptions options, std::string program)
    : app_(app), options_(std::move(options)), program_(std::move(program)) {
  const auto& content = app_.world().contentDir();
  config_.load(content / "settings" / "desktop.json", app_.log());
  bindings_.loadFile(content / "settings" / "bindings.json", app_.log());
  settings_.load(app_.prefs());
  // Flags choose for this run only; the saved settings stay as the player left them.
  if (options_.fullscreen) settings_.fullscreen = *options_.fullscreen;
  if (options_.width) settings_.width = *options_.width;
  if (options_.height) settings_.height = *options_.height;
  renderer_ = std::make_unique<SceneRenderer>(app_.log());
  audio_ = std::make_unique<AudioPlayer>(app_.log(), content / "audio");
  settingsWindow_ = std::make_unique<SettingsWindow>();
  loadBindingOverrides(app_.prefs(), bindings_);
  controls_ = std::make_unique<ControlsPanel>(bindings_, app_.prefs());
  settingsWindow_->setControls(controls_.get());
  pad_ = std::make_unique<GamepadInput>(app_.log());
  ads_ = std::make_unique<AdOverlay>(app_.world(), config_);
  TouchLayout touchLayout;
  touchLayout.loadFile(content / "settings" / "touch.json", app_.log());
  touch_ = std::make_unique<TouchInput>(std::move(touchLayout));
}

DesktopClient::~DesktopClient() {
  ads_.reset();
  audio_.reset();
  if (imgui_) {
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
  }
  renderer_.reset();  // its GL objects go while the context still exists
  window_.reset();
}

bool DesktopClient::open(std::string& error) {
  window_ = std::make_unique<GlWindow>();
  WindowRequest r;
  r.width = settings_.width;
  r.height = settings_.height;
  r.fullscreen = settings_.fullscreen;
  r.gles = options_.gles;
  r.program = program_;
  if (!window_->open(r, error)) return false;
  // Which API, and what the driver says of itself, before anything can fail on it.
  app_.log().write("desktop: " + window_->driver() + " window, API " + glApiName(window_->api()) +
                   ", GL_VERSION \"" + window_->version() + "\", GL_RENDERER \"" +
                   window_->renderer() + "\"");
  if (!renderer_->init(window_->api())) {
    error = "the OpenGL driver (" + window_->renderer() +
            ") could not build the client's shaders; the log has the details. Try "
            "LIBGL_ALWAYS_SOFTWARE=1 for Mesa's software renderer, or --headless.";
    return false;
  }

  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // window placement is not worth a file in the working directory
  io.Fonts->AddFontDefault();
  // Read and checked here: the interface library asserts on bytes that are not a font.
  std::string fontBytes, fontError = "no font named";
  if (!config_.font.empty() && readFontFile(config_.font, fontBytes, fontError)) {
    // The atlas keeps the bytes and frees them with its own allocator.
    void* data = IM_ALLOC(fontBytes.size());
    std::memcpy(data, fontBytes.data(), fontBytes.size());
    // Latin-1, the common punctuation (dashes, quotes, the ellipsis) of the client's notes and
    // the star the mission clear panel shows; engine/src/label_font_advances.cpp measures the
    // Latin-1 glyphs and the star for the headless layout check.
    static const ImWchar kLabelGlyphs[] = {0x0020, 0x00FF, 0x2010, 0x2027, 0x2605, 0x2605, 0};
    labelFont_ = io.Fonts->AddFontFromMemoryTTF(data, static_cast<int>(fontBytes.size()),
                                                kLabelFontPixels, nullptr, kLabelGlyphs);
  }
  if (!labelFont_) {
    app_.log().warn("desktop: cannot use the label font \"" + config_.font + "\" (" + fontError +
                    "); labels use the built-in font");
    labelFont_ = io.Fonts->Fonts[0];
  }
  ImGui_ImplSDL2_InitForOpenGL(window_->sdl(), window_->context());
  // The prebuilt back end loads desktop GL entry points by name; under an ES context they
  // dispatch to it, and the few desktop-only calls it makes (polygon mode, primitive restart)
  // are refused by the driver without effect.
  if (!ImGui_ImplOpenGL3_Init(glImguiShaderVersion(window_->api()))) {
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    error = "the interface cannot reach the OpenGL driver (" + window_->renderer() + ")";
    return false;
  }
  imgui_ = true;
  painter_ = std::make_unique<UiPainter>(labelFont_);

  audio_->open();
  pad_->open();
  applySettings(false);
  touchMode_ = options_.touch.value_or(touchScreenPresent());
  if (touchMode_)
    app_.log().write(options_.touch ? "desktop: touch controls on (--touch)"
                                    : "desktop: touch controls on (a touch screen is present)");
  // The store's log line goes to a terminal the player may not see; the window says it too.
  if (app_.prefs().heldElsewhere()) {
    note_.show(
        "Another copy of Strikeline is running on this save: progress made in this "
        "window is not saved",
        app_.world().time().realTime + kHeldElsewhereNoteSeconds);
  }
  return true;
}

bool DesktopClient::boot(std::string& error) {
  World& w = app_.world();
  if (!w.loadBuildList()) {
    error = "cannot use the build list in " + (w.contentDir() / "build.json").string() +
            "; the log says why";
    return false;
  }
  const auto& scenes = w.buildList();
  std::vector<std::string> names;
  for (const auto& s : scenes) names.push_back(s.name);
  const int index = startSceneIndex(options_.scene, names, error);
  if (index < 0) return false;
  if (!w.loadScene(index)) {
    error = "scene " + std::to_string(index) + " (" + scenes[static_cast<std::size_t>(index)].name +
            ") could not be built; the log says why";
    return false;
  }
  return true;
}

void DesktopClient::applySettings(bool windowToo) {
  audio_->setLevels({settings_.masterVolume, settings_.musicVolume, settings_.effectsVolume,
                     settings_.musicOn, settings_.soundsOn});
  if (windowToo) {
    window_->setFullscreen(settings_.fullscreen);
    int w = 0, h = 0;
    window_->windowSize(w, h);
    if (!settings_.fullscreen && (w != settings_.width || h != settings_.height))
      window_->setSize(settings_.width, settings_.height);
  }
  // Scripted and timed runs go as fast as they can.
  window_->setVsync(settings_.frameCap == 0 && fixedStep_ == 0 && !options_.timing);
}

void DesktopClient::letGo() {
  captured_ = false;
  suspended_ = true;
  held_ = nullptr;
  bindings_.releaseAll(app_.world().input());
  touch_->forget();
  applyPointer();
}

void DesktopClient::focusLost() {
  // A lost focus is the desktop's way into the background: the same pause, and the store
  // committed, as a phone's background event.
  letGo();
  app_.lifecycle().enterBackground(config_.pauseOps);
}

bool DesktopClient::pressPauseControl() {
  return sl::pressPauseControl(app_.world(), config_.pauseOps) != nullptr;
}

void DesktopClient::applyPointer() {
  const Pointer& p = app_.pointer();
  // When the game changes the pointer it decides again; the client's own hold ends.
  if (p.locked() != lastGameLocked_ || p.visible() != lastGameVisible_) {
    lastGameLocked_ = p.locked();
    lastGameVisible_ = p.visible();
    captured_ = false;
    suspended_ = false;
  }
  // A panel over the middle of the view (fail, clear, death, pause) is for the pointer: it is
  // free while the panel is up, and mouse look comes back when the panel goes.
  const bool panel = !viewOpen();
  // Fingers look by dragging: touch mode never holds the pointer.
  const bool rel = !touchMode_ && (p.locked() || captured_) && !suspended_ && !panel &&
                   !settingsWindow_->visible() && !ads_->covering();
  if (rel != relative_) {
    SDL_SetRelativeMouseMode(rel ? SDL_TRUE : SDL_FALSE);
    relative_ = rel;
  }
  const bool showCursor = !rel && (p.visible() || suspended_ || panel ||
                                   settingsWindow_->visible() || ads_->covering());
  if (showCursor != cursorShown_) {
    SDL_ShowCursor(showCursor ? SDL_ENABLE : SDL_DISABLE);
    cursorShown_ = showCursor;
  }
}

void DesktopClient::pointerButton(int button, bool down, float x, float y) {
  InputState& in = app_.world().input();
  if (ads_->covering()) {
    if (down && button == SDL_BUTTON_LEFT) ads_->click(x, y);
    return;
  }
  if (relative_) {
    bindings_.mouseButton(button, down, in);
    return;
  }
  // A free pointer belongs to the interface; the ads' banners take clicks first.
  if (button != SDL_BUTTON_LEFT) return;
  if (down) {
    if (ads_->click(x, y)) return;
    Button* b = layout_.buttonAt(x, y);
    held_ = b;
    if (!b && !layout_.covers(x, y) && !settingsWindow_->visible()) {
      suspended_ = false;
      if (config_.captureOnClick) captured_ = true;
      applyPointer();
    }
  } else {
    Button* b = layout_.buttonAt(x, y);
    if (b && b == held_.get() && b->clickable()) b->click();
    held_ = nullptr;
  }
}

bool DesktopClient::menuKey(int32_t keycode, bool down, bool repeat, bool shift) {
  // Tab and the arrows move the focus, the others click it; a key's place here is its bit in
  // menuKeys_.
  struct MenuKey {
    int32_t code;
    bool navigation;
    FocusMove move;
  };
  static constexpr MenuKey kKeys[] = {
      {SDLK_TAB, true, FocusMove::Next},       {SDLK_LEFT, true, FocusMove::Left},
      {SDLK_RIGHT, true, FocusMove::Right},    {SDLK_UP, true, FocusMove::Up},
      {SDLK_DOWN, true, FocusMove::Down},      {SDLK_RETURN, false, FocusMove::Next},
      {SDLK_KP_ENTER, false, FocusMove::Next}, {SDLK_SPACE, false, FocusMove::Next}};
  int bit = 0;
  while (bit < static_cast<int>(std::size(kKeys)) && kKeys[bit].code != keycode) ++bit;
  if (bit == static_cast<int>(std::size(kKeys))) return false;
  const bool navigation = kKeys[bit].navigation;
  const FocusMove move = keycode == SDLK_TAB && shift ? FocusMove::Previous : kKeys[bit].move;
  const uint8_t mask = static_cast<uint8_t>(1u << bit);
  if (!down) {
    // The release of a key the interface took is the interface's too.
    const bool taken = menuKeys_ & mask;
    menuKeys_ &= static_cast<uint8_t>(~mask);
    return taken;
  }
  const bool free = !playing() && !settingsWindow_->visible() && !ads_->covering();
  if (repeat) {
    // A held arrow or Tab keeps moving; a held Enter clicks once.
    if (!(menuKeys_ & mask)) return false;
    if (navigation && free) focus_.move(layout_, move);
    return true;
  }
  if (!free) return false;
  bool taken = false;
  if (navigation) {
    taken = focus_.move(layout_, move);
  } else if (focus_.focused()) {
    focus_.activate();
    taken = true;
  }
  if (taken) menuKeys_ |= mask;
  return taken;
}

void DesktopClient::toggleSettings() {
  const bool windowOpen = settingsWindow_->visible();
  settingsWindow_->setVisible(!windowOpen);
  if (!windowOpen) {
    // The settings window stops the game as Escape does; closing it leaves the pause panel up,
    // to be resumed from there.
    letGo();
    pressPauseControl();
  } else {
    app_.commit();
  }
  applyPointer();
}

void DesktopClient::handle(const SDL_Event& e) {
  if (listenEvent(e) || padEvent(e)) return;
  ImGui_ImplSDL2_ProcessEvent(&e);
  const ImGuiIO& io = ImGui::GetIO();
  const bool windowOpen = settingsWindow_->visible();
  InputState& in = app_.world().input();
  switch (e.type) {
    case SDL_QUIT:
      running_ = false;
      break;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
        focusLost();
      else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
        app_.lifecycle().enterForeground();
      else if (e.window.event == SDL_WINDOWEVENT_CLOSE)
        running_ = false;
      break;
    // A phone's operating system may end a background app without another word, so going
    // there pauses and commits; coming back resumes nothing (the player presses resume).
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      focusLost();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      app_.lifecycle().enterForeground();
      break;
    case SDL_APP_LOWMEMORY:
      app_.lifecycle().commit();
      break;
    case SDL_APP_TERMINATING:
      app_.lifecycle().commit();
      running_ = false;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (menuKey(e.key.keysym.sym, e.type == SDL_KEYDOWN, e.key.repeat != 0,
                  (e.key.keysym.mod & KMOD_SHIFT) != 0))
        break;
      if (e.key.repeat) break;
      const bool down = e.type == SDL_KEYDOWN;
      // Typing into the settings window is not play; the key that closes it still works.
      InputState scratch;
      const bool toGame = !(windowOpen && io.WantCaptureKeyboard) && !ads_->covering();
      // Only the key that makes the press presses the pause control, not every later key of
      // the same frame.
      const bool pauseBefore = in.pressed(Action::Pause);
      const ClientCommand cmd = bindings_.key(e.key.keysym.sym, down, toGame ? in : scratch);
      if (cmd == ClientCommand::Settings) {
        toggleSettings();
      } else if (cmd == ClientCommand::Screenshot) {
        screenshotKey_ = true;
      }
      if (toGame && down && !pauseBefore && in.pressed(Action::Pause)) {
        letGo();
        pressPauseControl();
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP:
      fingerEvent(e);
      break;
    case SDL_MOUSEMOTION:
      // In touch mode the fingers' own events play; SDL's mouse copies of them only reach the
      // settings window (above).
      if (touchMode_ && e.motion.which == SDL_TOUCH_MOUSEID) break;
      // The mouse moving takes over from the keys.
      if (!relative_ &&
          (static_cast<float>(e.motion.x) != mouseX_ || static_cast<float>(e.motion.y) != mouseY_))
        focus_.clear();
      mouseX_ = static_cast<float>(e.motion.x);
      mouseY_ = static_cast<float>(e.motion.y);
      if (relative_) {
        const float dpp = settings_.degreesPerPixel();
        in.look.x += static_cast<float>(e.motion.xrel) * dpp;
        in.look.y += static_cast<float>(-e.motion.yrel) * dpp * (settings_.invertY ? -1.0f : 1.0f);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if ((windowOpen && io.WantCaptureMouse) ||
          (touchMode_ && e.button.which == SDL_TOUCH_MOUSEID))
        break;
      mouseX_ = static_cast<float>(e.button.x);
      mouseY_ = static_cast<float>(e.button.y);
      pointerButton(e.button.button, e.type == SDL_MOUSEBUTTONDOWN, mouseX_, mouseY_);
      break;
    case SDL_MOUSEWHEEL: {
      if ((windowOpen && io.WantCaptureMouse) || ads_->covering() ||
          (touchMode_ && e.wheel.which == SDL_TOUCH_MOUSEID))
        break;
      float steps = static_cast<float>(e.wheel.y);
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) steps = -steps;
      bindings_.wheel(steps, in);
      break;
    }
    default:
      break;
  }
}

void DesktopClient::interfaceSize(int& width, int& height) const {
  width = height = 0;
  if (window_) window_->windowSize(width, height);
}

void DesktopClient::draw(int width, int height) {
  World& w = app_.world();
  ViewSettings view;
  view.fieldOfView = static_cast<float>(settings_.fieldOfView);
  view.fogDensity = config_.fogDensity;
  view.shadowMapSize = config_.shadowMapSize;
  const Camera* cam = SceneRenderer::pickCamera(w);
  renderer_->render(w, cam, width, height, view);

  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  // The interface is laid out in window coordinates, the ones mouse events use.
  int ww = 0, wh = 0;
  window_->windowSize(ww, wh);
  // World canvases are placed with the scene's own camera, in the same window coordinates.
  CameraView camView;
  const bool hasView = SceneRenderer::cameraView(cam, ww, wh, view, camView);
  layout_.build(w, ww, wh, hasView ? &camView : nullptr);
  const bool thumbs = touchPlay();
  hovered_ = relative_ ? nullptr : layout_.buttonAt(mouseX_, mouseY_);
  if (relative_ || thumbs)
    focus_.clear();
  else
    focus_.refresh(layout_);
  painter_->paint(layout_, *ImGui::GetBackgroundDrawList(), hovered_.get(),
                  held_.get() ? held_.get() : touch_->pressedButton(), focus_.focused());
  if (thumbs)
    paintTouchOverlay(*ImGui::GetBackgroundDrawList(), labelFont_, *touch_, static_cast<float>(ww),
                      static_cast<float>(wh));
  ads_->paint(*ImGui::GetForegroundDrawList(), labelFont_, layout_, ww, wh, clientTime_);
  bool closed = false;
  const ClientSettings before = settings_;
  if (settingsWindow_->draw(settings_, closed)) {
    settings_.save(app_.prefs());
    applySettings(before.fullscreen != settings_.fullscreen || before.width != settings_.width ||
                  before.height != settings_.height);
  }
  if (closed) {
    app_.commit();
    applyPointer();
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool DesktopClient::stopSignalled() {
  if (stop_ == nullptr || *stop_ == 0) return false;
  if (!stopSeen_) {
    stopSeen_ = true;
    const int sig = *stop_;
    const bool committed = app_.commit();
    app_.log().write(std::string("desktop: SIG") + sigabbrev_np(sig) +
                     (committed ? ": the store is committed; closing"
                                : ": the store could not commit (see above); closing"));
  }
  return true;
}

bool DesktopClient::frame() {
  if (stopSignalled()) return false;
  const uint64_t start = SDL_GetPerformanceCounter();
  const double freq = static_cast<double>(SDL_GetPerformanceFrequency());
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e);
  if (!running_) return false;

  World& w = app_.world();
  double dt = fixedStep_;
  if (dt <= 0) {
    dt = lastCounter_ ? static_cast<double>(start - lastCounter_) / freq : 1.0 / 60.0;
    dt = std::clamp(dt, 0.0, kMaxFrameSeconds);
  }
  lastCounter_ = start;
  clientTime_ += dt;
  // A full-screen ad stops the game as a phone's operating system stops an app that another
  // screen covers: the world does not step and hears nothing of the keys, and it goes on from
  // the same state when the ad has gone.
  const bool held = ads_->holdsGame();
  if (held && !heldByAd_) {
    bindings_.releaseAll(w.input());
    touch_->forget();
    held_ = nullptr;
  }
  heldByAd_ = held;
  if (held) {
    w.input().move = {};
    ads_->heldFrame(dt);
  } else {
    if (settingsWindow_->visible() || ads_->covering())
      w.input().move = {};
    else
      bindings_.applyMove(w.input());
    if (touchMode_ && !settingsWindow_->visible() && !ads_->covering())
      touch_->applyMove(w.input());
    padSticks(dt);
    w.step(dt);
  }
  if (w.loadsCompleted() != loads_) {
    // A new scene: its sounds load now rather than on first play, and nothing stays held.
    loads_ = w.loadsCompleted();
    held_ = nullptr;
    // The last drawn layout points at the old scene's components until the next draw.
    layout_.clear();
    touch_->sceneLoaded(w, bindings_, w.input());
    audio_->preload(w);
    ads_->sceneLoaded();
  }
  applyPointer();
  audio_->update(w);
  // Drawing is most of a frame on a software renderer: a signal that came during the step
  // commits now rather than a drawing later.
  if (stopSignalled()) return false;

  int dw = 0, dh = 0;
  window_->drawableSize(dw, dh);
  draw(dw, dh);
  if (stopSignalled()) return false;
  const bool last = options_.frames > 0 && frames_ + 1 >= options_.frames;
  const bool wantShot = !options_.screenshot.empty() && (last || options_.frames == 0);
  if (captureFrames_ || screenshotKey_ || wantShot) picture_ = readFramebuffer(dw, dh);
  if (screenshotKey_) {
    // The player's pictures folder, named by the wall clock so that a later picture sorts later.
    screenshotKey_ = false;
    const std::filesystem::path folder = screenshotFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path file = screenshotFile(folder, std::time(nullptr));
    std::string error;
    std::string note;
    if (writePng(picture_, file, error)) {
      app_.log().write("desktop: screenshot " + file.string());
      note = "Screenshot saved to " + file.string();
    } else {
      app_.log().error("desktop: screenshot not saved: " + error);
      note = "Screenshot not saved: " + error;
    }
    note_.show(std::move(note), w.time().realTime + kNoteSeconds);
  }
  if (!note_.text(w.time().realTime).empty()) {
    int ww = 0, wh = 0;
    window_->windowSize(ww, wh);
    note_.paint(labelFont_, ww, wh, dw, dh, w.time().realTime);
  }
  window_->swap();
  window_->show();
  if (options_.timing) {
    glFinish();
    if (frames_ >= kWarmupFrames)
      stats_.add(static_cast<double>(SDL_GetPerformanceCounter() - start) * 1000.0 / freq);
  }
  if (settings_.frameCap > 0 && fixedStep_ <= 0) {
    const double budget = 1.0 / settings_.frameCap;
    const double spent = static_cast<double>(SDL_GetPerformanceCounter() - start) / freq;
    if (spent < budget) SDL_Delay(static_cast<Uint32>((budget - spent) * 1000.0));
  }
  ++frames_;
  return !(options_.frames > 0 && frames_ >= options_.frames);
}

int DesktopClient::run() {
  while ((!betweenFrames_ || betweenFrames_()) && frame()) {
  }
  int code = 0;
  if (!options_.screenshot.empty()) {
    std::string error;
    if (writePng(picture_, options_.screenshot, error)) {
      app_.log().write("desktop: wrote " + options_.screenshot.string());
    } else {
      std::fprintf(stderr, "strikeline: %s\n", error.c_str());
      code = 1;
    }
  }
  if (options_.timing) {
    int dw = 0, dh = 0;
    window_->drawableSize(dw, dh);
    std::printf(
        "frame time over %zu frames at %dx%d on %s (%s): median %.2f ms, 95th percentile %.2f "
        "ms\n",
        stats_.count(), dw, dh, window_->renderer().c_str(), glApiName(window_->api()),
        stats_.median(), stats_.percentile(0.95));
    std::fflush(stdout);
  }
  return code;
}

}  // namespace sl
