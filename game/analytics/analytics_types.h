#pragma once
/// Registration of the analytics folder's component types.

namespace sl {
class TypeRegistry;
/// Registers CompleteAnalytics, FailAnalytics, LevelCompleteAnalytics and
/// M1_LevelComplete_Analytics.
void registerAnalyticsTypes(TypeRegistry& reg);
}  // namespace sl
