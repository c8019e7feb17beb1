"""Playing one mission as a player would: find the living enemies, turn to the nearest, fire,
move when shots do not land, reload, change guns with the gun-change control, and do what the
tutorial's prompts ask. It ends on the clear (episode 3: the gifts panel, then its collect
control) or on the fail panel.

Everything goes through console commands that a player's hands stand for (`aim`, `input`,
`press`) or that read what the screen shows (`enemies`, `get`).
"""

import math

import game

FIRE_FRAMES = 4          # frames of fire after each aim: targets move, so aim again often
STALL_SHOTS = 3          # shots at the target without damage: something is in the way
STALL_ROUNDS = 75        # rounds without damage however few shots went (say, empty hands)
BLOCKED_ROUNDS = 40      # how long a blocked target is left alone
MOVE_FRAMES = 24
MAX_ROUNDS = 20000       # far beyond any mission's countdown; a guard against a stuck loop


class Outcome:
    def __init__(self, result, reason="", rounds=0, frames=0, headshots=0, health=0.0):
        self.result = result        # "clear", "fail" or "killed"
        self.reason = reason
        self.rounds = rounds
        self.frames = frames
        self.headshots = headshots
        self.health = health


class MissionPlayer:
    def __init__(self, runner, episode, mission, ledger, say, on_round=None, idle=False):
        self.r = runner
        self.ep = game.EPISODES[episode]
        self.mission = mission
        self.ledger = ledger
        self.say = say
        # Called after each round with the round number; the campaign uses it for its kills.
        self.on_round = on_round
        # Give the mission up: stand still, fire nothing, answer no prompt, until it is lost.
        self.idle = idle
        self.frames = 0
        self.rounds = 0
        self.target = None
        self.target_hp = None
        self.stall = 0
        self.shots = 0
        self.mag = None
        self.blocked = {}
        self.moves = 0
        self.gun_changes = 0
        self.reloads = 0
        self.lesson_seen = False
        self.lesson_done = False
        sniper = episode == 3
        # The sniper's one shot kills through the chest; rifles go for the head, where one hit
        # of the hardest guns kills and every head hit pays.
        self.aim_part = "Torso" if sniper else "Head"

    # -- helpers ------------------------------------------------------------------------------

    def _step(self, line):
        a = self.r.cmd(line)
        self.frames += a.get("frames", 0)
        return a

    def _alive(self):
        return [e for e in self.r.cmd("enemies")["enemies"] if e["active"] and e["alive"]]

    def _nearest(self, enemies):
        me = self.r.get(game.PLAYER + ".position")
        best, best_d = None, None
        for e in enemies:
            if self.blocked.get(e["path"], -1) > self.rounds:
                continue
            d = math.dist(me, self.r.get("@" + e["path"] + ".position"))
            if best_d is None or d < best_d:
                best, best_d = e, d
        return best

    def _ammo(self):
        text = self.r.get(game.AMMO + ".text")
        try:
            mag, reserve = (int(x) for x in text.split("/"))
        except ValueError:
            return None, None
        return mag, reserve

    def change_gun(self, why):
        if not self.r.get(game.GUN_CHANGE + ".interactable"):
            return False
        before = self.r.get(game.WEAPON + ".text")
        self.r.cmd("press " + game.GUN_CHANGE)
        # The switch lowers one weapon and raises the next (0.87 s of game time).
        self._step("run 1")
        self.gun_changes += 1
        self.say("    gun change (%s): %s -> %s" % (why, before, self.r.get(game.WEAPON + ".text")))
        return True

    # -- the tutorial -------------------------------------------------------------------------

    def _lesson(self):
        """Episode 1's missions 0 to 4 carry a lesson while its key is 0: the bot does what the
        prompt says while it is up, and the lesson's key is 1 once the prompt has gone."""
        if self.ep.number != 1 or self.mission not in game.LESSONS or self.lesson_done:
            return
        prompt, key = game.LESSONS[self.mission]
        if self.ledger.get(key):
            self.lesson_done = True
            return
        up = self.r.get(prompt)
        if up and not self.lesson_seen:
            self.lesson_seen = True
            self.say("    lesson %d up" % (self.mission + 1))
            if not self.idle:
                self._answer_prompt()
        elif not up and self.lesson_seen:
            self.lesson_done = True
            self.ledger.lesson_done(key)
            self.say("    lesson %d done" % (self.mission + 1))

    def _answer_prompt(self):
        if self.mission == 1:
            # MOVE: walk a few steps toward the enemies.
            self._step("input forward,fire frames=%d" % MOVE_FRAMES)
        elif self.mission == 2:
            # AUTOMATIC FIRE, "press it to switch": switch to manual and back to automatic.
            self.r.cmd("press " + game.AUTO)
            self.ledger.fire_mode(0)
            self._step("frames 1")
            self.r.cmd("press " + game.MANUAL)
            self.ledger.fire_mode(1)
            self._step("frames 1")
        elif self.mission == 3:
            # The roster builds the gun-change list 1 s into the mission; a press before that
            # finds the list empty and puts the hands up for the rest of the mission.
            self._step("until time.level >= 1.5 max=3")
            self.change_gun("the lesson asks")
        elif self.mission == 4:
            # GRENADE: one at the group ahead.
            self._step("input grenade frames=2")
            self._step("run 1")
        # Lesson 1 (SHOOT) is answered by the fight itself.

    def lesson_pending(self):
        return self.lesson_seen and not self.lesson_done

    def finish_lesson(self):
        """Reads a prompt still up to its end (at a panel): its key is written when it goes."""
        if not self.lesson_pending():
            return
        prompt, key = game.LESSONS[self.mission]
        self._step("until %s == false max=12" % prompt)
        self.lesson_done = True
        self.ledger.lesson_done(key)
        self.say("    lesson %d done" % (self.mission + 1))

    # -- the fight ----------------------------------------------------------------------------

    def _supplies(self):
        """Counts the shots fired since the last look (the magazine went down), reloads an
        empty magazine and changes guns when one is out of ammunition."""
        mag, reserve = self._ammo()
        if mag is None:
            self.mag = None
            return
        if self.mag is not None and mag < self.mag:
            self.shots += self.mag - mag
        self.mag = mag
        if mag == 0 and reserve > 0:
            self._step("input reload")
            self.reloads += 1
        elif mag == 0 and reserve == 0:
            self.change_gun("out of ammunition")

    def _move(self):
        """Nothing in reach lands: step aside or forward, alternately, still firing."""
        way = ("left", "right", "forward", "forward")[self.moves % 4]
        self.moves += 1
        self._step("input %s,fire frames=%d" % (way, MOVE_FRAMES))

    def _panel(self):
        """"clear", "fail" or None: what the mission shows now."""
        if self.r.get(game.FAIL_PANEL):
            return "fail"
        if self.r.get("scene.name") != self.ep.scene:
            return "clear"      # the final missions of episodes 1 and 2 load the menu at once
        return None

    def _target_health(self):
        """The target's health, or None once it is down (or there is none): one read a round,
        where the whole list of the scene's soldiers is read only to choose the next target."""
        if self.target is None:
            return None
        hp = self.r.get("@%s:SoldierHealth.health" % self.target)
        return hp if hp > 0 else None

    def _round(self):
        hp = self._target_health()
        if hp is None:
            enemies = self._alive()
            if not enemies:
                return False
            pick = self._nearest(enemies)
            if pick is None:
                # Every enemy alive is out of reach: move, then try them all again.
                self.blocked.clear()
                self._move()
                return True
            self.target, self.target_hp = pick["path"], pick["health"]
            self.stall = self.shots = 0
            hp = pick["health"]
        if hp < self.target_hp:
            self.target_hp = hp
            self.stall = self.shots = 0
        else:
            self.stall += 1
        if self.shots >= STALL_SHOTS or self.stall >= STALL_ROUNDS:
            self.blocked[self.target] = self.rounds + BLOCKED_ROUNDS
            self.target = None
            self._move()
            return True
        self.r.cmd("aim @%s/Body/%s" % (self.target, self.aim_part))
        self._step("input fire frames=%d" % FIRE_FRAMES)
        return True

    def play(self):
        """Fights until the mission is won or lost; returns an Outcome."""
        if self.idle:
            return self._give_up()
        while True:
            self.rounds += 1
            if self.rounds > MAX_ROUNDS:
                raise RuntimeError("episode %d mission %d: no end after %d rounds" %
                                   (self.ep.number, self.mission, MAX_ROUNDS))
            panel = self._panel()
            if panel == "fail":
                return self._outcome("fail")
            if panel == "clear":
                return self._outcome("clear")
            self._lesson()
            self._supplies()
            if not self._round():
                return self._wait_for_clear()
            if self.on_round:
                self.on_round(self.rounds)

    def _give_up(self):
        """Stands where the mission starts until the soldiers or the countdown end it."""
        self.say("    giving this attempt up: standing still")
        while True:
            self.rounds += 1
            if self.rounds > MAX_ROUNDS:
                raise RuntimeError("episode %d mission %d: not lost after %d rounds" %
                                   (self.ep.number, self.mission, MAX_ROUNDS))
            if self._panel() == "fail":
                return self._outcome("fail")
            # No clear can come, so a lesson's end need not be seen at its frame.
            self._lesson()
            self._step("frames 30")

    def _wait_for_clear(self):
        """The last enemy is down: the clear comes 3 seconds later (episode 3: the gifts panel,
        whose collect control runs the clear)."""
        ep = self.ep.number
        final = ep != 3 and self.mission == 19
        while True:
            if final:
                if self.r.get("scene.name") == game.MENU_SCENE:
                    return self._outcome("clear")
            elif ep == 3 and self.r.get(game.GIFTS_PANEL):
                self.r.cmd("press " + game.GIFTS_COLLECT)
                return self._outcome("clear")
            elif ep != 3 and self.r.get(game.clear_panel(ep)):
                return self._outcome("clear")
            if self.r.get(game.FAIL_PANEL):
                return self._outcome("fail")
            # While a lesson runs, one frame at a time: a lesson that ends in the clear's frame
            # writes its key after the clear's flush (delayed calls run before sequences).
            self._lesson()
            self._step("frames 1" if self.lesson_pending() else "frames 10")

    def _outcome(self, result):
        reason = ""
        health = 0.0
        if result == "fail":
            health = self.r.get(game.HEALTH)
            reason = "time ran out" if self.r.get(game.TIMER) <= 0 else "killed in action"
        elif self.r.get("scene.name") == self.ep.scene:
            health = self.r.get(game.HEALTH)
        else:
            health = None       # the final missions' clears load the menu at once
        hs = self.r.get(game.HEADSHOTS)
        return Outcome(result, reason, self.rounds, self.frames, hs, health)
