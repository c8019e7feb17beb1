/*
 * Lays a JSON settings file over the values a ClientConfig already holds, one key at a time. A
 * file that cannot be used as a whole ends the load before any field is touched. After that each
 * value is checked on its own, so one bad entry does not cost the others. Problems go only to the
 * log: the caller gets no result to test.
 */
#include "desktop/client_config.h"

#include <nlohmann/json.hpp>

#include "engine/content_file.h"
#include "engine/log.h"

namespace sl {

namespace {
// An hour: longer is a typing mistake, and the countdown is drawn as a whole number.
constexpr double kLongestAdSeconds = 3600;
}  // namespace

void ClientConfig::load(const std::filesystem::path& file, Log& log) {
  nlohmann::json j;
  std::string error;
  switch (readContentJson(file, j, error)) {
    case ContentRead::Missing:
      return;
    case ContentRead::Refused:
      log.warn("desktop: " + file.string() + ": " + error + "; using the built-in client settings");
      return;
    case ContentRead::Ok:
      break;
  }
  // items() would also walk an array, with its indices as keys, and report each entry as an
  // unknown key; this gives one line about the whole file instead.
  if (!j.is_object()) {
    log.warn("desktop: " + file.string() +
             " must hold a JSON object; using the built-in client settings");
    return;
  }
  auto bad = [&](const char* key, const char* want) {
    log.warn("desktop: " + file.string() + ": \"" + key + "\" must be " + want +
             "; keeping its default");
  };
  for (auto& [k, v] : j.items()) {
    if (k == "pauseOps") {
      if (!readPauseOps(v, pauseOps)) bad("pauseOps", "a list of operation names");
    } else if (k == "videoOps") {
      if (!readPauseOps(v, videoOps)) bad("videoOps", "a list of operation names");
    } else if (k == "fogDensity") {
      // The check comes before the conversion, so get<float>() only sees a number in range: 0.02
      // is stored, while 1.5 is logged and fogDensity stays as it was.
      if (contentNumberIn(v, 0, 1))
        fogDensity = v.get<float>();
      else
        bad("fogDensity", "a number from 0 to 1");
    } else if (k == "shadowMapSize") {
      if (contentIntegerIn(v, 0, 8192))
        shadowMapSize = v.get<int>();
      else
        bad("shadowMapSize", "a whole number of texels from 0 (no shadows) to 8192");
    } else if (k == "font") {
      if (v.is_string())
        font = v.get<std::string>();
      else
        bad("font", "a font file path");
    } else if (k == "captureOnClick") {
      if (v.is_boolean())
        captureOnClick = v.get<bool>();
      else
        bad("captureOnClick", "true or false");
    } else if (k == "adCloseDelay") {
      if (contentNumberIn(v, 0, kLongestAdSeconds))
        adCloseDelay = v.get<float>();
      else
        bad("adCloseDelay", "seconds, from 0 to 3600");
    } else if (k == "adVideoLength") {
      if (contentNumberIn(v, 0, kLongestAdSeconds))
        adVideoLength = v.get<float>();
      else
        bad("adVideoLength", "seconds, from 0 to 3600");
    } else {
      // A misspelled key lands here, so it shows in the log while the rest of the file still
      // loads.
      log.warn("desktop: " + file.string() + ": unknown key \"" + k + "\" (ignored)");
    }
  }
}

}  // namespace sl
