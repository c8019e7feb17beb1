#pragma once
/// The SDL window with its OpenGL context: 3.3 core, or ES 3.0 when asked. Opening says plainly
/// what is missing when there is no display or no such context, and how to run instead; it never
/// settles for the other API.

#include <string>

#include "desktop/gl_api.h"

struct SDL_Window;

namespace sl {

struct WindowRequest {
  int width = 1280, height = 720;
  bool fullscreen = false;
  /// An OpenGL ES 3.0 context instead of desktop OpenGL 3.3 core.
  bool gles = false;
  std::string title = "Strikeline";
  /// The program's name as the user typed it, for the hints in error messages.
  std::string program = "strikeline";
};

class GlWindow {
 public:
  GlWindow() = default;
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  /// Opens the window hidden (it shows with its first frame). False with `error` set to a
  /// message for the user: what is missing and how to run instead.
  bool open(const WindowRequest& r, std::string& error);
  bool isOpen() const { return window_ != nullptr; }

  SDL_Window* sdl() const { return window_; }
  void* context() const { return context_; }
  /// The video driver SDL chose ("x11", "wayland", "offscreen").
  const std::string& driver() const { return driver_; }
  /// The API of the context, as asked for and checked.
  GlApi api() const { return api_; }
  /// The renderer OpenGL reports (GL_RENDERER), e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  const std::string& renderer() const { return renderer_; }
  /// The driver's version string (GL_VERSION), e.g. "OpenGL ES 3.2 Mesa 22.3.6".
  const std::string& version() const { return version_; }

  /// Size of the drawable in pixels.
  void drawableSize(int& w, int& h) const;
  /// Size in window coordinates (mouse positions use these).
  void windowSize(int& w, int& h) const;
  void setFullscreen(bool on);
  void setSize(int w, int h);
  /// Waits for vertical sync when `on`; ignored where the driver cannot (a virtual display).
  void setVsync(bool on);
  /// Shows the window once (after the first frame was drawn).
  void show();
  void swap();

 private:
  void close();
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool videoInit_ = false;
  bool shown_ = false;
  GlApi api_ = GlApi::Core33;
  std::string driver_, renderer_, version_;
};

}  // namespace sl
