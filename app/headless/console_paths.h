#pragma once
/// The console's PATH forms: saved keys, time, frame, scene, TYPE.FIELD and @object paths with
/// chained suffixes. Resolves a path to a target, reads it as JSON and writes it from a token.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "headless/console_line.h"

namespace sl {

class Application;
class Component;
class GameObject;
struct FieldInfo;

struct PathTarget {
  enum class Kind { Pref, Time, Frame, Scene, Object, Component, Field, Element, Property };
  Kind kind = Kind::Frame;
  std::string key;                   ///< saved key, or the property / time / scene name
  GameObject* object = nullptr;      ///< Object, and the owner of an object Property
  Component* component = nullptr;    ///< Component, a field's owner (null for statics)
  const FieldInfo* field = nullptr;  ///< Field and Element
  std::size_t index = 0;             ///< Element
};

class PathResolver {
 public:
  explicit PathResolver(Application& app) : app_(app) {}

  /// Resolves `raw` (a token as written, quotes included). False with `error` naming the part
  /// that names nothing.
  bool resolve(std::string_view raw, PathTarget& out, std::string& error) const;
  /// The value at `t` as JSON.
  bool get(const PathTarget& t, nlohmann::json& value, std::string& error) const;
  /// Writes `value` to `t`; nothing changes when it fails.
  bool set(const PathTarget& t, const Token& value, std::string& error) const;

 private:
  bool suffixes(std::string_view rest, PathTarget& t, std::string& error) const;
  bool member(std::string_view name, PathTarget& t, std::string& error) const;
  Application& app_;
};

/// A token as JSON: true/false, an integer, a number, else its text as a string.
nlohmann::json tokenValue(const Token& t);

}  // namespace sl
