/*
 * Rotates promotional icons and opens the link of the one on show. onEnable shows the first icon
 * and starts change_urls, which picks another at random after each wait. showIcon changes picture
 * and current_url together, so a click opens the link that belongs to the visible icon.
 */
#include "menu/icon_promotions.h"

#include "engine/random.h"
#include "engine/world.h"
#include "platform/device.h"
#include "platform/link_opener.h"

namespace sl {

void IconPromotions::onEnable() {
  if (icons.empty()) return;
  if (urls.size() < icons.size())
    reportSetupProblem("urls", "fewer urls than icons; the icons without a link open nothing");
  showIcon(0);
  startSequence(change_urls(), "change_urls");
}

// i must be below icons.size(); both callers check that the list is not empty first.
void IconPromotions::showIcon(std::size_t i) {
  if (Image* img = icon_sprite.get()) img->sprite.assign(icons[i]);
  // An icon without its link opens nothing rather than another game's page.
  if (i < urls.size())
    current_url.assign(urls[i]);
  else
    current_url.clear();
}

Sequence IconPromotions::change_urls() {
  while (!icons.empty()) {
    co_await waitRealSeconds(time_to_change);
    if (icons.empty()) break;  // emptied from the console while waiting
    // The draw does not exclude the icon on show, so the same one may come up again.
    showIcon(static_cast<std::size_t>(world().random().range(0, static_cast<int>(icons.size()))));
  }
}

void IconPromotions::urls_btn_clicked() {
  const Device* d = world().service<Device>();
  // A missing Device service counts as offline. This test precedes the link test, so an icon
  // without a link still brings up the panel when offline.
  if (!d || d->networkReachability() == NetworkReachability::NotReachable) {
    if (GameObject* p = urlPanel.get()) p->setActive(true);
    return;
  }
  if (current_url.empty()) return;
  if (LinkOpener* links = world().service<LinkOpener>()) links->open(current_url);
}

void IconPromotions::describe(TypeBuilder<IconPromotions>& t) {
  t.field("icon_sprite", &IconPromotions::icon_sprite)
      .field("icons", &IconPromotions::icons)
      .field("urls", &IconPromotions::urls)
      .field("time_to_change", &IconPromotions::time_to_change)
      .field("urlPanel", &IconPromotions::urlPanel)
      .state("current_url", &IconPromotions::current_url)
      .op("urls_btn_clicked", &IconPromotions::urls_btn_clicked)
      .op("change_urls", &IconPromotions::change_urls);
}

}  // namespace sl
