#include "engine/content_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/world.h"

namespace sl {

namespace {

const char* kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// readRegularFile, keeping the errno of a failed open so that a missing file can be told apart.
bool readRegular(const std::filesystem::path& path, std::string& out, std::string& error,
                 int& openErrno) {
  openErrno = 0;
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer. The type is
  // checked on the open descriptor, so the file cannot be swapped between check and read.
  Fd f{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
  auto cannot = [&] {
    error = "cannot read " + path.string() + ": " + std::strerror(errno);
    return false;
  };
  if (f.fd < 0) {
    openErrno = errno;
    return cannot();
  }
  struct stat st {};
  if (::fstat(f.fd, &st) != 0) return cannot();
  if (!S_ISREG(st.st_mode)) {
    error = std::string("not a regular file (") + kindOf(st.st_mode) + ")";
    return false;
  }
  out.clear();
  out.reserve(static_cast<std::size_t>(st.st_size));
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(f.fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return cannot();
    if (n == 0) return true;
    out.append(buf, static_cast<std::size_t>(n));
  }
}

// Thrown from the parser's callback to stop at the first container past the limit, before the
// rest of a deep document is built.
struct TooDeep {};

}  // namespace

bool readRegularFile(const std::filesystem::path& path, std::string& out, std::string& error) {
  int openErrno = 0;
  return readRegular(path, out, error, openErrno);
}

bool parseContentJson(std::string_view text, nlohmann::json& out, std::string& error) {
  using Json = nlohmann::json;
  // The key of each open object (empty for arrays), to say where a bad number sits.
  std::vector<std::string> keys;
  auto where = [&] {
    std::string path;
    for (const std::string& k : keys)
      if (!k.empty()) path += (path.empty() ? "" : ".") + k;
    return path.empty() ? std::string() : " (in \"" + path + "\")";
  };
  const Json::parser_callback_t track = [&](int depth, Json::parse_event_t event, Json& parsed) {
    switch (event) {
      case Json::parse_event_t::object_start:
      case Json::parse_event_t::array_start:
        // `depth` counts the containers around this one.
        if (depth >= ContentLimits::jsonDepth) throw TooDeep{};
        keys.emplace_back();
        break;
      case Json::parse_event_t::key:
        if (!keys.empty() && parsed.is_string()) keys.back() = parsed.get<std::string>();
        break;
      case Json::parse_event_t::object_end:
      case Json::parse_event_t::array_end:
        if (!keys.empty()) keys.pop_back();
        break;
      case Json::parse_event_t::value:
        break;
    }
    return true;
  };
  try {
    out = Json::parse(text.begin(), text.end(), track);
    return true;
  } catch (const TooDeep&) {
    error = "nested deeper than " + std::to_string(ContentLimits::jsonDepth) + " levels" + where();
  } catch (const Json::out_of_range& e) {
    error = std::string("a number out of range: ") + e.what() + where();
  } catch (const Json::exception& e) {
    error = std::string("not valid JSON: ") + e.what() + where();
  }
  out = Json();
  return false;
}

ContentRead readContentJson(const std::filesystem::path& path, nlohmann::json& out,
                            std::string& error) {
  std::string text;
  int openErrno = 0;
  if (!readRegular(path, text, error, openErrno))
    return openErrno == ENOENT ? ContentRead::Missing : ContentRead::Refused;
  return parseContentJson(text, out, error) ? ContentRead::Ok : ContentRead::Refused;
}

bool contentNumberIn(const nlohmann::json& v, double lo, double hi) {
  if (!v.is_number()) return false;
  const double d = v.get<double>();
  return std::isfinite(d) && d >= lo && d <= hi;
}

bool contentIntegerIn(const nlohmann::json& v, int64_t lo, int64_t hi) {
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    return hi >= 0 && u <= static_cast<uint64_t>(hi) && (lo <= 0 || u >= static_cast<uint64_t>(lo));
  }
  if (!v.is_number_integer()) return false;
  const int64_t i = v.get<int64_t>();
  return i >= lo && i <= hi;
}

}  // namespace sl
