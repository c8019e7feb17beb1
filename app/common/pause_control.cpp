/*
 * Finds and presses the button that pauses the running scene, recognising it by the operations its
 * clicks are bound to. Those names come from a settings file, with a built-in default that stays
 * in force whenever the file gives no usable list.
 */
#include "common/pause_control.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/content_file.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/persistent_call.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace sl {

std::vector<std::string> defaultPauseOps() {
  return {"paused_game"};
}

bool readPauseOps(const nlohmann::json& value, std::vector<std::string>& ops) {
  if (!value.is_array()) return false;
  // Collected apart and moved over at the end, so a list such as ["a", 3] does not leave `ops`
  // half filled. An empty list is valid and matches no button.
  std::vector<std::string> read;
  for (const auto& e : value) {
    if (!e.is_string()) return false;
    read.push_back(e.get<std::string>());
  }
  ops = std::move(read);
  return true;
}

std::vector<std::string> loadPauseOps(const std::filesystem::path& file, Log& log) {
  std::vector<std::string> ops = defaultPauseOps();
  nlohmann::json j;
  std::string error;
  switch (readContentJson(file, j, error)) {
    case ContentRead::Missing:
      return ops;
    case ContentRead::Refused:
      log.warn("pause control: " + file.string() + ": " + error +
               "; pausing through the default operations");
      return ops;
    case ContentRead::Ok:
      break;
  }
  if (!j.is_object() || !j.contains("pauseOps")) return ops;
  if (!readPauseOps(j["pauseOps"], ops))
    log.warn("pause control: " + file.string() +
             ": \"pauseOps\" must be a list of operation names; keeping its default");
  return ops;
}

Button* pressPauseControl(World& world, std::span<const std::string> ops) {
  for (auto& o : world.objects()) {
    if (!o->activeInHierarchy()) continue;
    Button* b = o->getComponent<Button>();
    if (!b || !b->clickable()) continue;
    // The first clickable button with a matching call decides: if its click is refused the result
    // is null, and no later button is tried.
    for (const PersistentCall& c : b->onClick)
      if (std::find(ops.begin(), ops.end(), c.op) != ops.end()) return b->click() ? b : nullptr;
  }
  return nullptr;
}

}  // namespace sl
