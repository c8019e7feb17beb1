/*
 * Turns the current framebuffer into a top-down RGB picture, writes such a picture as a PNG, and
 * works out a folder and an unused name for it. The steps do not call one another: the caller
 * reads, picks a path and writes.
 */
#include "desktop/screenshot.h"

#include <cstdlib>
#include <system_error>

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "common/user_paths.h"

namespace sl {

Picture readFramebuffer(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  const auto w = static_cast<std::size_t>(width), h = static_cast<std::size_t>(height);
  // RGBA bytes are the one read format that both desktop OpenGL and ES always take.
  std::vector<uint8_t> raw(w * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, raw.data());
  // OpenGL's rows start at the bottom; pictures start at the top.
  p.rgb.resize(w * h * 3);
  for (std::size_t y = 0; y < h; ++y) {
    // With 720 rows, picture row 0 comes from OpenGL row 719; the copy drops alpha, leaving three
    // bytes per pixel.
    const uint8_t* from = &raw[(h - 1 - y) * w * 4];
    uint8_t* to = &p.rgb[y * w * 3];
    for (std::size_t x = 0; x < w; ++x) {
      to[x * 3] = from[x * 4];
      to[x * 3 + 1] = from[x * 4 + 1];
      to[x * 3 + 2] = from[x * 4 + 2];
    }
  }
  return p;
}

bool writePng(const Picture& p, const std::filesystem::path& file, std::string& error) {
  if (p.width <= 0 || p.height <= 0) {
    error = "there is no frame to write";
    return false;
  }
  // The last argument is the row stride in bytes, with no padding; a result of 0 means failure.
  if (!stbi_write_png(file.c_str(), p.width, p.height, 3, p.rgb.data(), p.width * 3)) {
    error = "cannot write " + file.string();
    return false;
  }
  return true;
}

std::filesystem::path screenshotFolder() {
  const char* xdg = std::getenv("XDG_PICTURES_DIR");
  // As with the other base folders, a relative value is ignored.
  if (xdg != nullptr && *xdg != '\0' && std::filesystem::path(xdg).is_absolute())
    return std::filesystem::path(xdg) / "strikeline";
  return homeFolder() / "Pictures" / "strikeline";
}

std::filesystem::path screenshotFile(const std::filesystem::path& folder, std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
  const std::string base = std::string("strikeline-") + stamp;
  std::filesystem::path file = folder / (base + ".png");
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link also counts as taken. If the look-up
  // itself fails, the name counts as free and the loop ends.
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(file, ec)); ++n)
    file = folder / (base + "-" + std::to_string(n) + ".png");
  return file;
}

}  // namespace sl
