#pragma once
/// The splash loader of scene 0: fills its bar, asks for the two small top banners after two
/// seconds, and loads the next scene of the build once the bar is full.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/ui.h"

namespace sl {

class LoadingSplash1 : public Component {
 public:
  /// The bar: an object with an Image, drawn filled by currentamount / 100.
  Ref<GameObject> loadingbar;
  /// Progress in percent, 0 to 100.
  float currentamount = 0;
  /// Percent per second of game time.
  float speed = 0;

  /// Finds the bar's image and schedules loadingAds.
  void start() override;
  /// Fills the bar; once full, asks for the next scene.
  void update() override;
  /// Shows the top-left and top-right small banners when there is an ad manager.
  void loadingAds();

  /// Its fields and operations under the names scene files use.
  static void describe(TypeBuilder<LoadingSplash1>& t);

 private:
  Ref<Image> bar_;
  bool loadFailed_ = false;
};

}  // namespace sl
