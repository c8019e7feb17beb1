#include "level/timer_text.h"

namespace sl {

namespace {

char* twoDigits(char* p, int v) {
  // Through unsigned, so that the most negative int keeps its digits.
  unsigned u = static_cast<unsigned>(v);
  if (v < 0) {
    *p++ = '-';
    u = 0u - u;
  }
  char tmp[10];
  int n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u > 0);
  if (n < 2) tmp[n++] = '0';
  while (n > 0) *p++ = tmp[--n];
  return p;
}

}  // namespace

std::string_view formatTimer(TimerText& out, int minutes, int seconds) {
  char* p = twoDigits(out.data(), minutes);
  *p++ = ':';
  p = twoDigits(p, seconds);
  return {out.data(), static_cast<std::size_t>(p - out.data())};
}

}  // namespace sl
