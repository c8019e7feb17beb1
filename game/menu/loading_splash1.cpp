#include "menu/loading_splash1.h"

#include <string>

#include "ads/ads_manager.h"
#include "engine/world.h"

namespace sl {

void LoadingSplash1::start() {
  Image* image = loadingbar ? loadingbar->getComponent<Image>() : nullptr;
  if (!image)
    reportSetupProblem("loadingbar",
                       "loadingbar names no object with an Image; the bar is not drawn (set "
                       "\"loadingbar\" to the bar's path)");
  bar_ = image;
  invoke(&LoadingSplash1::loadingAds, 2.0);
}

void LoadingSplash1::update() {
  // The check reads the value before this frame's step, so the load is asked for one frame
  // after the bar is drawn full.
  if (currentamount < 100) {
    currentamount += speed * time().deltaTime;
  } else if (!loadFailed_ && !world().loadScene(world().activeSceneIndex() + 1)) {
    // Asked again every frame it would only repeat the engine's line; once says it.
    loadFailed_ = true;
    world().reportContentProblem(
        {ContentProblemKind::BuildList, "build.json", gameObject().path(), "",
         "the scene after the splash cannot be loaded"},
        "LoadingSplash1: the scene after the splash cannot be loaded; add it "
        "to the build list after the splash");
  }
  if (Image* bar = bar_.get()) bar->fillAmount = currentamount / 100;
}

void LoadingSplash1::loadingAds() {
  AdsManager* ads = AdsManager::Instance.get();
  if (!ads) return;
  ads->ShowBanner_ForId_1("TopLeftSmall");
  ads->ShowBanner_ForId_2("TopRightSmall");
}

void LoadingSplash1::describe(TypeBuilder<LoadingSplash1>& t) {
  t.field("loadingbar", &LoadingSplash1::loadingbar)
      .field("currentamount", &LoadingSplash1::currentamount)
      .field("speed", &LoadingSplash1::speed)
      .op("loadingAds", &LoadingSplash1::loadingAds);
}

}  // namespace sl
