#pragma once
/// The player's rebindings, kept in the preference store beside the other client settings. Only
/// slots that differ from content/settings/bindings.json are stored, one key per slot
/// ("desktop_bind_fire_key1", "desktop_bind_jump_pad1"), so a changed default table still
/// reaches every slot the player left alone.

#include <string>

namespace sl {

class InputBindings;
class PrefStore;

/// The right stick's full-tilt turn rate in degrees per second, when the player changed it.
inline constexpr const char* kPadLookSpeedKey = "desktop_pad_look_speed";
inline constexpr int kPadLookSpeedMin = 30, kPadLookSpeedMax = 720;

/// The store key of a slot: "desktop_bind_" + row name + "_key1", "_key2", "_pad1" or "_pad2".
std::string bindingKey(int target, int slot);
/// Puts the stored overrides over the default table; a value that is no input for its slot
/// (a pad button in a key slot, a code SDL does not know) leaves the default.
void loadBindingOverrides(const PrefStore& store, InputBindings& bindings);
/// Stores every slot that differs from the default and removes the keys of those that do not
/// (in memory; the store commits at its own points).
void saveBindingOverrides(PrefStore& store, const InputBindings& bindings);

}  // namespace sl
