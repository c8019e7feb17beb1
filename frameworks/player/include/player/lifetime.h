#pragma once
/// Removes its object a fixed time after it started (effects, spent shells, one-shot sounds).

#include "engine/component.h"

namespace sl {

class Lifetime : public Component {
 public:
  /// Game seconds from start to removal.
  float seconds = 5;

  void start() override;
  /// Destroys the object.
  void Expire();

  /// Registers its fields and operations under their data names.
  static void describe(TypeBuilder<Lifetime>& t);
};

}  // namespace sl
