#include "platform/link_opener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// A page cannot start programs: the browser opens the link in a new tab, without handing it
// this page (noopener). With noopener window.open answers null even when the tab opened, so
// there is no failure to tell.
EM_JS(void, sl_web_open_link, (const char* link),
      { window.open(UTF8ToString(link), "_blank", "noopener,noreferrer"); });
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;
#endif

namespace sl {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

}  // namespace

std::string_view linkRefusal(std::string_view link) {
  if (link.empty()) return "empty link";
  for (unsigned char c : link) {
    if (c <= 0x20 || c == 0x7f) return "whitespace or control character in link";
  }
  std::size_t schemeLength = 0;
  if (startsWithNoCase(link, "http://")) {
    schemeLength = 7;
  } else if (startsWithNoCase(link, "https://")) {
    schemeLength = 8;
  } else {
    return "only http:// and https:// links are opened";
  }
  std::string_view rest = link.substr(schemeLength);
  if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#') {
    return "link has no host";
  }
  return {};
}

LinkOpener::LinkOpener(Log& log, Mode mode, std::string program)
    : log_(log), mode_(mode), program_(std::move(program)) {}

LinkOpener::~LinkOpener() {
  reap();
}

bool LinkOpener::open(std::string_view link) {
  reap();
  if (std::string_view why = linkRefusal(link); !why.empty()) {
    log_.warn("links: refused to open \"" + printableLine(excerpt(link)) +
              "\": " + std::string(why));
    return false;
  }
  std::string owned(link);
  if (mode_ == Mode::Record) {
    recorded_.push_back(std::move(owned));
    return true;
  }

#ifdef __EMSCRIPTEN__
  sl_web_open_link(owned.c_str());
  return true;
#else
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // The game may block or ignore signals for its own handling; the opener starts clean. Its own
  // process group keeps a Ctrl-C meant for the game from reaching the browser it starts.
  sigset_t none;
  sigemptyset(&none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int sig : {SIGPIPE, SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGCHLD}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(
      &attr,
      static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP));

  // The link travels as one argument, never through a shell.
  char* argv[] = {program_.data(), owned.data(), nullptr};
  pid_t pid = 0;
  int err = posix_spawnp(&pid, program_.c_str(), nullptr, &attr, argv, environ);
  posix_spawnattr_destroy(&attr);
  if (err != 0) {
    log_.error("links: could not open \"" + printableLine(excerpt(link)) + "\": " + program_ +
               ": " + std::strerror(err));
    return false;
  }
  children_.push_back(pid);
  return true;
#endif
}

void LinkOpener::reap() {
#ifndef __EMSCRIPTEN__
  std::erase_if(children_, [](pid_t pid) {
    int status = 0;
    pid_t done = waitpid(pid, &status, WNOHANG);
    // ECHILD: someone else collected it (a SIGCHLD handler set to ignore, say).
    return done == pid || (done < 0 && errno == ECHILD);
  });
#endif
}

}  // namespace sl
