/*
 * Carries rebindings between the live table and the preference store, one key per slot plus one
 * for the pad look speed. Loading lays each stored value that decodes over the default table;
 * saving writes what differs from the defaults and erases the rest. Both build their slot keys
 * with bindingKey, so a change to its format orphans what players have already stored.
 */
#include "desktop/binding_overrides.h"

#include <algorithm>
#include <cmath>

#include "desktop/input_bindings.h"
#include "store/pref_store.h"

namespace sl {

std::string bindingKey(int target, int slot) {
  std::string key = "desktop_bind_";
  key += InputBindings::targetName(target);
  key += InputBindings::padSlot(slot) ? "_pad" : "_key";
  // Pad slots are numbered from 1 again: with two key slots, slot 3 gives 3 % 2 = 1, so its key
  // ends in "_pad2".
  key += static_cast<char>('1' + slot % InputBindings::kKeySlots);
  return key;
}

void loadBindingOverrides(const PrefStore& store, InputBindings& bindings) {
  bindings.resetSlots();
  for (int t = 0; t < InputBindings::kTargets; ++t)
    for (int s = 0; s < InputBindings::kSlots; ++s) {
      const std::string key = bindingKey(t, s);
      BoundInput in;
      if (store.contains(key) &&
          InputBindings::decode(store.get(key), InputBindings::padSlot(s), in))
        bindings.restore(t, s, in);
    }
  // A store edited by hand may leave the settings window without a key: its defaults come back.
  const int settings = InputBindings::kFirstCommand;
  // Only the key slots are looked at, so a pad button alone does not keep the defaults from coming
  // back.
  bool settingsKey = false;
  for (int s = 0; s < InputBindings::kKeySlots; ++s)
    settingsKey |= bindings.slot(settings, s).source != BoundInput::Source::None;
  if (!settingsKey)
    for (int s = 0; s < InputBindings::kKeySlots; ++s)
      bindings.restore(settings, s, bindings.defaultSlot(settings, s));
  bindings.setPadLookSpeed(store.contains(kPadLookSpeedKey)
                               ? static_cast<float>(std::clamp(store.get(kPadLookSpeedKey),
                                                               kPadLookSpeedMin, kPadLookSpeedMax))
                               : bindings.defaultPadLookSpeed());
}

void saveBindingOverrides(PrefStore& store, const InputBindings& bindings) {
  for (int t = 0; t < InputBindings::kTargets; ++t)
    for (int s = 0; s < InputBindings::kSlots; ++s) {
      const std::string key = bindingKey(t, s);
      if (bindings.slot(t, s) == bindings.defaultSlot(t, s)) {
        // Without the erase, a slot set back to its default would take its old override again at
        // the next load.
        if (store.contains(key)) store.erase(key);
      } else {
        store.set(key, InputBindings::encode(bindings.slot(t, s)));
      }
    }
  if (bindings.padLookSpeed() == bindings.defaultPadLookSpeed()) {
    if (store.contains(kPadLookSpeedKey)) store.erase(kPadLookSpeedKey);
  } else {
    store.set(kPadLookSpeedKey, static_cast<int32_t>(std::lround(bindings.padLookSpeed())));
  }
}

}  // namespace sl
