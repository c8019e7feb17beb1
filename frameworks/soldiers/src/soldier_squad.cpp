// The places of the soldiers that fire at once.

#include "soldiers/soldier_squad.h"

#include <algorithm>

#include "soldiers/soldier_ai.h"

namespace sl {

// A destroyed or disabled soldier loses its place here even if release() was never called for it.
void SoldierSquad::dropStale() {
  std::erase_if(holders_, [](const Ref<SoldierAI>& r) {
    const SoldierAI* ai = r.get();
    return !ai || !ai->isActiveAndEnabled();
  });
}

bool SoldierSquad::engage(SoldierAI& ai, int limit) {
  for (const Ref<SoldierAI>& r : holders_)
    if (r.get() == &ai) return true;
  // Stale holders must go before the count: with limit 2, one live and one disabled holder leave a
  // size of 1, so the newcomer gets in.
  dropStale();
  if (static_cast<int>(holders_.size()) >= limit) return false;
  holders_.push_back(Ref<SoldierAI>(&ai));
  return true;
}

void SoldierSquad::release(const SoldierAI& ai) {
  std::erase_if(holders_, [&](const Ref<SoldierAI>& r) { return r.get() == &ai; });
}

int SoldierSquad::engaged() {
  dropStale();
  return static_cast<int>(holders_.size());
}

}  // namespace sl
