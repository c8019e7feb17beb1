#include "common/user_paths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace fs = std::filesystem;

namespace sl {

namespace {

// Root passes every permission check, so a file or folder its owner marked read-only (no write
// bit for anyone) counts as read-only too: the game must not write where the player said not to.
bool writable(const fs::path& p, const struct stat& st) {
  return ::access(p.c_str(), W_OK) == 0 && (st.st_mode & 0222) != 0;
}
bool readable(const fs::path& p, const struct stat& st) {
  return ::access(p.c_str(), R_OK) == 0 && (st.st_mode & 0444) != 0;
}

}  // namespace

fs::path homeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr)
    return found->pw_dir;
  return {};
}

fs::path defaultLogPath() {
  const char* xdg = std::getenv("XDG_STATE_HOME");
  // The base-directory rules say a relative value is to be ignored.
  fs::path base = xdg != nullptr && *xdg != '\0' && fs::path(xdg).is_absolute()
                      ? fs::path(xdg)
                      : homeFolder() / ".local" / "state";
  return base / "strikeline" / "strikeline.log";
}

std::string explicitPrefsProblem(const fs::path& file) {
  struct stat st {};
  // The store keeps its journal (-wal, -shm) beside the file, so the folder must take writes too.
  const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (::lstat(file.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "it is a folder, not a store file";
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link, which the store does not follow";
    if (!S_ISREG(st.st_mode)) return "it is not a regular file";
    if (!readable(file, st)) return "the file cannot be read (no read permission)";
    if (!writable(file, st)) return "the file is read-only";
  } else if (errno != ENOENT) {
    return std::strerror(errno);
  }
  if (::stat(folder.c_str(), &st) != 0) {
    if (errno == ENOENT)
      return "the folder " + folder.string() + " does not exist (create it first)";
    return "the folder " + folder.string() + " cannot be used: " + std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) return folder.string() + " is not a folder";
  if (!writable(folder, st) || ::access(folder.c_str(), X_OK) != 0)
    return "the folder " + folder.string() + " is read-only";
  return {};
}

}  // namespace sl
