#pragma once
/// The SDL window with its OpenGL 3.3 core context. Opening says plainly what is missing when
/// there is no display or no OpenGL 3.3, and how to run instead.

#include <string>

struct SDL_Window;

namespace sl {

struct WindowRequest {
  int width = 1280, height = 720;
  bool fullscreen = false;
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
  /// The renderer OpenGL reports, e.g. "llvmpipe (LLVM 15.0.6, 256 bits)".
  const std::string& renderer() const { return renderer_; }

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
  std::string driver_, renderer_;
};

}  // namespace sl
