// Console actions of the player and soldier frameworks: aim, damage and enemies.

#include <charconv>
#include <cmath>

#include "common/application.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/world.h"
#include "headless/console.h"
#include "physics/physics.h"
#include "player/damage_router.h"
#include "player/first_person_camera.h"
#include "player/simple_soldier.h"
#include "soldiers/soldier_health.h"

namespace sl {

namespace {

/// The point to look at on an object: its collider's centre when it has one.
Vec3 aimPoint(GameObject& o) {
  if (auto* c = o.getComponent<Collider>()) return c->worldCenter();
  return o.position();
}

// Turns an argument into a game object for the commands below. The '@' is looked for in the
// unescaped text, but the resolver gets the raw token because it reads quoted path parts itself.
// On failure `e` is set and `out` keeps its old value.
bool objectArg(Console& con, const Token& t, GameObject*& out, std::string& e) {
  PathTarget target;
  if (t.text.empty() || t.text[0] != '@') {
    e = "expected an object @PATH, got " + excerpt(t.text);
    return false;
  }
  if (!con.paths().resolve(t.raw, target, e)) return false;
  // A component path stands for the object that carries it, so @A:TYPE gives A. A path that ends
  // in a field is refused even when the field is a reference, because the resolver steps through a
  // reference only when another name follows.
  if (target.kind == PathTarget::Kind::Component)
    target.object = &target.component->gameObject();
  else if (target.kind != PathTarget::Kind::Object) {
    e = excerpt(t.text) + " names a value, not an object";
    return false;
  }
  out = target.object;
  return true;
}

}  // namespace

// Registers the commands on the console. The handlers hold the console and its world by reference,
// so both must outlive the registered commands. A handler that returns false without setting `e`
// got the wrong number of arguments; its other failures put a reason in `e`.
void addFrameworkCommands(Console& con) {
  World& w = con.world();

  con.addCommand("aim", "aim @PATH",
                 [&con, &w](const std::vector<Token>& args, Console::Answer& out, std::string& e) {
                   if (args.size() != 1) return false;
                   GameObject* target = nullptr;
                   if (!objectArg(con, args[0], target, e)) return false;
                   auto* cam = w.findObjectOfType<FirstPersonCamera>();
                   // A scene without the camera and a camera without a player both end in the same
                   // error below.
                   GameObject* player = cam ? cam->playerObj.get() : nullptr;
                   if (!player) {
                     e = "no first-person player in this scene";
                     return false;
                   }
                   Vec3 eye = cam->gameObject().position();
                   Vec3 d = aimPoint(*target) - eye;
                   float flat = std::sqrt(d.x * d.x + d.z * d.z);
                   // A target at the eye gives no direction to turn to. The limit applies to the
                   // squared length, so it stands for a distance of 0.0001.
                   if (d.lengthSquared() < 1e-8f) {
                     e = "the player's eye is at " + target->path();
                     return false;
                   }
                   // Yaw is measured from +z towards +x, and pitch is negative for targets above
                   // the eye. An offset of (3, 5, 4) has a flat length of 5, which gives a yaw of
                   // about 36.9 and a pitch of -45.
                   float yaw = std::atan2(d.x, d.z) * kRadToDeg;
                   float pitch = -std::atan2(d.y, flat) * kRadToDeg;
                   // The body takes the yaw and the camera takes the pitch. The pitch stays within
                   // the camera's limits, so a very steep target is not met exactly; the answer
                   // reports the clamped pitch.
                   player->setRotation(Quat::euler(0, yaw, 0));
                   cam->pitch = std::clamp(pitch, cam->minPitch, cam->maxPitch);
                   // Place the view now, so that this frame's weapon update already aims there.
                   cam->lateUpdate();
                   out["yaw"] = yaw;
                   out["pitch"] = cam->pitch;
                   return true;
                 });

  con.addCommand("damage", "damage @PATH AMOUNT [from=@PATH] [explosion]",
                 [&con, &w](const std::vector<Token>& args, Console::Answer& out, std::string& e) {
                   if (args.size() < 2) return false;
                   GameObject* target = nullptr;
                   if (!objectArg(con, args[0], target, e)) return false;
                   double amount;
                   const std::string& a = args[1].text;
                   auto r = std::from_chars(a.data(), a.data() + a.size(), amount);
                   // The whole token has to be a number, so "5x" is refused. The error code is
                   // tested first because `amount` has no value after a failed parse. Infinity and
                   // NaN do parse, hence the finite test.
                   if (r.ec != std::errc() || r.ptr != a.data() + a.size() ||
                       !std::isfinite(amount) || amount < 0 || amount > 1e6) {
                     e = "AMOUNT is a number from 0 to 1000000, got " + excerpt(a);
                     return false;
                   }
                   DamageInfo d;
                   d.amount = static_cast<float>(amount);
                   // The default attacker, which a from= option replaces.
                   GameObject* from = w.find("Player");
                   for (std::size_t i = 2; i < args.size(); ++i) {
                     const std::string& opt = args[i].text;
                     if (opt == "explosion") {
                       d.explosion = true;
                     } else if (opt.starts_with("from=")) {
                       // Cuts the five characters of "from=" off both forms of the token, so
                       // from=@A/B is resolved as @A/B.
                       Token t = args[i];
                       t.raw = t.raw.substr(5);
                       t.text = t.text.substr(5);
                       if (!objectArg(con, t, from, e)) return false;
                     } else {
                       e = "unexpected argument " + excerpt(opt) +
                           " (options: from=@PATH, explosion)";
                       return false;
                     }
                   }
                   // Falls back to the first object tagged Player. If there is none either, the
                   // damage has no attacker and its position becomes the hit point.
                   if (!from) {
                     std::vector<GameObject*> players;
                     w.findAllWithTag("Player", players);
                     if (!players.empty()) from = players[0];
                   }
                   d.point = aimPoint(*target);
                   d.attackerPosition = from ? from->position() : d.point;
                   d.direction = (d.point - d.attackerPosition).normalized();
                   d.attacker = from;
                   DamageRouter::Receiver took = DamageRouter::deal(*target, d, true);
                   // Indexed by the numeric value of the receiver, so the order has to follow the
                   // enum and a new receiver needs a name here.
                   static const char* const kNames[] = {"none",   "body_part", "soldier",
                                                        "player", "prop",      "hit_box"};
                   if (took == DamageRouter::Receiver::None) {
                     e = "nothing on " + target->path() + " takes damage";
                     return false;
                   }
                   out["receiver"] = kNames[static_cast<int>(took)];
                   return true;
                 });

  con.addCommand("enemies", "enemies",
                 [&w](const std::vector<Token>& args, Console::Answer& out, std::string&) {
                   if (!args.empty()) return false;
                   nlohmann::ordered_json list = nlohmann::ordered_json::array();
                   int alive = 0;
                   for (auto& o : w.objects()) {
                     // Entries are made per component, so an object that carries both kinds of
                     // soldier is listed twice.
                     for (auto& c : o->components()) {
                       nlohmann::ordered_json s;
                       if (auto* h = dynamic_cast<SoldierHealth*>(c.get())) {
                         s = {{"path", o->path()},
                              {"kind", "enemy"},
                              {"health", h->health},
                              {"alive", !h->dead}};
                         alive += h->dead ? 0 : 1;
                       } else if (auto* ss = dynamic_cast<SimpleSoldier*>(c.get())) {
                         s = {{"path", o->path()},
                              {"kind", "simple"},
                              {"health", ss->hitPoints},
                              {"alive", !ss->dead}};
                         alive += ss->dead ? 0 : 1;
                       } else {
                         continue;
                       }
                       // Soldiers of a hidden mission group are not in play.
                       s["active"] = o->activeInHierarchy();
                       // Takes back the count added above for a living soldier that is inactive; a
                       // dead one was never added. With one active and alive, one dead and one
                       // alive but inactive, the list has three entries and the count is 1.
                       if (!o->activeInHierarchy() && s["alive"].get<bool>()) --alive;
                       list.push_back(s);
                     }
                   }
                   out["enemies"] = list;
                   out["alive"] = alive;
                   return true;
                 });
}

}  // namespace sl
