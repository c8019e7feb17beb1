#pragma once
/// Every key the game keeps in the saved-progress store, declared once. Code reads and writes
/// progress through these declarations (`progress::get(store, keys::Dollars)`), never through
/// a string of its own, so a misspelt key is a compile error rather than a player's lost coins.
/// Every key is a 32-bit integer that reads 0 while absent.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace sl {

class PrefStore;

/// One saved key: its exact text, what its value means and who writes it.
struct SavedKey {
  std::string_view name;
  std::string_view meaning;
  std::string_view writtenBy;
};

namespace keys {
// Progress: the next mission of each episode, cleared counts, play-next markers.
inline constexpr SavedKey nextlevel_load{
    "nextlevel_load", "mission of episode 1 to load next",
    "menu mission buttons; game_manager.Next_level; --mission"};
inline constexpr SavedKey nextlevel_load_epi_2{
    "nextlevel_load_epi_2", "mission of episode 2 to load next",
    "menu mission buttons; game_manager.Next_level_2; --mission"};
inline constexpr SavedKey nextlevel_load_epi_3{
    "nextlevel_load_epi_3", "mission of episode 3 to load next",
    "menu mission buttons; game_manager.Next_level_3; --mission"};
inline constexpr SavedKey level_clear{"level_clear", "episode-1 missions cleared in order",
                                      "game_manager.level_clear"};
inline constexpr SavedKey level_clear_2{"level_clear_2", "episode-2 missions cleared in order",
                                        "game_manager.level_clear_episode2"};
inline constexpr SavedKey level_clear_3{"level_clear_3", "episode-3 missions cleared in order",
                                        "game_manager.level_clear_episode3"};
inline constexpr SavedKey level_load{"level_load", "play-next arrow of the episode-1 list",
                                     "game_manager.level_clear"};
inline constexpr SavedKey level_load_ep_2{"level_load_ep_2",
                                          "play-next arrow of the episode-2 list",
                                          "game_manager.level_clear_episode2"};
inline constexpr SavedKey level_load_ep_3{"level_load_ep_3",
                                          "play-next arrow of the episode-3 list",
                                          "game_manager.level_clear_episode3"};
inline constexpr SavedKey Episode2{"Episode2", "2: episode 2 is open",
                                   "game_manager.level_clear (episode-1 mission 19)"};
// Selection.
inline constexpr SavedKey episode{"episode", "episode to play: 1, 2 or 3 (deleted by mode3)",
                                  "menu_manger.Select_menuitem, mode3, mode4; --mission"};
inline constexpr SavedKey SelectedMode{"SelectedMode", "mode picked on the mode screen: 1 to 3",
                                       "menu_manger.SelectedMode; --mission"};
// Coins and guns.
inline constexpr SavedKey Dollars{"Dollars", "coin balance",
                                  "mission clears, DoublingCoins, coin video, BuyButton"};
inline constexpr SavedKey Gun_UnLock{"Gun_UnLock", "shop item chosen for the next mission: 0 to 4",
                                     "menu_manger.gun1 to gun5, LevelSelection_Button"};
inline constexpr SavedKey Gun_UnLock_one{"Gun_UnLock_one", "1: shop item 1 bought",
                                         "menu_manger.unlockguns"};
inline constexpr SavedKey Gun_UnLock_two{"Gun_UnLock_two", "1: shop item 2 bought",
                                         "menu_manger.unlockguns"};
inline constexpr SavedKey Gun_UnLock_three{"Gun_UnLock_three", "1: shop item 3 bought",
                                           "menu_manger.unlockguns"};
inline constexpr SavedKey Gun_UnLock_four{"Gun_UnLock_four", "1: shop item 4 bought",
                                          "menu_manger.unlockguns"};
// Controls and tutorial.
inline constexpr SavedKey Fire{"Fire", "1: automatic fire, 0: manual",
                               "mission set-up, tutorial, AutoFire, ManualFire"};
inline constexpr SavedKey Tutorials1{"Tutorials1", "1: first-shot lesson done", "TutorialScript"};
inline constexpr SavedKey Tutorials2{"Tutorials2", "1: movement lesson done", "TutorialScript"};
inline constexpr SavedKey Tutorials3{"Tutorials3", "1: automatic-fire lesson done",
                                     "TutorialScript"};
inline constexpr SavedKey Tutorials4{"Tutorials4", "1: weapon-change lesson done",
                                     "TutorialScript"};
inline constexpr SavedKey Tutorials5{"Tutorials5", "1: grenade lesson done", "TutorialScript"};
// The ad gate's verdict; once set it stays.
inline constexpr SavedKey RemoveAD{"RemoveAD", "1: no ads at all on this device",
                                   "AdsManager start-up gate"};
inline constexpr SavedKey apiCheck{"apiCheck", "1: low-memory device, all ads off",
                                   "AdsManager start-up gate"};
inline constexpr SavedKey admobCheck{"admobCheck", "1: the video network is not used",
                                     "AdsManager start-up gate"};

/// The ownership keys of shop items 1 to 4 (item 0 is always owned), in item order.
inline constexpr std::array<const SavedKey*, 4> gunOwned{&Gun_UnLock_one, &Gun_UnLock_two,
                                                         &Gun_UnLock_three, &Gun_UnLock_four};
/// The tutorial lessons 1 to 5, in lesson order.
inline constexpr std::array<const SavedKey*, 5> tutorials{&Tutorials1, &Tutorials2, &Tutorials3,
                                                          &Tutorials4, &Tutorials5};
}  // namespace keys

/// Every key of the table, for tools and tests that walk them all.
std::span<const SavedKey* const> allSavedKeys();

namespace progress {
/// The value of `k` (0 while absent, and 0 when the world has no store).
std::int32_t get(const PrefStore* store, const SavedKey& k);
/// Writes `k`; does nothing without a store.
void set(PrefStore* store, const SavedKey& k, std::int32_t value);
/// Deletes `k`; does nothing without a store.
void erase(PrefStore* store, const SavedKey& k);
/// Adds `delta` to `k` and returns the value written. The sum saturates at the 32-bit limits:
/// a balance at the top stays there rather than wrapping to a large debt. Without a store it
/// writes nothing and returns the saturated `delta` as if `k` had read 0.
std::int32_t add(PrefStore* store, const SavedKey& k, std::int64_t delta);

/// `v` clamped to the 32-bit range: for counts and coin totals computed in 64 bits.
constexpr std::int32_t saturate(std::int64_t v) {
  constexpr std::int64_t lo = INT32_MIN;
  constexpr std::int64_t hi = INT32_MAX;
  return static_cast<std::int32_t>(v < lo ? lo : (v > hi ? hi : v));
}
}  // namespace progress

}  // namespace sl
