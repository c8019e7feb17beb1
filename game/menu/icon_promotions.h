#pragma once
/// The cross-promotion icon of the menu: it cycles through the promoted games' icons in real
/// time and opens the shown game's store link when pressed.

#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/sequence.h"
#include "engine/ui.h"

namespace sl {

class IconPromotions : public Component {
 public:
  /// Shows the promoted game's icon.
  Ref<Image> icon_sprite;
  /// Icons (sprite names) of the promoted games.
  std::vector<std::string> icons;
  /// Store links of the promoted games, parallel to icons.
  std::vector<std::string> urls;
  /// Link of the icon shown.
  std::string current_url;
  /// Seconds of real time between icon changes.
  float time_to_change = 0;
  /// Notice shown when the icon is pressed without a network connection.
  Ref<GameObject> urlPanel;

  /// Shows the first icon and starts the cycle.
  void onEnable() override;
  /// Opens current_url, or shows urlPanel when there is no network.
  void urls_btn_clicked();
  /// Every time_to_change real seconds, shows a randomly chosen icon.
  Sequence change_urls();

  /// Its fields and operations under the names scene files use.
  static void describe(TypeBuilder<IconPromotions>& t);

 private:
  void showIcon(std::size_t i);
};

}  // namespace sl
