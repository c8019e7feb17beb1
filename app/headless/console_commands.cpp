// The console's state, action and stream commands.

#include <charconv>
#include <cmath>
#include <limits>

#include "common/application.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"
#include "headless/console.h"

namespace sl {

namespace {

/// Whether a number fits a float: beyond it the conversion gives an infinity.
bool floatInRange(double d) {
  // Tested as a double, before any cast: 1e39 is finite as a double but beyond the largest float,
  // about 3.4e38, so it is refused.
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

/// Converts a console token to an operation argument of `kind`.
bool argFor(Console& con, ArgKind kind, const Token* t, Arg& out, std::string& error) {
  // A null t means that no argument was written. Both mismatches are errors: an argument for an
  // operation that takes none, and none for one that needs it.
  if (kind == ArgKind::None) {
    if (t) {
      error = "the operation takes no argument";
      return false;
    }
    out = std::monostate{};
    return true;
  }
  if (!t) {
    error = std::string("the operation takes ") + argKindName(kind);
    return false;
  }
  if (kind == ArgKind::Object) {
    if (t->text.empty() || t->text[0] != '@') {
      error = "an object argument is written @PATH";
      return false;
    }
    PathTarget target;
    // The '@' is checked on the text, but the resolver gets the raw form, as the other commands'
    // paths do.
    if (!con.paths().resolve(t->raw, target, error)) return false;
    if (target.kind != PathTarget::Kind::Object) {
      error = "an object argument names an object, not a component or field";
      return false;
    }
    out = target.object;
    return true;
  }
  // Taken before the token is read as a value, so 12 or true reaches a string operation as text,
  // quoted or not.
  if (kind == ArgKind::String) {
    out = t->text;
    return true;
  }
  nlohmann::json v = tokenValue(*t);
  if (kind == ArgKind::Bool && v.is_boolean()) {
    out = v.get<bool>();
    return true;
  }
  if (kind == ArgKind::Int && v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    // Checked in 64 bits before narrowing, so 2147483648 is reported as out of range instead of
    // wrapping to a negative int.
    if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
      error = "int argument out of range: " + excerpt(t->text);
      return false;
    }
    out = static_cast<int>(i);
    return true;
  }
  // is_number also holds for integers, so 2 is accepted where a float is wanted; the Int case
  // above does not take fractions.
  if (kind == ArgKind::Float && v.is_number()) {
    double d = v.get<double>();
    if (!floatInRange(d)) {
      error = "float argument out of range: " + excerpt(t->text);
      return false;
    }
    out = static_cast<float>(d);
    return true;
  }
  error = std::string("the operation takes ") + argKindName(kind) + ", got " + excerpt(t->text);
  return false;
}

/// An argument from its written form alone, for messages whose receivers differ.
Arg looseArg(Console& con, const Token& t, std::string& error, bool& ok) {
  // The result may be any Arg, even an empty one, so failure is told through ok and error alone.
  ok = true;
  // Only an unquoted '@' makes an object reference; "@door" in quotes stays text.
  if (!t.quoted && !t.text.empty() && t.text[0] == '@') {
    Arg a;
    ok = argFor(con, ArgKind::Object, &t, a, error);
    return a;
  }
  nlohmann::json v = tokenValue(t);
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) {
    int64_t i = v.get<int64_t>();
    // A whole number too large for int is not refused but goes on to the float case: 3000000000 is
    // sent as a float.
    if (i >= std::numeric_limits<int>::min() && i <= std::numeric_limits<int>::max())
      return static_cast<int>(i);
  }
  if (v.is_number()) {
    double d = v.get<double>();
    if (!floatInRange(d)) {
      ok = false;
      error = "float argument out of range: " + excerpt(t.text);
      return std::monostate{};
    }
    return static_cast<float>(d);
  }
  // What is neither a boolean nor a number is passed as its plain text.
  return t.text;
}

const char* reachabilityName(NetworkReachability r) {
  // The words are those that device accepts for network=, so an answer can be given back as an
  // option. The "?" covers a value outside the enumerators.
  switch (r) {
    case NetworkReachability::NotReachable:
      return "none";
    case NetworkReachability::ReachableViaCarrierDataNetwork:
      return "carrier";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
      return "lan";
  }
  return "?";
}

}  // namespace

namespace {
/// One entry of an input list: an action held, or an axis value for every frame.
struct InputItem {
  // For an action only action counts; for an axis only move and look do. The input command adds
  // move and look of each item regardless, as an action leaves them at their defaults.
  bool isAction = true;
  Action action{};
  Vec2 move, look;
};

bool parseInputItem(const std::string& s, InputItem& out, std::string& error) {
  // Action names are tried first, so an axis word is reached only when no action bears that name.
  if (actionFromName(s, out.action)) return true;
  out.isAction = false;
  if (s == "forward")
    out.move = {0, 1};
  else if (s == "back")
    out.move = {0, -1};
  else if (s == "left")
    out.move = {-1, 0};
  else if (s == "right")
    out.move = {1, 0};
  else if (s.starts_with("lookx=") || s.starts_with("looky=")) {
    double d;
    // Both prefixes are six characters long, and the fifth, s[4], tells the axis: lookx=-90 leaves
    // "-90" to parse and sets look.x to -90.
    std::string v = s.substr(6);
    auto r = std::from_chars(v.data(), v.data() + v.size(), d);
    // The whole rest must be a number; the finite test is needed for nan, which the range
    // comparison alone would let through.
    if (r.ec != std::errc() || r.ptr != v.data() + v.size() || !std::isfinite(d) ||
        std::fabs(d) > 180) {
      error = s.substr(0, 5) + "= needs degrees per frame from -180 to 180";
      return false;
    }
    (s[4] == 'x' ? out.look.x : out.look.y) = static_cast<float>(d);
  } else {
    // The list is built from the Action enumeration, so a new action appears in the message
    // without a change here.
    std::string names;
    for (std::size_t i = 0; i < static_cast<std::size_t>(Action::Count); ++i)
      names += std::string(i ? " " : "") + std::string(actionName(static_cast<Action>(i)));
    error = "unknown input " + excerpt(s) + " (actions: " + names +
            "; axes: forward back left right lookx=DEG looky=DEG)";
    return false;
  }
  return true;
}
}  // namespace

void Console::addStateCommands() {
  addCommand("get", "get PATH",
             [this](const std::vector<Token>& args, Answer& out, std::string& e) {
               if (args.size() != 1) return false;
               PathTarget t;
               nlohmann::json v;
               if (!paths_.resolve(args[0].raw, t, e) || !paths_.get(t, v, e)) return false;
               out["value"] = v;
               return true;
             });
  addCommand("set", "set PATH VALUE",
             [this](const std::vector<Token>& args, Answer& out, std::string& e) {
               if (args.size() != 2) return false;
               PathTarget t;
               // The setter gets the whole token, not its text, so it can tell a quoted value from
               // a bare one.
               if (!paths_.resolve(args[0].raw, t, e) || !paths_.set(t, args[1], e)) return false;
               nlohmann::json v;
               // Reads the value back, so the answer shows what the target now holds, not what was
               // typed. If the reading fails the set still counts as done, and the answer has no
               // value.
               if (paths_.get(t, v, e)) out["value"] = v;
               return true;
             });
  addCommand("del", "del prefs.KEY",
             [this](const std::vector<Token>& args, Answer&, std::string& e) {
               if (args.size() != 1) return false;
               PathTarget t;
               if (!paths_.resolve(args[0].raw, t, e)) return false;
               // Checked before the erase because other kinds of target also resolve, and for them
               // the key names no saved value.
               if (t.kind != PathTarget::Kind::Pref) {
                 e = "del removes saved keys only: del prefs.KEY";
                 return false;
               }
               app_.prefs().erase(t.key);
               return true;
             });
  addCommand("prefs", "prefs", [this](const std::vector<Token>& args, Answer& out, std::string&) {
    if (!args.empty()) return false;
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    for (auto& [k, v] : app_.prefs().entries()) all[k] = v;
    out["prefs"] = all;
    return true;
  });
  addCommand("device", "device [memory=MB] [os=\"TEXT\"] [network=none|carrier|lan]",
             [this](const std::vector<Token>& args, Answer& out, std::string& e) {
               std::map<std::string, std::string> opts;
               // Options start at argument 0 and all are optional; a bare device changes nothing
               // and reports the current values.
               if (!options(args, 0, {"memory", "os", "network"}, opts, e)) return false;
               int memory = 0;
               if (opts.count("memory")) {
                 const std::string& m = opts["memory"];
                 auto r = std::from_chars(m.data(), m.data() + m.size(), memory);
                 // from_chars stops at the first character that is not a digit, so 512MB is
                 // refused by the r.ptr test.
                 if (r.ec != std::errc() || r.ptr != m.data() + m.size() || memory < 0) {
                   e = "memory= needs a whole number of MB, 0 or more";
                   return false;
                 }
               }
               NetworkReachability net = NetworkReachability::NotReachable;
               if (opts.count("network")) {
                 const std::string& n = opts["network"];
                 if (n == "none")
                   net = NetworkReachability::NotReachable;
                 else if (n == "carrier")
                   net = NetworkReachability::ReachableViaCarrierDataNetwork;
                 else if (n == "lan")
                   net = NetworkReachability::ReachableViaLocalAreaNetwork;
                 else {
                   e = "network= is none, carrier or lan";
                   return false;
                 }
               }
               // Nothing is overridden until each option has been parsed, so a bad network= leaves
               // a valid memory= unapplied too.
               Device& d = app_.device();
               if (opts.count("memory")) d.overrideMemoryMb(memory);
               if (opts.count("os")) d.overrideOperatingSystem(opts["os"]);
               if (opts.count("network")) d.overrideNetworkReachability(net);
               // Queried from the device after the overrides, so options that were not given show
               // the values in force.
               out["memory"] = d.memoryMb();
               out["os"] = d.operatingSystem();
               out["network"] = reachabilityName(d.networkReachability());
               return true;
             });
}

void Console::addActionCommands() {
  addCommand("input", "input PRESS[,PRESS...] [frames=N]",
             [this](const std::vector<Token>& args, Answer& out, std::string& e) {
               if (args.empty()) return false;
               std::vector<InputItem> items;
               const std::string& list = args[0].text;
               // The <= lets the loop run once more when the list ends in a comma; the empty entry
               // then goes to parseInputItem instead of being silently dropped.
               for (std::size_t start = 0; start <= list.size();) {
                 std::size_t comma = list.find(',', start);
                 std::string one = list.substr(
                     start, comma == std::string::npos ? std::string::npos : comma - start);
                 InputItem item;
                 if (!parseInputItem(one, item, e)) return false;
                 items.push_back(item);
                 if (comma == std::string::npos) break;
                 start = comma + 1;
               }
               std::map<std::string, std::string> opts;
               if (!options(args, 1, {"frames"}, opts, e)) return false;
               int64_t frames = 1;
               if (opts.count("frames")) {
                 const std::string& f = opts["frames"];
                 auto r = std::from_chars(f.data(), f.data() + f.size(), frames);
                 // At least one frame is required, since without a frame the input would be set
                 // and taken back unseen by the world.
                 if (r.ec != std::errc() || r.ptr != f.data() + f.size() || frames < 1 ||
                     frames > 1'000'000) {
                   e = "frames= needs a count from 1 to 1000000";
                   return false;
                 }
               }
               InputState& in = world().input();
               // An interruption answers the frames that did run.
               int64_t ran = 0;
               // The input is set again before each frame, so it is held throughout. Axis entries
               // add up without normalising: forward,left gives a move of (-1, 1), and
               // forward,back cancels to (0, 0).
               for (; ran < frames; ++ran) {
                 Vec2 move, look;
                 for (const InputItem& it : items) {
                   if (it.isAction) in.press(it.action);
                   move = {move.x + it.move.x, move.y + it.move.y};
                   look = {look.x + it.look.x, look.y + it.look.y};
                 }
                 in.move = move;
                 in.look = look;
                 // Leaves before ran is incremented, so the refused frame is not counted.
                 if (!step()) break;
               }
               // Runs after an interruption as well, so the listed actions do not remain pressed.
               for (const InputItem& it : items)
                 if (it.isAction) in.release(it.action);
               in.move = {};
               out["frames"] = ran;
               return true;
             });
  addCommand("call", "call TYPE.OP [ARG] | call @PATH:TYPE.OP [ARG]",
             [this](const std::vector<Token>& args, Answer&, std::string& e) {
               if (args.empty() || args.size() > 2) return false;
               const std::string& spec = args[0].raw;
               std::size_t dot = spec.rfind('.');
               // Splits at the last dot, so earlier dots stay with the path: @A.b:Door.Open gives
               // @A.b:Door and Open. Requiring a dot also means that spec is not empty when its
               // first character is read below.
               if (dot == std::string::npos || dot + 1 == spec.size()) {
                 e = "call names TYPE.OP or @PATH:TYPE.OP";
                 return false;
               }
               std::string opName = spec.substr(dot + 1);
               Component* c = nullptr;
               if (spec[0] == '@') {
                 PathTarget t;
                 if (!paths_.resolve(spec.substr(0, dot), t, e)) return false;
                 if (t.kind != PathTarget::Kind::Component) {
                   e = "call @PATH:TYPE.OP needs the component type after ':'";
                   return false;
                 }
                 c = t.component;
               } else {
                 std::string type = spec.substr(0, dot);
                 const TypeInfo* ti = world().registry().find(type);
                 if (!ti) {
                   e = "unknown component type " + excerpt(type);
                   return false;
                 }
                 // The form without a path works only when exactly one live component of the type
                 // exists. With several, the command refuses rather than pick one, and the message
                 // shows how to name it.
                 std::vector<Component*> found;
                 world().findComponents(*ti, found);
                 if (found.empty()) {
                   e = "no live " + type + " component";
                   return false;
                 }
                 if (found.size() > 1) {
                   e = std::to_string(found.size()) + " live " + type +
                       " components: name one with call @PATH:" + type + "." + excerpt(opName);
                   return false;
                 }
                 c = found[0];
               }
               const OpInfo* op = c->type().op(opName);
               if (!op) {
                 e = c->type().name + " has no operation " + excerpt(opName);
                 return false;
               }
               Arg a;
               // A missing argument is passed as null, so argFor decides by the operation's kind
               // whether that is allowed. The call follows only after the conversion has
               // succeeded.
               if (!argFor(*this, op->arg, args.size() == 2 ? &args[1] : nullptr, a, e))
                 return false;
               op->call(*c, a);
               return true;
             });
  addCommand("press", "press REF", [this](const std::vector<Token>& args, Answer&, std::string& e) {
    if (args.size() != 1) return false;
    PathTarget t;
    if (!paths_.resolve(args[0].raw, t, e)) return false;
    Button* b = nullptr;
    // REF can name the button itself, the object that carries it, or a field or list element that
    // refers to either. Each route that finds no button leaves b null and shares one error below.
    if (t.kind == PathTarget::Kind::Component)
      b = dynamic_cast<Button*>(t.component);
    else if (t.kind == PathTarget::Kind::Object)
      b = t.object->getComponent<Button>();
    else if (t.kind == PathTarget::Kind::Field || t.kind == PathTarget::Kind::Element) {
      // Fields without a target function hold no reference. A null h is fine for the casts that
      // follow, since dynamic_cast of a null pointer gives null.
      Handled* h = t.field->target ? t.field->target(t.component, t.index) : nullptr;
      if (auto* o = dynamic_cast<GameObject*>(h))
        b = o->getComponent<Button>();
      else
        b = dynamic_cast<Button*>(h);
    }
    if (!b) {
      e = excerpt(args[0].text) + " is not a button and carries none";
      return false;
    }
    // click is called directly, so whether the button could be pressed at all is checked here
    // first.
    if (!b->gameObject().activeInHierarchy()) {
      e = "the button " + b->gameObject().path() + " is not active";
      return false;
    }
    if (!b->interactable || !b->enabled()) {
      e = "the button " + b->gameObject().path() + " is not interactable";
      return false;
    }
    b->click();
    return true;
  });
  addCommand("send", "send @PATH MESSAGE [ARG]",
             [this](const std::vector<Token>& args, Answer& out, std::string& e) {
               if (args.size() < 2 || args.size() > 3) return false;
               PathTarget t;
               if (!paths_.resolve(args[0].raw, t, e)) return false;
               if (t.kind != PathTarget::Kind::Object) {
                 e = "send names an object: send @PATH MESSAGE";
                 return false;
               }
               if (!t.object->activeInHierarchy()) {
                 e = t.object->path() + " is not active; messages go to active objects only";
                 return false;
               }
               const std::string& msg = args[1].text;
               Arg a;
               if (args.size() == 3) {
                 bool ok;
                 // Several components may receive the message with different argument kinds, so
                 // the argument is typed by how it is written and not by one operation's
                 // signature.
                 a = looseArg(*this, args[2], e, ok);
                 if (!ok) return false;
               }
               // Counted before sending, as the operations may change the object. A message that
               // no component has an operation for becomes an error, so a misspelt name does not
               // pass unnoticed.
               int receivers = 0;
               for (auto& c : t.object->components())
                 if (c->type().op(msg)) ++receivers;
               if (receivers == 0) {
                 e = "no component of " + t.object->path() + " has an operation " + excerpt(msg);
                 return false;
               }
               world().sendMessage(*t.object, msg, a);
               out["receivers"] = receivers;
               return true;
             });
}

void Console::addStreamCommands() {
  addCommand("log", "log", [this](const std::vector<Token>& args, Answer& out, std::string&) {
    if (!args.empty()) return false;
    const Log& log = app_.log();
    std::size_t total = log.total();
    std::size_t buffered = log.lines().size();
    std::size_t firstBuffered = total - buffered;
    nlohmann::ordered_json lines = nlohmann::ordered_json::array();
    // Lines that left the buffer since the last call cannot be returned: with the cursor at 5 and
    // the first buffered line at 20, reading starts at 20 and dropped is 15.
    std::size_t from = std::max(logCursor_, firstBuffered);
    for (std::size_t i = from; i < total; ++i) lines.push_back(log.lines()[i - firstBuffered]);
    out["lines"] = lines;
    if (from > logCursor_) out["dropped"] = from - logCursor_;
    // Moves to the end even when lines were dropped, so each loss is reported once.
    logCursor_ = total;
    return true;
  });
  addCommand("links", "links", [this](const std::vector<Token>& args, Answer& out, std::string&) {
    if (!args.empty()) return false;
    const auto& rec = app_.links().recorded();
    nlohmann::ordered_json links = nlohmann::ordered_json::array();
    // The min keeps the start inside the list should it be shorter than at the last call. With
    // nothing new the answer is an empty array.
    for (std::size_t i = std::min(linkCursor_, rec.size()); i < rec.size(); ++i)
      links.push_back(rec[i]);
    linkCursor_ = rec.size();
    out["links"] = links;
    return true;
  });
}

}  // namespace sl
