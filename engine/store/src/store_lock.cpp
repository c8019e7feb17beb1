#include "store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "store_files.h"

namespace sl::store_detail {

StoreLock::~StoreLock() {
  if (fd_ >= 0) close(fd_);
}

StoreLock::Outcome StoreLock::acquire(const std::string& lockPath, std::string& why) {
  if (fd_ >= 0) return Outcome::Held;
  if (std::string odd = oddSideFile(lockPath); !odd.empty()) {
    why = "lock file " + lockPath + " " + odd;
    return Outcome::Failed;
  }
  // Read-only is enough for flock, and lets a store whose folder went read-only still lock.
  const int fd = open(lockPath.c_str(),
                      O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd < 0) {
    why = "cannot open lock file " + lockPath + " (" + std::strerror(errno) + ")";
    return Outcome::Failed;
  }
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    why = "lock file " + lockPath + " is not a regular file";
    return Outcome::Failed;
  }
  // flock belongs to the open file, not the process: a second store in this process is refused
  // as well, and the kernel lets go when the process dies, however it dies.
  int rc;
  while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  if (rc != 0) {
    const int err = errno;
    close(fd);
    if (err == EWOULDBLOCK) return Outcome::HeldElsewhere;
    why = "cannot lock " + lockPath + " (" + std::strerror(err) + ")";
    return Outcome::Failed;
  }
  fd_ = fd;
  return Outcome::Held;
}

}  // namespace sl::store_detail
