// Included into every C++ file of the browser build: floating-point std::from_chars, which
// emscripten 3.1.6's libc++ 13 lacks, on top of strtod with from_chars' rules (no leading space
// or '+', no hex prefix, an out-of-range number leaves the value alone); and glibc's
// sigabbrev_np, which musl lacks (a page gets no signals, but the names stay in the code).
#pragma once

#include <cctype>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <string>
#include <system_error>

namespace sl_web_compat {
template <class T, class Parse>
std::from_chars_result fromChars(const char* first, const char* last, T& value, Parse parse) {
  if (first == last || std::isspace(static_cast<unsigned char>(*first)) || *first == '+')
    return {first, std::errc::invalid_argument};
  std::string text(first, last);
  const char* digits = text.c_str() + (text[0] == '-' ? 1 : 0);
  if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
    value = text[0] == '-' ? T(-0.0) : T(0);  // from_chars reads the "0" and stops at the 'x'
    return {first + (digits - text.c_str()) + 1, std::errc()};
  }
  char* end = nullptr;
  errno = 0;
  const T v = parse(text.c_str(), &end);
  if (end == text.c_str()) return {first, std::errc::invalid_argument};
  const char* stop = first + (end - text.c_str());
  if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
  value = v;
  return {stop, std::errc()};
}
}  // namespace sl_web_compat

namespace std {
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
  return sl_web_compat::fromChars(first, last, value,
                                  [](const char* s, char** e) { return std::strtod(s, e); });
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  return sl_web_compat::fromChars(first, last, value,
                                  [](const char* s, char** e) { return std::strtof(s, e); });
}
}  // namespace std

inline const char* sigabbrev_np(int sig) {
  switch (sig) {
    case SIGINT:
      return "INT";
    case SIGTERM:
      return "TERM";
    case SIGHUP:
      return "HUP";
    case SIGQUIT:
      return "QUIT";
    default:
      return nullptr;
  }
}
