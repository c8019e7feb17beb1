#pragma once
/// A module's one entry for the application: its name, its component types and what it puts
/// into a world. The module folder `.../<name>` builds `sl_<name>` and defines
/// `const ModuleDescriptor& <name>Module()`; CMake lists the modules of a build once, and the
/// application registers and installs them in that order.

#include <filesystem>
#include <memory>

namespace sl {

class Device;
class TypeRegistry;
class World;

/// What installers may need from the application that assembles the world.
struct ModuleContext {
  const Device& device;
  /// Headless runs: full-screen ads close by themselves.
  bool headless = true;
  /// The game's data folder (beside the store file), where analytics.ndjson goes.
  std::filesystem::path dataDir;
};

struct ModuleDescriptor {
  /// The module's folder name, as in the build's list of modules.
  const char* name;
  /// Registers the module's component types; null when it has none.
  void (*registerTypes)(TypeRegistry& reg);
  /// Creates the module's world services and systems and returns what owns them (null when it
  /// needs nothing kept); the world is destroyed before that handle. Null when it installs
  /// nothing.
  std::shared_ptr<void> (*install)(World& world, const ModuleContext& ctx);
  /// Hook points the game attaches its reactions to: released after every other module's
  /// handle, so that nothing released before finds a slot already gone.
  bool releaseLast = false;
};

}  // namespace sl
