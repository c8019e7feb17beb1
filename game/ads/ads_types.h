#pragma once
/// Registration of the ads folder's component types.

namespace sl {
class TypeRegistry;
/// Registers AdsManager and NetworkRewardedVideo.
void registerAdsTypes(TypeRegistry& reg);
}  // namespace sl
