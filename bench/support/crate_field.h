#pragma once
/// The open ground the soldier benchmarks fight on: a floor, 40 crates in rings around the middle
/// and a walkability surface over it all, shared so that the crowd and the 15-soldier benchmarks
/// measure on the same kind of field.

#include <cmath>
#include <string>

#include "engine/object.h"
#include "engine/world.h"
#include "physics/physics.h"
#include "soldiers/nav_surface.h"

namespace sl::bench {

/// A `size` x `size` floor with crates in five rings from `innerRadius`, `ringStep` apart.
inline void buildCrateField(World& world, float size, float innerRadius, float ringStep) {
  GameObject& floor = world.createObject("Floor");
  floor.setPosition({0, -0.5f, 0});
  floor.addComponent<BoxCollider>().size = {size, 1, size};
  for (int i = 0; i < 40; ++i) {
    GameObject& o = world.createObject("Crate" + std::to_string(i));
    const float a = static_cast<float>(i) * 0.7f;
    const float r = innerRadius + static_cast<float>(i % 5) * ringStep;
    o.setPosition({std::sin(a) * r, 1, std::cos(a) * r});
    o.setEulerAngles({0, static_cast<float>(i * 23 % 90), 0});
    o.addComponent<BoxCollider>().size = {1.5f + static_cast<float>(i % 3), 2, 1};
  }
  world.createObject("Navigation").addComponent<NavSurface>().size = {size, size};
}

}  // namespace sl::bench
