"""Playing one mission as a person new to shooters would (`--human`): it notices only the
enemies it can see, reacts after a person's reaction time, turns the view at a speed a mouse or
a thumb reaches, and its aim lands off the target and settles onto it over a few hundred
milliseconds, never quite still. It fires while the crosshair lies on the target.

Sight: an enemy counts as seen when the game's own sight line between it and the player is
clear (`SoldierAI.canSeePlayer`, which the soldier's look ray keeps), or while the player still
stands at the mission's start and the soldier has not moved from where the scene placed it
(every soldier's head is in sight of the start's eye point: the scene generator and
tests/mission_scenes_test.cpp hold that). Positions are read only of enemies so seen. The view
is turned with `input lookx=... looky=...`, never with `aim`.
"""

import math
import random

import game
from fight import MissionPlayer

TICK = 3                 # frames per decision: 50 ms
FRAME = 1.0 / 60.0
REACTION = (0.25, 0.35)  # seconds from a new target coming into view to the first move
TURN_SPEED = 150.0       # degrees per second at most: a thumb's sweep, a slow mouse
SETTLE = 0.4             # seconds: how fast the aim's error is pulled back (by e)
FLICK_ERROR = 0.25       # the error a turn to a new target lands with, as a share of the turn
FLICK_ERROR_MIN = 1.5    # degrees, however short the turn
TREMOR = 3.0             # degrees: how far off the settled aim wanders on average (sd)
VIEW_HALF = 40.0         # degrees either side of the view's centre that the eye takes in
SCAN_TIME = 1.5          # seconds without an enemy in sight before walking on
START_RADIUS = 1.5       # how far from the start the player still stands "at the start"
TORSO_HALF = 0.22        # half the torso's width, the part a newcomer aims at
EYE = 0.7                # the camera above the player's origin


def wrap(deg):
    """An angle in degrees within -180 to 180."""
    return (deg + 180.0) % 360.0 - 180.0


def view_to(eye, point):
    """The yaw and pitch (degrees, the console's convention: pitch up is negative) from `eye`
    to `point`, and the distance."""
    dx, dy, dz = point[0] - eye[0], point[1] - eye[1], point[2] - eye[2]
    flat = math.hypot(dx, dz)
    return math.degrees(math.atan2(dx, dz)), -math.degrees(math.atan2(dy, flat)), math.hypot(
        flat, dy)


def turn_step(want, have, seconds):
    """How far to turn toward `want` from `have` in `seconds` at TURN_SPEED (degrees)."""
    limit = TURN_SPEED * seconds
    return max(-limit, min(limit, wrap(want - have)))


class Aim:
    """Where the hand puts the crosshair relative to the target: the flick lands off it and the
    error settles over SETTLE seconds into a wander that never stops (a hand on a mouse or a
    thumb on glass: it drifts and is pulled back, TREMOR degrees off on average)."""

    def __init__(self, rng, turn):
        sd = max(FLICK_ERROR_MIN, FLICK_ERROR * abs(turn))
        self.rng = rng
        self.yaw = rng.gauss(0, sd)
        self.pitch = rng.gauss(0, sd * 0.6)

    def step(self, seconds):
        k = math.exp(-seconds / SETTLE)
        kick = TREMOR * math.sqrt(1 - k * k)
        self.yaw = self.yaw * k + self.rng.gauss(0, kick)
        self.pitch = self.pitch * k + self.rng.gauss(0, kick)


class HumanPlayer(MissionPlayer):
    def __init__(self, *args, rng=None, **kwargs):
        super().__init__(*args, **kwargs)
        self.rng = rng or random.Random(0)
        self.start = None
        self.clock = 0.0
        self.aim = None
        self.ready_at = 0.0
        self.last_seen = {}       # path -> where it was last seen
        self.unseen_since = None
        self.seen_list = []
        self.alive_paths = set()
        self.next_look = 0.0

    def _view(self):
        me = self.r.get(game.PLAYER + ".position")
        yaw = self.r.get(game.PLAYER + ".yaw")
        pitch = self.r.get("FirstPersonCamera.pitch")
        return me, (me[0], me[1] + EYE, me[2]), yaw, pitch

    def _seen(self, me, enemies):
        """The paths of the living enemies in sight."""
        at_start = math.dist(me, self.start) <= START_RADIUS
        out = []
        for e in enemies:
            ai = "@%s:SoldierAI" % e["path"]
            if not self.r.get(ai + ".canSeePlayer") and (
                    not at_start or self.r.get(ai + ".alerted")):
                continue
            out.append(e["path"])
        return out

    def _torso(self, path):
        return self.r.get("@%s/Body/Torso.position" % path)

    def _tick(self, lookx=0.0, looky=0.0, fire=False, walk=False):
        presses = ["lookx=%.4f" % (lookx / TICK), "looky=%.4f" % (looky / TICK)]
        if fire:
            presses.append("fire")
        if walk:
            presses.append("forward")
        self._step("input %s frames=%d" % (",".join(presses), TICK))
        self.clock += TICK * FRAME

    def _round(self):
        me, eye, yaw, pitch = self._view()
        if self.start is None:
            self.start = me
        fell = self.target is not None and self._target_health() is None
        if fell:
            self.target = None
        # The eye takes in the field a few times a second, and at once when the target falls.
        if fell or self.clock >= self.next_look:
            enemies = self._alive()
            if not enemies:
                return False
            self.alive_paths = {e["path"] for e in enemies}
            self.seen_list = self._seen(me, enemies)
            self.next_look = self.clock + 0.25
            if self.target is not None and self.target not in self.seen_list:
                self.target = None
        if self.target is None and self.seen_list:
            self._choose(eye, yaw, pitch)
        if self.target is None:
            return self._search(me, eye, yaw, pitch)
        self.unseen_since = None
        point = self._torso(self.target)
        self.last_seen[self.target] = point
        want_yaw, want_pitch, dist = view_to(eye, point)
        if self.clock < self.ready_at:
            self._tick()        # still reacting: the hand has not moved yet
            return True
        self.aim.step(TICK * FRAME)
        dyaw = turn_step(want_yaw + self.aim.yaw, yaw, TICK * FRAME)
        dpitch = -turn_step(want_pitch + self.aim.pitch, pitch, TICK * FRAME)
        # Fire while the crosshair, where it will be at the end of this turn, lies on the torso.
        off = math.hypot(wrap(want_yaw - (yaw + dyaw)), want_pitch - (pitch - dpitch))
        on = off <= math.degrees(math.atan2(TORSO_HALF, max(dist, 0.5)))
        self._tick(dyaw, dpitch, fire=on)
        return True

    def _choose(self, eye, yaw, pitch):
        """The seen enemy nearest the crosshair; one outside the view is turned to first."""
        best, best_off, best_view = None, None, None
        for path in self.seen_list:
            y, p, _ = view_to(eye, self._torso(path))
            off = math.hypot(wrap(y - yaw), p - pitch)
            if best_off is None or off < best_off:
                best, best_off, best_view = path, off, (y, p)
        if best is None:
            return
        if abs(wrap(best_view[0] - yaw)) > VIEW_HALF:
            # Out of view: the player looks around toward it (heard, or glimpsed at the edge).
            self._tick(turn_step(best_view[0], yaw, TICK * FRAME), 0)
            return
        self.target = best
        self.ready_at = self.clock + self.rng.uniform(*REACTION)
        self.aim = Aim(self.rng, best_off)
        self.target_hp = None

    def _search(self, me, eye, yaw, pitch):
        """Nobody in sight: look toward where an enemy was seen last, and after a while walk on
        toward it (or ahead)."""
        if self.unseen_since is None:
            self.unseen_since = self.clock
        goal = None
        known = [p for path, p in self.last_seen.items() if path in self.alive_paths]
        if known:
            goal = min(known, key=lambda p: math.dist(me, p))
        if goal is not None:
            want_yaw, want_pitch, _ = view_to(eye, goal)
            dyaw = turn_step(want_yaw, yaw, TICK * FRAME)
            dpitch = -turn_step(want_pitch, pitch, TICK * FRAME)
        else:
            dyaw, dpitch = 0.0, -turn_step(0.0, pitch, TICK * FRAME)
        walk = self.clock - self.unseen_since >= SCAN_TIME
        if walk:
            self.moves += 1
        self._tick(dyaw, dpitch, walk=walk)
        return True
