/*
 * Turns missions.json into a MissionTable and answers questions about it by episode and mission.
 * load builds the path and calls read, which has the content reader parse the file and then hands
 * the document to TableReader. The helpers check each value as it is copied and throw Bad at the
 * first one that breaks the shape; read catches it and gives back an empty table with the reason.
 * Episodes are numbered from 1 and missions from 0. The look-ups answer a number outside the table
 * with none or 0, so an empty table needs no special handling.
 */
#include "level/mission_table.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/content_file.h"
#include "engine/log.h"
#include "engine/world.h"  // ContentLimits

namespace sl::missions {

using Json = nlohmann::json;

namespace {

constexpr const char* kFileName = "missions.json";
// Must agree with the size of MissionTable::episodes_ and with the episode keys that parse
// accepts.
constexpr int kEpisodes = 3;
const char* const kEpisodeKeys[kEpisodes] = {"episode1", "episode2", "episode3"};

/// A value that breaks the table's shape: where it sits and what was expected.
struct Bad {
  std::string what;
};

// Builds the path that error texts show, such as "episode1[3].yaw".
std::string at(const std::string& where, const std::string& key) {
  return where + "." + key;
}

// The reference points into the parsed document, so it holds only while that document lives.
const Json& member(const Json& row, const std::string& where, const char* key) {
  auto it = row.find(key);
  if (it == row.end()) throw Bad{at(where, key) + " is missing"};
  return *it;
}

int whole(const Json& row, const std::string& where, const char* key, int lowest) {
  const Json& v = member(row, where, key);
  // The kind is tested first, so 20.0 or "20" is refused before any conversion. The range is
  // compared as long long, which makes the narrowing to int below lossless.
  if (!v.is_number_integer() || v.get<long long>() < lowest || v.get<long long>() > 1000000)
    throw Bad{at(where, key) + " must be a whole number from " + std::to_string(lowest) +
              " to 1000000"};
  return static_cast<int>(v.get<long long>());
}

/// Single precision, as the scenes store positions; a value a float cannot hold is refused.
float single(const Json& v, const std::string& where) {
  if (!v.is_number()) throw Bad{where + " must be a number"};
  const double d = v.get<double>();
  const float f = static_cast<float>(d);
  // Tested after the narrowing: 1e39 is finite as a double but beyond a float's range of about
  // 3.4e38, so it is refused here.
  if (!std::isfinite(f)) throw Bad{where + " must be a finite number"};
  return f;
}

Vec3 position(const Json& row, const std::string& where) {
  const Json& v = member(row, where, "position");
  if (!v.is_array() || v.size() != 3) throw Bad{at(where, "position") + " must be [x, y, z]"};
  const std::string p = at(where, "position");
  return Vec3{single(v[0], p + "[0]"), single(v[1], p + "[1]"), single(v[2], p + "[2]")};
}

/// Refuses keys the row does not know: a misspelt key would otherwise leave a value unset.
void onlyKeys(const Json& row, const std::string& where, std::initializer_list<const char*> keys) {
  // Has to come before the loop, because the JSON library's iterators have a key only on objects
  // and would throw something other than Bad.
  if (!row.is_object()) throw Bad{where + " must be an object"};
  for (auto it = row.begin(); it != row.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) throw Bad{at(where, it.key()) + " is not a key of this table"};
  }
}

// An empty list passes and gives an episode without missions; a missing key does not.
const Json& list(const Json& doc, const char* key) {
  const Json& v = member(doc, "the table", key);
  if (!v.is_array()) throw Bad{std::string(key) + " must be a list of rows"};
  return v;
}

}  // namespace

// Kept out of the unnamed namespace because MissionTable names it as a friend, which is what lets
// it fill the private rows.
struct TableReader {
  static MissionTable parse(const Json& doc) {
    if (!doc.is_object()) throw Bad{"the table must be a JSON object"};
    onlyKeys(doc, "the table", {"episode1", "episode2", "episode3", "alternate"});
    MissionTable t;
    for (int e = 0; e < kEpisodes; ++e) {
      const Json& rows = list(doc, kEpisodeKeys[e]);
      for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string where = std::string(kEpisodeKeys[e]) + "[" + std::to_string(i) + "]";
        // e counts from 0, so 2 is episode 3, the one whose rows have an environment and two
        // rewards.
        t.episodes_[e].push_back(e == 2 ? episode3Row(rows[i], where) : row12(rows[i], where));
      }
    }
    const Json& alt = list(doc, "alternate");
    for (std::size_t i = 0; i < alt.size(); ++i) {
      const std::string where = "alternate[" + std::to_string(i) + "]";
      onlyKeys(alt[i], where, {"enemies", "position", "heading"});
      // The values follow AltStart's field order: the key "enemies" fills count, then come
      // position and heading.
      t.alternate_.push_back(
          AltStart{whole(alt[i], where, "enemies", 0), position(alt[i], where),
                   single(member(alt[i], where, "heading"), at(where, "heading"))});
    }
    return t;
  }

  /// Episodes 1 and 2: a fixed start with a yaw, or a start point.
  static MissionTable::Row row12(const Json& r, const std::string& where) {
    onlyKeys(r, where, {"enemies", "position", "yaw", "startPoint", "reward"});
    MissionTable::Row out;
    out.start.enemies = whole(r, where, "enemies", 0);
    out.reward = whole(r, where, "reward", 0);
    // The two kinds of start exclude each other. A start point is 0 or more, so the default of -1
    // left by the other branch still marks a fixed position; there both position and yaw are
    // required.
    if (r.contains("startPoint")) {
      if (r.contains("position") || r.contains("yaw"))
        throw Bad{where + " names a start point and a position: one or the other"};
      out.start.startPoint = whole(r, where, "startPoint", 0);
    } else {
      out.start.position = position(r, where);
      out.start.yaw = single(member(r, where, "yaw"), at(where, "yaw"));
    }
    return out;
  }

  /// Episode 3: a fixed start with a yaw in one of the two environments, and its two rewards.
  static MissionTable::Row episode3Row(const Json& r, const std::string& where) {
    onlyKeys(r, where, {"enemies", "environment", "position", "yaw", "gift", "coins"});
    MissionTable::Row out;
    out.start.enemies = whole(r, where, "enemies", 0);
    const Json& env = member(r, where, "environment");
    // A value that is not a string compares unequal to both letters and is refused too. The rows
    // of episodes 1 and 2 never set environment and keep its -1.
    if (env != "A" && env != "B") throw Bad{at(where, "environment") + " must be \"A\" or \"B\""};
    out.start.environment = env == "A" ? 0 : 1;
    out.start.position = position(r, where);
    out.start.yaw = single(member(r, where, "yaw"), at(where, "yaw"));
    out.gift = whole(r, where, "gift", 0);
    out.coins = whole(r, where, "coins", 0);
    return out;
  }
};

// An empty error is the sign of success, and load relies on it; a table with no rows can also come
// from a valid file.
MissionTable MissionTable::read(const std::filesystem::path& file, std::string& error) {
  error.clear();
  // The content reader's rules: a regular file only, nesting bounded while parsing.
  Json doc;
  if (readContentJson(file, doc, error) != ContentRead::Ok) {
    // Makes sure that a failed read never leaves error empty, which would pass for success.
    if (error.empty()) error = "cannot read " + file.string();
    return {};
  }
  try {
    // parse fills a local table, so a Bad thrown at a late row drops the rows already taken and
    // none of them reach the caller.
    return TableReader::parse(doc);
  } catch (const Bad& b) {
    error = b.what;
    return {};
  }
}

MissionTable MissionTable::load(const std::filesystem::path& contentDir, Log& log) {
  const std::filesystem::path file = contentDir / kFileName;
  std::string error;
  MissionTable t = read(file, error);
  if (!error.empty())
    log.error("Mission table: " + file.string() + ": " + error +
              "; every mission runs as one past the table's end: the player stays where the"
              " scene puts it and the enemy count is not set");
  return t;
}

// Gives a pointer into the table's own storage, or null outside it. With 20 rows in episode 1,
// missions 0 to 19 have a row and 20 gives null; episode 1 is stored at index 0.
const MissionTable::Row* MissionTable::row(int episode, int mission) const {
  if (episode < 1 || episode > kEpisodes || mission < 0) return nullptr;
  const std::vector<Row>& rows = episodes_[episode - 1];
  return static_cast<std::size_t>(mission) < rows.size() ? &rows[static_cast<std::size_t>(mission)]
                                                         : nullptr;
}

// Hands out a copy, so the start stays valid after the table is gone.
std::optional<MissionStart> MissionTable::start(int episode, int mission) const {
  const Row* r = row(episode, mission);
  if (!r) return std::nullopt;
  return r->start;
}

int MissionTable::missionCount(int episode) const {
  return episode >= 1 && episode <= kEpisodes ? static_cast<int>(episodes_[episode - 1].size()) : 0;
}

// Episode 3 is answered with 0 without a look-up: its rows pay through gift and coins and leave
// reward unset.
int MissionTable::firstClearReward(int episode, int mission) const {
  const Row* r = episode == 1 || episode == 2 ? row(episode, mission) : nullptr;
  return r ? r->reward : 0;
}

int MissionTable::episode3Gift(int mission) const {
  const Row* r = row(3, mission);
  return r ? r->gift : 0;
}

int MissionTable::episode3MissionCoins(int mission) const {
  const Row* r = row(3, mission);
  return r ? r->coins : 0;
}

// Missions count from 0 here as well: with 15 rows, 14 is the last and 15 gives none.
std::optional<AltStart> MissionTable::altStart(int mission) const {
  if (mission < 0 || static_cast<std::size_t>(mission) >= alternate_.size()) return std::nullopt;
  return alternate_[static_cast<std::size_t>(mission)];
}

}  // namespace sl::missions
