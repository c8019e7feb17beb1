/*
 * Opens an SDL window with an OpenGL or OpenGL ES context and passes later size, fullscreen, vsync
 * and swap requests on to SDL. open() goes from the video subsystem to the window, the context and
 * a check of what the driver really gave; a failure after the first step undoes the earlier ones
 * through close() and leaves a message that suggests other ways to run. The window is created
 * hidden and appears only with show(). The other calls use the window open() made, so it has to
 * succeed first.
 */
#include "desktop/gl_window.h"

#include <cstdlib>
#include <string_view>

#include <SDL.h>
#include <epoxy/gl.h>

namespace sl {

namespace {

std::string howToRun(const std::string& program) {
  return "  in a virtual display:  xvfb-run -s '-screen 0 1280x720x24' " + program +
         "\n"
         "  with no display:       SDL_VIDEODRIVER=offscreen " +
         program +
         " --frames 300 --screenshot shot.png\n"
         "  without graphics:      " +
         program + " --headless\n";
}

bool envIs(const char* name, std::string_view value) {
  const char* v = std::getenv(name);
  // An unset variable matches nothing, not even an empty value.
  return v && value == v;
}

}  // namespace

GlWindow::~GlWindow() {
  close();
}

// Goes in reverse order of creation, since the context belongs to the window and the window to the
// video subsystem. Clearing the fields makes a second call harmless, as when the destructor
// follows a failed open().
void GlWindow::close() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  context_ = nullptr;
  window_ = nullptr;
  videoInit_ = false;
}

bool GlWindow::open(const WindowRequest& r, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("no display to open a window on (SDL: ") + SDL_GetError() +
            "). Run it another way:\n" + howToRun(r.program);
    return false;
  }
  videoInit_ = true;
  driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // SDL falls back to drawing off screen when no display answers; a player would see nothing,
  // so that only counts when it was asked for.
  if ((driver_ == "offscreen" || driver_ == "dummy") && !envIs("SDL_VIDEODRIVER", driver_)) {
    error =
        "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY reaches a "
        "display server). Run it another way:\n" +
        howToRun(r.program);
    close();
    return false;
  }
  // ES has no forward-compatible flag: it never had the old calls to leave out.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, r.gles ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                      r.gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, r.gles ? 0 : SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  // These attributes must be set before the window is created, because SDL chooses its pixel
  // format then.
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags =
      SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (r.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(r.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             r.width, r.height, flags);
  const GlApi wanted = r.gles ? GlApi::Es30 : GlApi::Core33;
  const std::string name = glApiName(wanted);
  const std::string glHint =
      r.gles ? "With no GPU, Mesa's software renderer provides OpenGL ES 3: install "
               "libgl1-mesa-dri, libegl1 and libgles2 and run with LIBGL_ALWAYS_SOFTWARE=1; or "
               "leave out --gles to draw with desktop OpenGL. Or run it another way:\n" +
                   howToRun(r.program)
             : "With no GPU, Mesa's software renderer provides OpenGL 3.3: install "
               "libgl1-mesa-dri and run with LIBGL_ALWAYS_SOFTWARE=1. Or run it another way:\n" +
                   howToRun(r.program);
  if (!window_) {
    // SDL's error text is read before close(), whose own SDL calls could replace it.
    error = std::string("cannot open an OpenGL window (SDL: ") + SDL_GetError() + "). " + glHint;
    close();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = name + " is not available (SDL: " + SDL_GetError() + "). " + glHint;
    close();
    return false;
  }
  // The version queries below ask about the current context, so it must be made current first.
  SDL_GL_MakeCurrent(window_, context_);
  // The context must be the API asked for, at least at the version asked for: a driver that
  // hands out the other one would draw with shaders written for neither.
  const bool desktop = epoxy_is_desktop_gl();
  // The version comes as ten times the major number plus the minor: 33 for 3.3, 46 for 4.6.
  const int v = epoxy_gl_version();
  // The first test is true when the kinds differ: a desktop context with gles asked for compares
  // true with false. A newer version of the right kind passes.
  if (desktop != !r.gles || v < (r.gles ? 30 : 33)) {
    error = name + " is not available (the driver offers " + (desktop ? "OpenGL " : "OpenGL ES ") +
            std::to_string(v / 10) + "." + std::to_string(v % 10) + "). " + glHint;
    close();
    return false;
  }
  api_ = wanted;
  const auto* rs = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString may return null, which a std::string cannot be built from.
  renderer_ = rs ? rs : "";
  const auto* vs = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  version_ = vs ? vs : "";
  return true;
}

void GlWindow::drawableSize(int& w, int& h) const {
  // The size in pixels, which on a high-density display can exceed windowSize(): a 1280x720 window
  // at scale 2 draws 2560x1440. Viewports need this one, pointer positions the other.
  SDL_GL_GetDrawableSize(window_, &w, &h);
}
void GlWindow::windowSize(int& w, int& h) const {
  SDL_GetWindowSize(window_, &w, &h);
}

void GlWindow::setFullscreen(bool on) {
  // This fullscreen kind keeps the desktop's resolution instead of switching the display mode; 0
  // goes back to a window.
  SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void GlWindow::setSize(int w, int h) {
  SDL_SetWindowSize(window_, w, h);
  // Centring comes after the resize so that it works from the new size.
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void GlWindow::setVsync(bool on) {
  // The swap interval applies to the current context, so this only works once open() has made one
  // current.
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

void GlWindow::show() {
  // Repeated calls do nothing, so a caller need not track whether the window is visible.
  if (shown_) return;
  SDL_ShowWindow(window_);
  shown_ = true;
}

void GlWindow::swap() {
  SDL_GL_SwapWindow(window_);
}

}  // namespace sl
