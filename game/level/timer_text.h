#pragma once
/// The mission timer's text: minutes and seconds as "{0:00}:{1:00}" writes them, built in a
/// buffer the controller owns so that the label's per-frame refresh allocates nothing.

#include <array>
#include <string_view>

namespace sl {

/// Room for two ints of any value, their signs and the colon.
using TimerText = std::array<char, 24>;

/// Writes `minutes`:`seconds` into `out`, two digits at least each and a minus sign before a
/// negative value, and returns the text written.
std::string_view formatTimer(TimerText& out, int minutes, int seconds);

}  // namespace sl
