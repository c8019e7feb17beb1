/*
 * Decides who receives a hit on an object by trying the component types in a fixed order, where
 * the first one found wins. deal applies the damage and victimOf names who would suffer it; both
 * must keep the same order, because a blast uses victimOf to avoid hurting one victim twice.
 */
#include "player/damage_router.h"

#include "enemy_targets.h"
#include "player/body_part.h"
#include "player/breakable_prop.h"
#include "player/player_character.h"
#include "player/simple_soldier.h"

namespace sl {

DamageRouter::Receiver DamageRouter::deal(GameObject& target, const DamageInfo& d,
                                          bool enemyHitBoxes) {
  if (auto* part = target.getComponent<BodyPart>()) {
    part->applyDamage(d);
    return Receiver::BodyPart;
  }
  if (auto* soldier = target.getComponent<SimpleSoldier>()) {
    soldier->applyDamage(d);
    return Receiver::Soldier;
  }
  if (auto* player = target.getComponent<PlayerCharacter>()) {
    // Noted before the damage so that the source is already known while the damage is processed.
    if (d.attacker) player->noteDamageSource(d.attackerPosition);
    player->ApplyDamage(d.amount);
    return Receiver::Player;
  }
  if (auto* prop = target.getComponent<BreakableProp>()) {
    prop->applyDamage(d);
    return Receiver::Prop;
  }
  if (EnemyHitBox* box = enemy::hitBoxOn(target)) {
    // With enemyHitBoxes false the box stays undamaged and the caller is told that nothing
    // received the hit.
    if (!enemyHitBoxes) return Receiver::None;
    enemy::damage(*box, d);
    return Receiver::EnemyHitBox;
  }
  return Receiver::None;
}

const Handled* DamageRouter::victimOf(GameObject& target) {
  if (auto* part = target.getComponent<BodyPart>()) {
    // Two parts of one soldier give the same pointer; a part without a soldier stands for itself.
    if (SimpleSoldier* s = part->soldier.get()) return s;
    return part;
  }
  if (auto* soldier = target.getComponent<SimpleSoldier>()) return soldier;
  if (auto* player = target.getComponent<PlayerCharacter>()) return player;
  if (auto* prop = target.getComponent<BreakableProp>()) return prop;
  if (EnemyHitBox* box = enemy::hitBoxOn(target)) return enemy::victimOf(*box);
  return nullptr;
}

}  // namespace sl
