#pragma once
/// Moves its object along a path over the walkable floor: toward each corner in turn at a set
/// speed, turning to face where it goes, until it is within the stopping distance of the
/// destination. Without a NavSurface in the scene it heads straight for the destination.

#include <cstddef>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"

namespace sl {

class NavSurface;

class NavAgent : public Component {
 public:
  float speed = 3.5f;
  /// Degrees per second.
  float angularSpeed = 360;
  float stoppingDistance = 0.5f;
  /// Turns the object toward its motion.
  bool updateRotation = true;
  /// The walkable floor; the scene's first NavSurface when left empty.
  Ref<NavSurface> surface;

  void awake() override;
  void start() override;
  void update() override;

  /// Plans a path to `destination` and starts along it; false when none exists.
  bool setDestination(const Vec3& destination);
  /// Stops where it is and forgets the path.
  void stop();
  bool hasPath() const { return next_ < corners_.size(); }
  const Vec3& destination() const { return destination_; }
  /// Distance along the rest of the path (0 without one).
  float remainingDistance() const;
  /// Velocity of the last update.
  const Vec3& velocity() const { return velocity_; }

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<NavAgent>& t);

 private:
  std::vector<Vec3> corners_;
  std::size_t next_ = 0;
  Vec3 destination_;
  Vec3 velocity_;
};

}  // namespace sl
