#pragma once
/// Reads the frame back from OpenGL and writes it as a PNG file.

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace sl {

/// An RGB picture, rows from the top.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  /// The pixel at (x, y) from the top left, as {r, g, b}.
  const uint8_t* at(int x, int y) const {
    return &rgb[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                 static_cast<std::size_t>(x)) *
                3];
  }
};

/// The current read framebuffer of `width` x `height` pixels (call before the buffer swap).
Picture readFramebuffer(int width, int height);
/// Writes `p` as a PNG; false with `error` set when the file cannot be written.
bool writePng(const Picture& p, const std::filesystem::path& file, std::string& error);

/// Where F12 pictures go: $XDG_PICTURES_DIR/strikeline, else ~/Pictures/strikeline. Computes only.
std::filesystem::path screenshotFolder();
/// A name in `folder` for a picture taken at `when` (local time) that no file has yet:
/// strikeline-YYYY-MM-DD_HH-MM-SS.png, then -2, -3... for more pictures in the same second.
std::filesystem::path screenshotFile(const std::filesystem::path& folder, std::time_t when);

}  // namespace sl
