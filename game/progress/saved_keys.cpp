/*
 * Gives typed access to saved progress: callers pass a SavedKey declaration and these functions
 * hand its name to the store. The store pointer may be null, in which case reads give 0 and writes
 * and deletions do nothing. The add function goes through get and set, so it follows the same
 * rule.
 */
#include "progress/saved_keys.h"

#include "store/pref_store.h"

namespace sl {

namespace {
using namespace keys;
// A key declared in the header but left out here still reads and writes normally, yet allSavedKeys
// misses it and the compiler does not complain.
constexpr const SavedKey* kAll[] = {&nextlevel_load,
                                    &nextlevel_load_epi_2,
                                    &nextlevel_load_epi_3,
                                    &level_clear,
                                    &level_clear_2,
                                    &level_clear_3,
                                    &level_load,
                                    &level_load_ep_2,
                                    &level_load_ep_3,
                                    &Episode2,
                                    &episode,
                                    &SelectedMode,
                                    &Dollars,
                                    &Gun_UnLock,
                                    &Gun_UnLock_one,
                                    &Gun_UnLock_two,
                                    &Gun_UnLock_three,
                                    &Gun_UnLock_four,
                                    &Fire,
                                    &Tutorials1,
                                    &Tutorials2,
                                    &Tutorials3,
                                    &Tutorials4,
                                    &Tutorials5,
                                    &RemoveAD,
                                    &apiCheck,
                                    &admobCheck};
}  // namespace

std::span<const SavedKey* const> allSavedKeys() {
  // The span views a static array, so it stays valid for the whole run.
  return kAll;
}

namespace progress {

std::int32_t get(const PrefStore* store, const SavedKey& k) {
  return store ? store->get(k.name) : 0;
}

void set(PrefStore* store, const SavedKey& k, std::int32_t value) {
  if (store) store->set(k.name, value);
}

std::int32_t add(PrefStore* store, const SavedKey& k, std::int64_t delta) {
  // Any delta this large saturates whatever the stored value; bounding it keeps the sum in range.
  constexpr std::int64_t kBound = std::int64_t{1} << 40;
  delta = delta < -kBound ? -kBound : (delta > kBound ? kBound : delta);
  // A balance of 2147483600 plus 100 makes 2147483700 in 64 bits and is stored as 2147483647. Zero
  // is no floor: 50 plus -80 stores -30.
  const std::int32_t value = saturate(std::int64_t{get(store, k)} + delta);
  set(store, k, value);
  return value;
}

void erase(PrefStore* store, const SavedKey& k) {
  if (store) store->erase(k.name);
}

}  // namespace progress
}  // namespace sl
