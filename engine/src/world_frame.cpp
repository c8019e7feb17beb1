// The order of the phases of one frame. Each position has its reason; change them here only.

#include <algorithm>
#include <cmath>

#include "engine/world.h"

namespace sl {

const char* framePhaseName(FramePhase p) {
  switch (p) {
    case FramePhase::LoadBetweenFrames:
      return "LoadBetweenFrames";
    case FramePhase::Time:
      return "Time";
    case FramePhase::FixedUpdates:
      return "FixedUpdates";
    case FramePhase::FixedSystems:
      return "FixedSystems";
    case FramePhase::Starts:
      return "Starts";
    case FramePhase::DeferredEmissions:
      return "DeferredEmissions";
    case FramePhase::Updates:
      return "Updates";
    case FramePhase::AfterUpdate:
      return "AfterUpdate";
    case FramePhase::DelayedCalls:
      return "DelayedCalls";
    case FramePhase::Sequences:
      return "Sequences";
    case FramePhase::LateUpdates:
      return "LateUpdates";
    case FramePhase::Destruction:
      return "Destruction";
    case FramePhase::LoadDuringFrame:
      return "LoadDuringFrame";
  }
  return "?";
}

void World::step(double realDt) {
  // 1. A load asked for between frames (console, start-up) takes effect before the frame, so the
  //    new scene runs this frame.
  enterPhase(FramePhase::LoadBetweenFrames);
  if (pendingScene_ >= 0) applyPendingLoad();

  inFrame_ = true;
  ++time_.frameCount;

  // 2. Time: game time is real time times the time scale.
  enterPhase(FramePhase::Time);
  if (!(realDt >= 0)) realDt = 0;
  time_.unscaledDeltaTime = static_cast<float>(realDt);
  time_.deltaTime = static_cast<float>(realDt * time_.timeScale);
  time_.realTime += realDt;
  time_.time += static_cast<double>(time_.deltaTime);

  // 3. Fixed steps (fixed updates, then physics and its contacts): they see the poses the
  //    previous frame left, as the frame's updates will see their results.
  fixedUpdates();

  // 4. Start hooks of everything enabled since the last frame, before its first update.
  enterPhase(FramePhase::Starts);
  runStarts();

  // 5. Deferred emissions queued by earlier frames: before the updates, so that this frame acts
  //    on what the last one reported (a hit box's damage is heard one frame after it).
  enterPhase(FramePhase::DeferredEmissions);
  deferred_.deliver();

  // 6. Updates.
  enterPhase(FramePhase::Updates);
  runPass(updaters_, &Component::update);
  enterPhase(FramePhase::AfterUpdate);
  for (WorldSystem* s : systems_) s->afterUpdate();

  // 7. Delayed calls, then sequences: both were asked for by updates or earlier frames, and
  //    late updates should see what they did (a shown panel, a moved weapon).
  enterPhase(FramePhase::DelayedCalls);
  scheduler_.runDelayedCalls();
  enterPhase(FramePhase::Sequences);
  scheduler_.runSequences();

  // 8. Late updates: cameras and followers settle after everything moved.
  enterPhase(FramePhase::LateUpdates);
  runPass(lateUpdaters_, &Component::lateUpdate);

  // 9. Destruction, then a scene load: last, because anything that ran this frame may still
  //    expect the objects it destroyed or the scene it left to be there until the frame ends.
  endOfFrame();
  input_.endFrame();
  inFrame_ = false;
}

void World::fixedUpdates() {
  fixedAccumulator_ += time_.deltaTime;
  const float dt = time_.fixedDeltaTime;
  const float frameDelta = time_.deltaTime;
  // A long frame runs a bounded number of steps instead of spiralling: 8 steps' worth of real
  // time. The bound grows with the time scale, so that physics keeps pace with game time at
  // every scale the world takes (84 steps a frame at 100 and 60 frames a second).
  const int maxSteps = 8 * static_cast<int>(std::ceil(std::max(1.0f, time_.timeScale)));
  int steps = 0;
  while (fixedAccumulator_ >= dt && steps < maxSteps) {
    time_.inFixedStep = true;
    time_.deltaTime = dt;
    enterPhase(FramePhase::FixedUpdates);
    runPass(fixedUpdaters_, &Component::fixedUpdate);
    enterPhase(FramePhase::FixedSystems);
    for (WorldSystem* s : systems_) s->fixedStep(dt);
    fixedAccumulator_ -= dt;
    ++steps;
  }
  if (steps == maxSteps) fixedAccumulator_ = std::min(fixedAccumulator_, static_cast<double>(dt));
  time_.inFixedStep = false;
  time_.deltaTime = frameDelta;
}

void World::runStarts() {
  // Starts may enable further components; those start in the same pass.
  while (!startQueue_.empty()) {
    startBatch_.swap(startQueue_);
    startQueue_.clear();
    std::sort(startBatch_.begin(), startBatch_.end(), &World::runsBefore);
    for (Component* c : startBatch_) {
      if (!c->startQueued_) continue;  // went dead in the meantime
      c->startQueued_ = false;
      if (!c->live_ || c->started_) continue;
      c->started_ = true;
      c->start();
    }
    startBatch_.clear();
  }
}

void World::runPass(PassList& list, void (Component::*hook)()) {
  list.iterating = true;
  const std::size_t n = list.items.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = list.items[i];
    if (c && c->live_ && c->started_) (c->*hook)();
  }
  list.iterating = false;
  list.settle();
}

void World::endOfFrame() {
  enterPhase(FramePhase::Destruction);
  if (!destroyComponents_.empty()) {
    for (auto& r : destroyComponents_)
      if (Component* c = r.get()) destroyComponentNow(*c);
    destroyComponents_.clear();
  }
  if (!destroyQueue_.empty()) {
    // Destroying a parent takes its children: resolve each entry when its turn comes.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i)
      if (GameObject* o = destroyQueue_[i].get()) destroyNow(*o);
    destroyQueue_.clear();
  }
  enterPhase(FramePhase::LoadDuringFrame);
  if (pendingScene_ >= 0) applyPendingLoad();
}

}  // namespace sl
