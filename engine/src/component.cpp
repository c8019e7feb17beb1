/*
 * Passes a component's requests for delayed calls, sequences and problem reports on to its world,
 * reached through the owning object. Operations given by name are first resolved to an index in
 * the type's table, while member functions go to the scheduler as they are. Pending work is kept
 * by the scheduler, so cancelling and querying must use the same component and key as scheduling
 * did. Apart from isActiveAndEnabled, the methods rely on object_ being set.
 */
#include "engine/component.h"

#include <string>

#include "engine/object.h"
#include "engine/world.h"

namespace sl {

World& Component::world() const {
  return object_->world();
}

const Time& Component::time() const {
  return object_->world().time();
}

void Component::setEnabled(bool e) {
  // An unchanged value stops here, so the world hears of real changes only; enabled_ is not
  // written here but left to the world's call.
  if (enabled_ == e) return;
  world().setComponentEnabled(*this, e);
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && object_ && object_->activeInHierarchy();
}

bool Component::invoke(std::string_view op, double delay) {
  int i = type_->opIndex(op);
  if (i < 0) {
    world().log().warn("Invoke: " + type_->name + " has no operation \"" + std::string(op) +
                       "\" (on " + object_->path() + ")");
    return false;
  }
  // The scheduler is given just an index and a delay, with no place for an argument value.
  if (type_->ops[static_cast<std::size_t>(i)].arg != ArgKind::None) {
    world().log().warn("Invoke: " + type_->name + "." + std::string(op) +
                       " takes an argument and cannot be scheduled");
    return false;
  }
  world().scheduler().invoke(*this, i, delay);
  return true;
}

void Component::invokeMember(Member fn, double delay, Clock clock) {
  world().scheduler().invoke(*this, fn, delay, clock);
}

void Component::cancelMember(Member fn) {
  world().scheduler().cancel(*this, fn);
}

bool Component::memberPending(Member fn) const {
  return object_->world().scheduler().pending(*this, fn);
}

void Component::cancelInvoke(std::string_view op) {
  if (op.empty()) {
    world().scheduler().cancel(*this, -1);
    return;
  }
  int i = type_->opIndex(op);
  // An unknown name also has a negative index; passing it on could be taken for the -1 that an
  // empty name sends.
  if (i >= 0) world().scheduler().cancel(*this, i);
}

bool Component::isInvoking(std::string_view op) const {
  int i = op.empty() ? -1 : type_->opIndex(op);
  // Answers for an unknown name here, keeping -1 for the empty name's query.
  if (!op.empty() && i < 0) return false;
  return object_->world().scheduler().pending(*this, i);
}

void Component::startSequence(Sequence s, std::string_view name) {
  // The caller gets no result, so the warning is the sole sign that the sequence was dropped.
  if (!object_->activeInHierarchy()) {
    world().log().warn("Sequence " + std::string(name) + " of " + type_->name +
                       " not started: " + object_->path() + " is inactive");
    return;
  }
  world().scheduler().start(*this, std::move(s), name);
}

void Component::reportSetupProblem(std::string_view field, std::string_view what) const {
  World& w = world();
  const std::string path = object_->path();
  w.reportContentProblem(
      {ContentProblemKind::Setup, w.activeSceneFile(), path, std::string(field), std::string(what)},
      type_->name + " on " + path + ": " + std::string(what));
}

void Component::stopSequences(std::string_view name) {
  world().scheduler().stop(*this, name, false);
}

void Component::stopAllSequences() {
  // The final true asks for everything, so the name stays empty; stopSequences passes false with a
  // name.
  world().scheduler().stop(*this, {}, true);
}

}  // namespace sl
