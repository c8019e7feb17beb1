/*
 * Holds the fixed figures of the missions: how many enemies each has, where the player starts and
 * what a clear pays. Lookups take an episode from 1 to 3 and a mission counted from 0, and pass
 * through one bounds check that turns a bad index into null. An unknown mission therefore gives an
 * empty start or 0 coins instead of an error.
 */
#include "level/mission_table.h"

#include <array>

namespace sl::missions {

namespace {

// Start height of the placed rows in episodes 1 and 2, except episode 2's spot at 39.9, 39.5,
// which lies at 1.2.
constexpr float kGround = 0.4812282f;

// A start given by position and yaw, with the point index left at -1. A yaw of 440.1 faces the
// same way as 80.1.
constexpr MissionStart at(int enemies, float x, float y, float z, float yaw, int env = -1) {
  return MissionStart{enemies, Vec3{x, y, z}, yaw, -1, env};
}
// A start given by index: position and yaw stay zero and say nothing about where the player
// belongs.
constexpr MissionStart point(int enemies, int index) {
  return MissionStart{enemies, Vec3{}, 0, index, -1};
}

// Yaw values are kept as designed, also outside -360 to 360: the rotation is the same.
constexpr std::array<MissionStart, 20> kEpisode1{{
    at(4, -6.15f, kGround, -1.78f, 287.1f),
    at(5, -69.1f, kGround, -17.1f, 440.1f),
    at(6, 2.09f, kGround, -30.31f, -414.262f),
    at(6, -4.2f, kGround, 67, 624.5f),
    at(7, -6.15f, kGround, -1.78f, 287.1f),
    at(7, -69.1f, kGround, -17.1f, 440.1f),
    at(8, 2.09f, kGround, -30.31f, -414.262f),
    at(8, -69.1f, kGround, 72, 549.048f),
    at(9, -6.15f, kGround, -1.78f, 287.1f),
    at(9, -69.1f, kGround, -17.1f, 440.1f),
    at(10, 2.09f, kGround, -30.31f, -414.262f),
    at(10, -69.1f, kGround, 72, 549.048f),
    at(11, -6.15f, kGround, -1.78f, 287.1f),
    at(12, -69.1f, kGround, -17.1f, 440.1f),
    at(13, 2.09f, kGround, -30.31f, -414.262f),
    point(13, 0),
    point(14, 1),
    point(14, 2),
    point(15, 3),
    point(15, 4),
}};

// Needs as many rows as kEpisode1, because missionCount answers for both episodes from that
// table's size.
constexpr std::array<MissionStart, 20> kEpisode2{{
    at(4, -27.7f, kGround, -4.3f, 440.1f),
    at(5, -6.19f, kGround, -18.62f, 427.2f),
    at(6, 39.9f, 1.2f, 39.5f, 241.1f),
    at(6, -16, kGround, 23.1f, 105.8f),
    at(7, -8.2f, kGround, -26.78f, 59.01f),
    at(7, 28.8f, kGround, -15.5f, -67.1f),
    at(8, -27.7f, kGround, -4.3f, 440.1f),
    at(8, -6.19f, kGround, -18.62f, 427.2f),
    at(9, 39.9f, 1.2f, 39.5f, 241.1f),
    at(9, -16, kGround, 23.1f, 105.8f),
    at(10, -8.2f, kGround, -26.78f, 59.01f),
    at(10, 28.8f, kGround, -15.5f, -67.1f),
    at(11, -6.19f, kGround, -18.62f, 427.2f),
    at(12, 39.9f, 1.2f, 39.5f, 241.1f),
    at(13, -16, kGround, 23.1f, 105.8f),
    point(13, 0),
    point(14, 1),
    point(14, 2),
    point(15, 3),
    point(15, 4),
}};

// Environment numbers for episode 3, the only rows that set one: even missions use A, odd missions
// B.
constexpr int A = 0;
constexpr int B = 1;
constexpr std::array<MissionStart, 10> kEpisode3{{
    at(4, -11.37497f, 1.681228f, -2.187694f, -80, A),
    at(5, -19.5446f, 1.246383f, 6.161846f, -74, B),
    at(6, -1.083799f, 3.359999f, 37.64885f, 144, A),
    at(6, -87.5f, 1.24638f, 29.3f, 140.3f, B),
    at(7, 4.849135f, 1.681227f, -25.20297f, -7.6f, A),
    at(7, -25.53515f, 8.782999f, 55.20449f, -75, B),
    at(8, -12.80017f, 1.681229f, 22.25951f, 129, A),
    at(8, -48.6f, 1.246386f, -25.8f, 55.35f, B),
    at(9, 33.03338f, 3.359998f, 21.77137f, -50.194f, A),
    at(9, -22.5f, 1.24638f, 89.8f, 55.55f, B),
}};

constexpr std::array<int, 20> kReward1{400,  500,  600,  600,  700,  700,  800,  800,  900,  900,
                                       1000, 1000, 1100, 1300, 1300, 1400, 1400, 1500, 1500, 1500};
// Pays 100 less than kReward1 at missions 13, 15 and 17 and the same elsewhere. A list shorter
// than the array size still compiles and leaves 0 in the last places.
constexpr std::array<int, 20> kReward2{400,  500,  600,  600,  700,  700,  800,  800,  900,  900,
                                       1000, 1000, 1100, 1200, 1300, 1300, 1400, 1400, 1500, 1500};
constexpr std::array<int, 10> kGift3{250, 250, 260, 275, 300, 330, 350, 375, 390, 400};
constexpr std::array<int, 10> kCoins3{400, 500, 600, 600, 700, 700, 800, 800, 900, 900};

template <class T, std::size_t N>
const T* row(const std::array<T, N>& table, int i) {
  return i >= 0 && static_cast<std::size_t>(i) < N ? &table[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace

// Returns a copy of the row. Episode 1, mission 19 gives 15 enemies at point 4; episode 3, mission
// 10 is past the end and gives nullopt.
std::optional<MissionStart> start(int episode, int mission) {
  const MissionStart* r = episode == 1   ? row(kEpisode1, mission)
                          : episode == 2 ? row(kEpisode2, mission)
                          : episode == 3 ? row(kEpisode3, mission)
                                         : nullptr;
  if (!r) return std::nullopt;
  return *r;
}

int missionCount(int episode) {
  return episode == 3                   ? static_cast<int>(kEpisode3.size())
         : episode == 1 || episode == 2 ? static_cast<int>(kEpisode1.size())
                                        : 0;
}

// Episode 3 gets 0 here, since its pay comes from the two functions below: mission 9 brings a gift
// of 400 and 900 coins.
int firstClearReward(int episode, int mission) {
  const int* r = episode == 1   ? row(kReward1, mission)
                 : episode == 2 ? row(kReward2, mission)
                                : nullptr;
  return r ? *r : 0;
}

int episode3Gift(int mission) {
  const int* r = row(kGift3, mission);
  return r ? *r : 0;
}

int episode3MissionCoins(int mission) {
  const int* r = row(kCoins3, mission);
  return r ? *r : 0;
}

}  // namespace sl::missions
