#pragma once
/// The mission start, complete and fail events. The mode picked on the mode screen names the
/// event and says which episode's next-mission key holds the mission number.

namespace sl {

class World;

/// The three moments of a mission that are reported.
enum class MissionMoment { Start, Complete, Fail };

/// Sends "M1_Level_Start" and its kin for the picked mode, with "lvl" = the paired episode's
/// next-mission key, after its log line. No mode picked: nothing is sent.
void sendMissionEvent(World& world, MissionMoment moment);

/// The start event, sent by the mission set-up as its last step.
inline void sendLevelStartEvent(World& world) {
  sendMissionEvent(world, MissionMoment::Start);
}

}  // namespace sl
