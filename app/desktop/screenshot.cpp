#include "desktop/screenshot.h"

#include <cstdlib>
#include <cstring>
#include <system_error>

#include <epoxy/gl.h>
#include <stb_image_write.h>

#include "common/user_paths.h"

namespace sl {

Picture readFramebuffer(int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  const std::size_t row = static_cast<std::size_t>(width) * 3;
  std::vector<uint8_t> raw(row * static_cast<std::size_t>(height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
  // OpenGL's rows start at the bottom; pictures start at the top.
  p.rgb.resize(raw.size());
  for (int y = 0; y < height; ++y)
    std::memcpy(&p.rgb[static_cast<std::size_t>(y) * row],
                &raw[static_cast<std::size_t>(height - 1 - y) * row], row);
  return p;
}

bool writePng(const Picture& p, const std::filesystem::path& file, std::string& error) {
  if (p.width <= 0 || p.height <= 0) {
    error = "there is no frame to write";
    return false;
  }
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
  for (int n = 2; std::filesystem::exists(std::filesystem::symlink_status(file, ec)); ++n)
    file = folder / (base + "-" + std::to_string(n) + ".png");
  return file;
}

}  // namespace sl
