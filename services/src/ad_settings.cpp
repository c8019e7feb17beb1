/*
 * Reads the ad settings from a JSON file over a set of defaults, so the caller gets a usable
 * result whatever the file holds. A missing, refused or non-object document is reported and
 * returns the defaults untouched. Otherwise each key is checked alone and overwrites its own
 * field, so one bad value costs only that setting. Problems go through the world as a record and a
 * log line.
 */
#include "services/ad_settings.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "engine/content_file.h"
#include "engine/world.h"

namespace sl {

namespace {
bool finiteNumber(const nlohmann::json& v) {
  return contentNumberIn(v, -std::numeric_limits<double>::max(),
                         std::numeric_limits<double>::max());
}
}  // namespace

AdSettings loadAdSettings(const std::filesystem::path& file, World& world) {
  AdSettings s;
  // The record names the file as the content folder does; the line as it was given.
  const std::filesystem::path rel = file.lexically_relative(world.contentDir());
  // A file under the content folder "content" becomes "settings/ads.json"; one outside it would
  // start with "..", and keeps its path as given.
  const std::string where =
      rel.empty() || *rel.begin() == ".." ? file.string() : rel.generic_string();
  // An empty `key` marks a problem with the whole file.
  auto report = [&](const std::string& key, const std::string& what, const std::string& line) {
    world.reportContentProblem({ContentProblemKind::Settings, where, "", key, what}, line);
  };
  nlohmann::json doc;
  std::string error;
  switch (readContentJson(file, doc, error)) {
    case ContentRead::Missing:
      report("", "not found; using the defaults",
             "Ad settings: " + file.string() + " not found; using the defaults");
      return s;
    case ContentRead::Refused:
      report("", error + "; using the defaults",
             "Ad settings: " + file.string() + ": " + error + "; using the defaults");
      return s;
    case ContentRead::Ok:
      break;
  }
  if (!doc.is_object()) {
    const std::string what =
        "is not a JSON object; using the defaults (expected {\"loadDelay\": 0.5, ...})";
    report("", what, "Ad settings: " + file.string() + " " + what);
    return s;
  }
  // Only reports: the field in `s` is not assigned, which is what keeps its default.
  auto bad = [&](const std::string& key, const char* expected) {
    const std::string what = "\"" + key + "\" must be " + expected + "; keeping the default";
    report(key, what, "Ad settings: " + file.string() + ": " + what);
  };
  for (auto& [key, v] : doc.items()) {
    if (key == "loadDelay") {
      // The type check must come first, since get<double> throws on a value such as a string.
      if (finiteNumber(v) && v.get<double>() >= 0)
        s.loadDelay = v.get<double>();
      else
        bad(key, "a number of seconds, 0 or more");
    } else if (key == "fillRate") {
      if (finiteNumber(v) && v.get<double>() >= 0 && v.get<double>() <= 1)
        s.fillRate = v.get<double>();
      else
        bad(key, "a number from 0 to 1");
    } else if (key == "headlessAutoClose") {
      // No lower bound here: zero and negative values are accepted and mean never.
      if (finiteNumber(v))
        s.headlessAutoClose = v.get<double>();
      else
        bad(key, "a number of seconds (0 or less: never)");
    } else if (key == "videoReady") {
      if (v.is_boolean())
        s.videoReady = v.get<bool>();
      else
        bad(key, "true or false");
    } else if (key == "videoResult") {
      // A value that is not a string and an unknown name both end as nullopt, so one message
      // serves both.
      auto r = v.is_string() ? parseShowResult(v.get<std::string>()) : std::nullopt;
      if (r)
        s.videoResult = *r;
      else
        bad(key, "\"failed\", \"skipped\" or \"finished\"");
    } else if (key == "defaultPlacement") {
      if (v.is_string() && !v.get<std::string>().empty())
        s.defaultPlacement = v.get<std::string>();
      else
        bad(key, "a non-empty string");
    } else if (key == "journalCapacity") {
      // Checked before the conversion, as a negative number would wrap to a huge std::size_t.
      if (contentIntegerIn(v, 1, 1000000))
        s.journalCapacity = v.get<std::size_t>();
      else
        bad(key, "a whole number from 1 to 1000000");
    } else {
      const std::string what = "unknown key \"" + key + "\" ignored";
      report(key, what, "Ad settings: " + file.string() + ": " + what);
    }
  }
  return s;
}

}  // namespace sl
