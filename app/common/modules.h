#pragma once
/// The modules of this build, as the root CMakeLists.txt lists them; CMake generates the
/// definition (modules.gen.cpp in the build folder) from the modules present.

#include <span>

#include "engine/module.h"

namespace sl {

/// The descriptors of the modules present, in the order their types register and they install.
std::span<const ModuleDescriptor* const> buildModules();

}  // namespace sl
