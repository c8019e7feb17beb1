/*
 * Reads a JSON object over the client's built-in settings, one known key at a time. Keys are
 * handled independently, so a bad value costs one warning and the rest are still read. Text that
 * does not parse, or a top level that is no object, ends the load before any field is touched.
 */
#include "desktop/client_config.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace sl {

void ClientConfig::load(const std::filesystem::path& file, Log& log) {
  std::ifstream in(file);
  if (!in) return;
  nlohmann::json j;
  try {
    // An empty file gets past the open check above and fails here, so it is warned about, unlike a
    // missing one.
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::parse_error& e) {
    log.warn("desktop: " + file.string() + " is not valid JSON (" + e.what() +
             "); using the built-in client settings");
    return;
  }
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
    } else if (k == "fogDensity") {
      // Any JSON number passes, whole or not: 0 and 0.01 are taken, while -1 or "0.01" in quotes
      // is warned about.
      if (v.is_number() && v.get<float>() >= 0)
        fogDensity = v.get<float>();
      else
        bad("fogDensity", "a number at or above 0");
    } else if (k == "shadowMapSize") {
      // The integer test goes by how the number is written: 512 is taken, 512.0 is refused
      // although it is whole.
      if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() <= 8192)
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
      if (v.is_number() && v.get<float>() >= 0)
        adCloseDelay = v.get<float>();
      else
        bad("adCloseDelay", "seconds, at or above 0");
    } else if (k == "adVideoLength") {
      if (v.is_number() && v.get<float>() >= 0)
        adVideoLength = v.get<float>();
      else
        bad("adVideoLength", "seconds, at or above 0");
    } else {
      log.warn("desktop: " + file.string() + ": unknown key \"" + k + "\" (ignored)");
    }
  }
}

}  // namespace sl
