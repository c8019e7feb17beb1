#pragma once
/// The five lessons of episode 1's first missions: shooting, moving, automatic fire, changing
/// weapons and the grenade. Each shows its pointer and prompt for a fixed time, then records
/// itself in the store so that it never shows again; the first and the last slow the game to a
/// tenth of its speed while they show. It also lays out the controls of those missions and of
/// missions 17 to 19.

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/registry.h"
#include "engine/sequence.h"

namespace sl {

class GameObject;
class PlayerCharacter;
class PrefStore;

class TutorialScript : public Component {
 public:
  // The mission screen's controls.
  Ref<GameObject> Zoom;
  Ref<GameObject> AutoFire;
  Ref<GameObject> GunChange;
  Ref<GameObject> MovePad;
  Ref<GameObject> GrnadThrow;
  Ref<GameObject> jump;
  Ref<GameObject> crouch;
  // Pointers and prompts of the lessons.
  Ref<GameObject> MoveHandLevel1;
  Ref<GameObject> ArrowAnimtOfirebtn;
  Ref<GameObject> Lvl1shoot;
  Ref<GameObject> ArrowAnim_Movepad;
  Ref<GameObject> Level2ShootDrum;
  Ref<GameObject> ArrowAnim_AutoFire;
  Ref<GameObject> level3Auto;
  Ref<GameObject> ArrowAnim_Gunchange;
  Ref<GameObject> level4gunchag;
  Ref<GameObject> ArrowanimGrnadThorw;
  Ref<GameObject> level5grnade;

  /// A lesson has started in this scene; at most one starts per scene load.
  static inline bool Checkk = false;

  void start() override;
  /// The layout on the first frame, then the lesson triggers.
  void update() override;

  Sequence Level1();
  Sequence Level2();
  Sequence Level3();
  Sequence Level4();
  Sequence Level5();

  static void describe(TypeBuilder<TutorialScript>& t);

 private:
  PrefStore* store() const;
  void layout();
  void triggers();
  /// The player is dead or the mission failed.
  bool playerDown() const;
  /// A slowed lesson's speed, and normal speed again unless something else took it since
  /// (the player's death already did).
  void slowMotion();
  void endSlowMotion();
  bool laidOut_ = false;
  /// This scene's lesson slowed the game and has not given the speed back yet.
  bool slowed_ = false;
  Ref<PlayerCharacter> player_;
};

}  // namespace sl

namespace sl {
/// Registers the tutorial's types (after the mission types).
void registerTutorialTypes(TypeRegistry& reg);
}  // namespace sl
