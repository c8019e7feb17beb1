#!/usr/bin/env python3
"""The campaign bot: plays Strikeline's whole campaign headless, as a player would, through the
automation console only, then checks what the game holds against what the rules say it should.

    tools/bot/campaign.py [--binary PATH] [--store PATH] [--prepare SCRIPT] [--seed N]
                          [--missions A,B,C] [--lose E:M,...] [--kill-at N]
                          [--golden FILE [--write-golden]] [--json FILE] [--keep] [--quiet]
                          [--human [--tries N]]

From a fresh store (or the one given) it boots, walks from the splash to the menu, buys guns in
the shop when it can pay for them, and plays every mission of episodes 1, 2 and 3 in turn by
fighting; a lost mission is restarted from its fail panel and reported. At the end it prints
the report and checks it; any mismatch makes the exit code 1. See tools/bot/README.md.
"""

import argparse
import hashlib
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import game  # noqa: E402
from fight import MissionPlayer  # noqa: E402
from human import HumanPlayer  # noqa: E402
from journal import Journal  # noqa: E402
from ledger import Ledger, NEXT  # noqa: E402
from runner import ConsoleError, Runner  # noqa: E402
import starts  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))
DEFAULT_BINARY = os.path.join(ROOT, "build", "release", "app", "strikeline")
FULL = {1: 20, 2: 20, 3: 10}
MAX_ATTEMPTS = 8          # a mission lost this often stops the campaign
MISSION_LOAD = 4.0        # the menu loads a chosen mission 4 s after the choice
KILL_PHASES = ("menu", "loading", "fight", "clear", "next")


class CampaignStopped(Exception):
    pass


class Kill:
    """One planned SIGKILL: at the first attempt of `mission` of `episode`, in `phase`."""

    def __init__(self, episode, mission, phase, round_no, fraction):
        self.episode = episode
        self.mission = mission
        self.phase = phase
        self.round = round_no       # fight: after this many rounds
        # When to kill, as a share of the time the command is expected to take (its frames at
        # the frame time measured so far): the kill lands inside the command, at a frame that
        # the seed picks and the machine's speed places.
        self.fraction = fraction
        self.done = False
        self.report = None
        self.pair = False           # the restart starts two runners together

    def where(self):
        return "episode %d mission %d, %s" % (self.episode, self.mission, self.phase)


def plan_kills(count, plan, seed):
    """`count` kill points at seeded random places of the campaign's missions."""
    rng = random.Random(seed * 7919 + count)
    spots = []
    for ep, n in plan.items():
        for m in range(n):
            final = ep != 3 and m == 19
            last_of_plan = m == n - 1 and ep == max(e for e in plan if plan[e])
            for phase in KILL_PHASES:
                # The final missions of episodes 1 and 2 load the menu at their clear: no clear
                # panel, no next; episode 3's last has no loading panel after its next.
                if final and phase in ("clear", "next") or (ep, m, phase) == (3, 9, "next"):
                    continue
                # After the last mission's clear nothing is left to resume.
                if last_of_plan and phase in ("clear", "next"):
                    continue
                spots.append((ep, m, phase))
    # A kill at the clear panel comes after the clear's flush: the mission is won for good and
    # its loading panel never comes, so one mission gets a kill at one of the two at most.
    rng.shuffle(spots)
    chosen = []
    for ep, m, phase in spots:
        if len(chosen) == count:
            break
        other = {"clear": "next", "next": "clear"}.get(phase)
        if other and (ep, m, other) in chosen:
            continue
        chosen.append((ep, m, phase))
    chosen.sort(key=lambda s: (s[0], s[1], KILL_PHASES.index(s[2])))
    kills = []
    for ep, m, phase in chosen:
        # A mission is cleared once per attempt: two kills at one mission kill two attempts.
        kills.append(Kill(ep, m, phase, rng.randint(3, 60), rng.uniform(0.05, 0.95)))
    return kills


class Campaign:
    def __init__(self, args):
        self.args = args
        self.binary = args.binary
        self.seed = args.seed
        self.plan = args.plan
        self.quiet = args.quiet
        self.work = tempfile.mkdtemp(prefix="strikeline-bot-")
        self.store = args.store or os.path.join(self.work, "prefs.sqlite3")
        self.kills = plan_kills(args.kill_at, self.plan, self.seed) if args.kill_at else []
        # Every other kill is followed by two runners started together on the store.
        for i, k in enumerate(self.kills):
            k.pair = i % 2 == 1
        self.first_starts = []  # reports of the first starts killed before the campaign
        self.pairs = 0          # restarts made by two runners at once
        self.lose = set(args.lose)
        self.journal = Journal()
        self.ledger = None
        self.r = None
        self.runs = 0
        self.problems = []
        self.failures = []      # (episode, mission, attempt, reason)
        self.clears = []        # dicts: episode, mission, attempts, headshots, paid, first
        self.frames = 0         # frames the runners stepped (their timing command)
        self.step_seconds = 0.0
        self.slowest = {"seconds": 0.0}
        self.slowest_play = {"seconds": 0.0}
        self.peak_rss_kb = 0
        self.commands = 0
        self.prices = {}
        self.kill_reports = []
        self.gun_changes = 0
        self.moves = 0
        self.reloads = 0
        self.attempt_no = {}
        self.loads = []
        self.lessons = []
        # --tries: one attempt of one mission; a loss ends the run instead of a restart.
        self.one_attempt = getattr(args, "one_attempt", False)
        self.lost_try = None     # the episode of the lost try

    # -- output and checks --------------------------------------------------------------------

    def say(self, text):
        if not self.quiet:
            print(text, flush=True)

    def problem(self, text):
        self.problems.append(text)
        self.say("  MISMATCH: " + text)

    def check_keys(self, where):
        """The saved keys in memory, and on disk, against the ledger's two copies."""
        prefs = self.r.cmd("prefs")["prefs"]
        for key in sorted(set(prefs) | set(self.ledger.mem.prefs)):
            got, want = prefs.get(key), self.ledger.mem.prefs.get(key)
            if got != want:
                self.problem("%s: saved key %s is %s, expected %s" % (where, key, got, want))
                self.ledger.adopt(key, got)
        disk = self.r.cmd("committed")["committed"]
        for key in sorted(set(disk) | set(self.ledger.disk.prefs)):
            got, want = disk.get(key), self.ledger.disk.prefs.get(key)
            if got != want:
                self.problem("%s: committed key %s is %s, expected %s" % (where, key, got, want))
                if got is None:
                    self.ledger.disk.prefs.pop(key, None)
                else:
                    self.ledger.disk.prefs[key] = got

    # -- the runner ---------------------------------------------------------------------------

    def new_runner(self):
        self.runs += 1
        log = os.path.join(self.work, "run%02d.log" % self.runs)
        return Runner(self.binary, self.store, self.seed, log)

    def start_runner(self, pair=False):
        """A runner on the store; with `pair`, two started together, of which the bot goes on
        with the one that holds the store after checking that the other shows the same saved
        keys and ends cleanly without writing."""
        if not pair:
            self.r = self.new_runner()
            self.r.start()
            return
        self.pairs += 1
        holder, other, problems = starts.start_pair(self.new_runner)
        for p in problems:
            self.problem(p)
        if holder is None:
            raise CampaignStopped("two runners on one store: " + "; ".join(problems))
        shown, held = other.cmd("prefs")["prefs"], holder.cmd("prefs")["prefs"]
        if shown != held:
            self.problem("the runner that does not hold the store shows %s, the store holds %s" %
                         (shown, held))
        self.commands += other.commands
        code = other.quit()
        self.peak_rss_kb = max(self.peak_rss_kb, other.peak_rss_kb)
        if code != 0:
            self.problem("the runner that did not hold the store exited with code %s" % code)
        self.r = holder
        self.check_nothing_moved_aside("after two runners started together")

    def check_nothing_moved_aside(self, where):
        moved = starts.moved_aside(self.store)
        if moved:
            self.problem("%s: the store moved files aside: %s" % (where, ", ".join(moved)))

    def collect_timing(self):
        t = self.r.cmd("timing")
        self.frames += t["frames"]
        self.step_seconds += t["seconds"]
        if t["slowest"]["seconds"] > self.slowest["seconds"]:
            self.slowest = dict(t["slowest"], run=self.runs)
        if t["slowestPlay"]["seconds"] > self.slowest_play["seconds"]:
            self.slowest_play = dict(t["slowestPlay"], run=self.runs)

    def stop_runner(self):
        self.collect_timing()
        self.journal.drain(self.r)
        code = self.r.quit()
        self.commands += self.r.commands
        self.peak_rss_kb = max(self.peak_rss_kb, self.r.peak_rss_kb)
        if code != 0:
            self.problem("the runner exited with code %s" % code)

    def boot(self):
        """Launch: the splash fills its bar and opens the menu on its main page."""
        self.say("boot (run %d)" % self.runs)
        self.r.cmd("boot")
        self.journal.enter(self.r, "splash")
        self.wait_scene(game.MENU_SCENE, 10)
        if self.ledger:
            self.ledger.commit()
        self.journal.enter(self.r, "menu", "start")
        if self.r.get(game.PAGE) != 0:
            self.problem("the menu opened on page %s after a launch, expected 0" %
                         self.r.get(game.PAGE))

    def wait_scene(self, name, seconds):
        """Until `name` is the active scene, and one frame more: a scene loads at the end of a
        frame, and its components start in the next."""
        self.r.cmd("until scene.name == %s max=%g" % (name, seconds))
        self.r.cmd("frames 1")

    # -- the menu -----------------------------------------------------------------------------

    def press(self, path, frames=1):
        self.r.cmd("press " + path)
        if frames:
            self.r.cmd("frames %d" % frames)

    def coins(self):
        return int(self.r.get(game.COIN_LABEL + ".text"))

    def wants_shop(self):
        owned = [i for i in range(1, 5) if self.ledger.get(game.OWN_KEY[i]) == 1]
        if len(owned) == 4:
            return False
        unknown = [i for i in range(1, 5) if i not in self.prices]
        if unknown:
            return True
        return any(self.coins() > self.prices[i] for i in range(1, 5) if i not in owned)

    def shop(self, episode):
        """The gun panel: the commando entry for episodes 1 and 2, the sniper entry for 3. Looks
        at every gun once, buys each it can pay for, then selects the one it plays with."""
        if episode == 3:
            self.press(game.SNIPER)
            self.ledger.mode(2)
            self.ledger.sniper_entry()
        else:
            self.press(game.COMMANDO)
            self.ledger.commando_entry()
        if self.r.get(game.PAGE) != 1 or self.r.get(game.SHOP_ITEM) != 0:
            self.problem("the gun panel opened on page %s at item %s, expected page 1, item 0" %
                         (self.r.get(game.PAGE), self.r.get(game.SHOP_ITEM)))
        item = 0
        for _ in range(5):
            self.press(game.SHOP_NEXT)
            item = (item + 1) % 5
            if self.r.get(game.SHOP_ITEM) != item:
                self.problem("the next control showed item %s, expected %d" %
                             (self.r.get(game.SHOP_ITEM), item))
                item = self.r.get(game.SHOP_ITEM)
            price = int(self.r.get(game.SHOP_PRICE + ".text"))
            self.prices[item] = price
            buyable = self.r.get(game.SHOP_BUY + ".activeSelf")
            owned = item == 0 or self.ledger.get(game.OWN_KEY[item]) == 1
            if buyable == owned:
                self.problem("item %d: buy control %s while %s" %
                             (item, "shown" if buyable else "hidden",
                              "owned" if owned else "not owned"))
            if buyable and self.coins() > price:
                before = self.coins()
                self.press(game.SHOP_BUY)
                name = self.r.get(game.SHOP_NAME + ".text")
                if not self.ledger.buy(item, price):
                    self.problem("the ledger refused a buy the bot thought it could afford")
                self.say("  bought %s (item %d) for %d coins: %d -> %d" %
                         (name, item, price, before, self.coins()))
                if self.coins() != before - price:
                    self.problem("buying item %d took %d coins, expected %d" %
                                 (item, before - self.coins(), price))
        if episode == 3:
            choice = 0      # the sniper set: the SNIPER
        else:
            choice = next(i for i in game.COMMANDO_PREFERENCE
                          if i == 0 or self.ledger.get(game.OWN_KEY[i]) == 1)
        while item != choice:
            self.press(game.SHOP_NEXT)
            item = (item + 1) % 5
        self.say("  selected %s (item %d)" % (self.r.get(game.SHOP_NAME + ".text"), choice))
        self.press(game.SHOP_SELECT)
        self.ledger.select(choice)
        if episode == 3:
            self.ledger.page(8)
        else:
            self.press(game.EPISODE_BUTTON[episode])
            ep = game.EPISODES[episode]
            self.ledger.mode(ep.mode)
            self.ledger.page(ep.page)

    def to_mission_list(self, episode):
        """From wherever the menu is to the episode's mission list, through the shop when there
        is a gun to buy (or the list is not the episode's)."""
        ep = game.EPISODES[episode]
        page = self.r.get(game.PAGE)
        if page == ep.page and not self.wants_shop():
            return
        if page in (6, 7, 8):
            self.press(game.EPISODES[page - 5].back_button())
        if self.r.get(game.PAGE) != 0:
            raise CampaignStopped("the menu is on page %s, not the main page" %
                                  self.r.get(game.PAGE))
        self.shop(episode)
        if self.r.get(game.PAGE) != ep.page:
            raise CampaignStopped("episode %d: the menu is on page %s, not its list (page %d)" %
                                  (episode, self.r.get(game.PAGE), ep.page))

    def choose(self, episode, mission):
        """Presses the mission's button on its list; the mission scene loads 4 s later."""
        ep = game.EPISODES[episode]
        if not self.r.get(ep.arrow(mission) + ".activeSelf"):
            self.problem("episode %d: the play-next arrow is not at mission %d" %
                         (episode, mission))
        if not self.r.get(ep.mission_button(mission) + ".interactable"):
            raise CampaignStopped("episode %d mission %d: its button is locked" %
                                  (episode, mission))
        self.r.cmd("press " + ep.mission_button(mission))
        self.ledger.choose_mission(episode, mission)
        self.journal.enter(self.r, "loading", "episode %d mission %d" % (episode, mission))

    def await_mission(self, episode, mission, label):
        """Waits out the loading page; the scene load is a commit point."""
        ep = game.EPISODES[episode]
        self.r.cmd("run %.2f" % (MISSION_LOAD - 0.1))
        if self.r.get("scene.name") != game.MENU_SCENE:
            self.problem("episode %d mission %d loaded before its 4 s" % (episode, mission))
        self.enter_mission(episode, mission, label,
                           "until scene.name == %s max=1" % ep.scene)

    def enter_mission(self, episode, mission, label, wait, variant=None):
        ep = game.EPISODES[episode]
        self.journal.enter(self.r, "mission", label, variant)
        self.journal.start_attempt(episode, mission, ep.prefix)
        t0 = time.monotonic()
        self.r.cmd(wait)
        self.r.cmd("frames 1")
        # How long a mission scene's load and first frame take here, on average: a kill on the
        # loading page aims by it.
        self.loads.append(time.monotonic() - t0)
        # The mission's start asked for its banner in the load's frame: file it with the start.
        self.journal.drain(self.r)
        self.ledger.commit()
        self.ledger.mission_started(episode, mission)
        self.check_keys("episode %d mission %d start" % (episode, mission))

    # -- kills --------------------------------------------------------------------------------

    def kill_due(self, episode, mission, phase):
        for k in self.kills:
            if not k.done and (k.episode, k.mission, k.phase) == (episode, mission, phase):
                return k
        return None

    def kill(self, k, frames, straddle=False, load_ends=False):
        """Sends `frames N` and SIGKILLs the runner while it runs them, then starts a new runner
        on the same store and checks that every committed write is back.

        The moment: the share of the command's time that the seed picked. The time is measured
        here first, on the same screen (a mission scene's load, which `straddle` includes, by
        the last one), so that the kill lands inside the command on a slow machine or a fast
        one."""
        k.done = True
        line = "frames %d" % frames
        probe = frames if not straddle else frames // 2
        t0 = time.monotonic()
        self.r.cmd("frames %d" % probe)
        expected = (time.monotonic() - t0) * frames / probe
        if straddle:
            # Twice a load: about half of these kills land after the load's commit.
            expected += 2 * (sum(self.loads) / len(self.loads) if self.loads else 0.05)
        before = self.r.cmd("committed")
        mem_before = dict(self.ledger.mem.prefs)
        self.collect_timing()
        self.journal.drain(self.r)
        delay = k.fraction * expected
        self.r.send(line)
        time.sleep(delay)
        answered = self.r.kill()
        self.say("  SIGKILL at %s, %.1f ms into \"%s\" (%s)" %
                 (k.where(), delay * 1000, line,
                  "it had answered" if answered else "while it ran"))
        self.commands += self.r.commands
        self.peak_rss_kb = max(self.peak_rss_kb, self.r.peak_rss_kb)
        self.journal.killed()
        if before["committed"] != self.ledger.disk.prefs:
            self.problem("before the kill the store held %s, the ledger expected %s" %
                         (before["committed"], self.ledger.disk.prefs))
        self.start_runner(pair=k.pair)
        self.check_nothing_moved_aside("after the kill at %s" % k.where())
        back = self.r.cmd("prefs")["prefs"]
        outcome = None
        if back == before["committed"]:
            outcome = "the last commit before the command"
        elif (straddle or load_ends) and back == mem_before:
            # The kill came after the scene load's commit: what memory held then is on disk.
            outcome = "the commit of the scene load inside the command"
            self.ledger.commit()
        lost = self.ledger.lose()
        report = {"where": k.where(), "line": line, "committed": len(before["committed"]),
                  "pending": before["pending"], "lost": lost, "outcome": outcome,
                  "during": not answered, "delay_ms": delay * 1000}
        self.kill_reports.append(report)
        if outcome is None:
            self.problem("after the kill at %s the store holds %s; committed before it: %s" %
                         (k.where(), back, before["committed"]))
        else:
            self.say("  restarted: store = %s; unflushed writes lost: %s" %
                     (outcome, ", ".join("%s %s->%s" % (key, m, d) for key, m, d in lost)
                      or "none"))
        self.boot()
        self.check_keys("after the kill at %s" % k.where())
        raise _Resumed()

    # -- missions -----------------------------------------------------------------------------

    def next_mission(self):
        for episode, count in self.plan.items():
            if count == 0:
                continue
            marker = self.ledger.get(game.EPISODES[episode].marker_key)
            if marker < count:
                if episode == 2 and self.ledger.get("Episode2") != 2:
                    raise CampaignStopped("episode 2 is still locked")
                return episode, marker
        return None

    def play_mission(self, episode, mission):
        ep = game.EPISODES[episode]
        self.to_mission_list(episode)
        k = self.kill_due(episode, mission, "menu")
        if k:
            self.kill(k, 600)
        self.check_keys("episode %d mission %d chosen" % (episode, mission))
        self.choose(episode, mission)
        k = self.kill_due(episode, mission, "loading")
        if k:
            # The scene loads 240 frames after the choice: 140 here, 60 in the kill's probe,
            # and the kill's 120 frames straddle the load and its commit.
            self.r.cmd("frames 140")
            self.kill(k, 120, straddle=True)
        label = "episode %d mission %d" % (episode, mission)
        self.await_mission(episode, mission, label)
        while True:
            n = self.attempt_no[(episode, mission)] = self.attempt_no.get((episode, mission),
                                                                          0) + 1
            self.say("episode %d mission %d, attempt %d: %d enemies" %
                     (episode, mission, n, self.r.get(game.REMAINING)))
            k = self.kill_due(episode, mission, "fight")

            def on_round(rounds, k=k):
                if not k:
                    return
                # At the seed's round, or at the latest while two enemies still stand: no
                # commit can come within the next frames.
                remaining = self.r.get(game.REMAINING)
                if remaining >= 2 and (rounds >= k.round or remaining == 2):
                    self.kill(k, 20)

            dollars = self.ledger.get("Dollars")
            # A mission named by --lose is given up at its first attempt, as a player who puts
            # the phone down would: the fail panel, its ads and event, and the restart.
            idle = n == 1 and (episode, mission) in self.lose
            if self.args.human and not idle:
                # Its own random numbers: the seed, the mission and the attempt.
                rng = random.Random("%d/%d/%d/%d" % (self.seed, episode, mission, n))
                player = HumanPlayer(self.r, episode, mission, self.ledger, self.say, on_round,
                                     rng=rng)
            else:
                player = MissionPlayer(self.r, episode, mission, self.ledger, self.say, on_round,
                                       idle=idle)
            out = player.play()
            self.gun_changes += player.gun_changes
            self.moves += player.moves
            self.reloads += player.reloads
            if out.result == "clear":
                self.cleared(episode, mission, n, out, dollars, player)
                return
            self.failures.append((episode, mission, n, out.reason))
            self.say("  FAILED: %s (health %.2f, %s enemies left, %d rounds)" %
                     (out.reason, out.health, self.r.get(game.REMAINING), out.rounds))
            self.journal.switch(self.r, "fail", label)
            self.journal.end_attempt(self.r, "fail")
            player.finish_lesson()
            self.check_keys("%s failed" % label)
            if self.one_attempt:
                self.lost_try = episode
                raise _TryOver()
            if n >= MAX_ATTEMPTS:
                raise CampaignStopped("%s lost %d times" % (label, n))
            # The fail panel's restart: the framework fades out and loads the mission again.
            self.r.cmd("press " + game.FAIL_RESTART)
            self.journal.enter(self.r, "restart", label)
            self.r.cmd("run 1.1")
            self.enter_mission(episode, mission, label,
                               "until %s == false max=2" % game.FAIL_PANEL, "restart")

    def cleared(self, episode, mission, attempt, out, dollars_before, player):
        label = "episode %d mission %d" % (episode, mission)
        final = episode != 3 and mission == 19
        self.journal.switch(self.r, "clear", label)
        self.journal.end_attempt(self.r, "clear")
        paid, first, _ = self.ledger.clear(episode, mission, out.headshots)
        now = self.ledger.get("Dollars")
        self.clears.append({"episode": episode, "mission": mission, "attempts": attempt,
                            "headshots": out.headshots, "paid": paid, "first": first,
                            "frames": out.frames, "health": out.health})
        health = "health %.2f" % out.health if out.health is not None else "back at the menu"
        self.say("  cleared in %d frames, %s, %d head shots: +%d coins (%d -> %d)" %
                 (out.frames, health, out.headshots, paid, dollars_before, now))
        if final:
            # The final mission's clear loads the menu at once, on its main page.
            self.r.cmd("frames 1")
            self.journal.enter(self.r, "menu", "after " + label)
            self.check_keys(label + " cleared")
            return
        player.finish_lesson()
        self.check_keys(label + " cleared")
        self.check_clear_panel(episode, out, paid)
        k = self.kill_due(episode, mission, "clear")
        if k:
            self.kill(k, 60)
        last = 9 if episode == 3 else 19
        if mission != last:
            self.journal.enter(self.r, "next", label)
        self.r.cmd("press " + game.CLEAR_NEXT)
        self.ledger.next_pressed(episode, mission)
        if mission != last:
            k = self.kill_due(episode, mission, "next")
            if k:
                # The command's last frame is the menu's load, 4 s after the press, and its
                # commit: a kill that the machine delays past it finds that commit on disk.
                self.kill(k, 120, load_ends=True)
            self.r.cmd("run %.2f" % (MISSION_LOAD - 0.1))
            if self.r.get("scene.name") != game.EPISODES[episode].scene:
                self.problem("%s: the menu loaded before the loading panel's 4 s" % label)
        # After an episode's last mission the next control loads the menu at once, and the
        # menu's start hides the large banner.
        self.journal.enter(self.r, "menu", "after " + label,
                           "after an episode" if mission == last else None)
        self.wait_scene(game.MENU_SCENE, 1)
        self.ledger.commit()
        reopen = {1: 2, 2: 3, 3: 1}[episode] if mission == last else episode
        # Episodes 1 and 2 end at their clear (above); only episode 3's last goes through here.
        self.ledger.menu_started(reopen)
        page = self.r.get(game.PAGE)
        if page != game.EPISODES[reopen].page:
            self.problem("after %s the menu opened page %s, expected %d" %
                         (label, page, game.EPISODES[reopen].page))
        self.check_keys("back at the menu after " + label)

    def check_clear_panel(self, episode, out, paid):
        hs = out.headshots * 100
        shown = self.r.get("game_manager.HeadShottext.text")
        if shown != str(hs):
            self.problem("the clear panel shows %s head-shot points, expected %d" % (shown, hs))
        if episode == 3:
            total = self.r.get("game_manager.totalreward.text")
            if total != str(paid):
                self.problem("the episode-3 clear panel shows %s coins, expected %d" %
                             (total, paid))

    # -- the whole run ------------------------------------------------------------------------

    def prepare(self, script):
        """Runs a console script on the store in a runner of its own before the campaign: a
        saved game to start from (the bot itself never writes game state)."""
        log = os.path.join(self.work, "prepare.log")
        with open(log + ".stdout", "wb") as out:
            code = subprocess.call([self.binary, "--headless", "--prefs", self.store, "--seed",
                                    str(self.seed), "--log", log, "--script", script],
                                   stdout=out, stderr=subprocess.STDOUT)
        if code != 0:
            raise CampaignStopped("the store's preparation %s failed (exit code %d, see %s)" %
                                  (script, code, log + ".stdout"))
        self.say("store prepared by %s" % script)

    def run(self):
        t0 = time.monotonic()
        self.wall = 0.0
        fresh = not os.path.lexists(self.store)
        if self.kills and fresh:
            # First starts cut short, on the store the campaign then plays on.
            self.first_starts = starts.kill_first_starts(len(self.kills), self.seed,
                                                         self.new_runner)
            self.say("%d first starts killed within %.0f ms" %
                     (len(self.first_starts), starts.FIRST_START_WINDOW * 1000))
            self.check_nothing_moved_aside("after the killed first starts")
        if self.args.prepare:
            try:
                self.prepare(self.args.prepare)
            except CampaignStopped as e:
                self.problem(str(e))
                return str(e)
        self.start_runner()
        self.r.cmd("frames 0")
        self.ledger = Ledger(self.r.cmd("prefs")["prefs"])
        if fresh and not self.args.prepare and self.ledger.mem.prefs:
            self.problem("a fresh store starts with %s" % self.ledger.mem.prefs)
        self.boot()
        self.check_keys("menu after launch")
        stopped = None
        while True:
            try:
                nxt = self.next_mission()
                if nxt is None:
                    break
                self.play_mission(*nxt)
            except _Resumed:
                continue
            except _TryOver:
                break
            except (CampaignStopped, ConsoleError, RuntimeError) as e:
                stopped = str(e)
                self.problem("the campaign stopped: %s" % e)
                break
        if stopped is None or (self.r and self.r.alive):
            try:
                self.final_state()
            except ConsoleError as e:
                self.problem("the final read failed: %s" % e)
        self.wall = time.monotonic() - t0
        return stopped

    def final_state(self):
        self.r.cmd("frames 1")
        self.journal.drain(self.r)
        self.check_keys("end of the campaign")
        self.final_prefs = self.r.cmd("prefs")["prefs"]
        self.final_statics = self.r.cmd("statics")["statics"]
        for k in self.kills:
            if not k.done:
                self.problem("the planned kill at %s did not happen" % k.where())
        for problem in self.journal.check_attempts():
            self.problem(problem)
        for problem in self.journal.check_ads():
            self.problem(problem)
        dollars = self.final_prefs.get("Dollars", 0)
        if dollars != self.ledger.expected_dollars():
            self.problem("coins: %d held, the tables and the shop give %d" %
                         (dollars, self.ledger.expected_dollars()))
        for episode, count in self.plan.items():
            cleared = self.final_prefs.get(game.EPISODES[episode].cleared_key, 0)
            want = min(count, 19) if episode != 3 else count
            if self.lost_try == episode:
                want = min(count - 1, 19) if episode != 3 else count - 1
            if count and cleared != want:
                self.problem("episode %d: cleared count %d, expected %d" %
                             (episode, cleared, want))
        self.stop_runner()

    def state_hash(self):
        """SHA-256 of the final saved keys, statics, analytics events and ordered ad records."""
        state = {"prefs": self.final_prefs, "statics": self.final_statics,
                 "analytics": self.journal.analytics, "ads": self.journal.ads}
        text = json.dumps(state, sort_keys=True, separators=(",", ":"))
        return hashlib.sha256(text.encode()).hexdigest()


class _Resumed(Exception):
    """Raised after a kill and restart: the campaign loop picks up from the menu."""


class _TryOver(Exception):
    """A try (`--tries`) plays one attempt: raised when it is lost."""


def copy_store(src, dst):
    """The store file and its journal files, as a quit left them."""
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(src + suffix):
            shutil.copyfile(src + suffix, dst + suffix)


def try_seed(seed, episode, mission, attempt):
    """The game's seed of one try: its own for every mission and try of a run's seed."""
    return seed * 100000 + episode * 10000 + mission * 100 + attempt


def run_tries(args):
    """`--tries N`: every planned mission played N times from its start, each time in a runner
    of its own on its own seed, on a copy of a store that has just reached it (the first store
    that cleared the mission before; the perfect bot clears it when no try did). Prints a line
    per mission and `human-like: N/M attempts cleared`; exit code 1 when a check failed."""
    work = tempfile.mkdtemp(prefix="strikeline-tries-")
    snapshot = None
    done = {1: 0, 2: 0, 3: 0}
    won_all = tried_all = 0
    problems = []
    mode = "human-like" if args.human else "perfect"

    def sub_args(store, seed, plan, one_attempt, human):
        sub = argparse.Namespace(**vars(args))
        sub.store, sub.seed, sub.plan = store, seed, plan
        sub.one_attempt, sub.human = one_attempt, human
        sub.kill_at, sub.lose, sub.golden, sub.write_golden = 0, [], None, False
        sub.quiet = True
        sub.prepare = args.prepare if snapshot is None else None
        return sub

    try:
        for ep in (1, 2, 3):
            for m in range(args.plan[ep]):
                plan = dict(done)
                plan[ep] = m + 1
                wins, keep = 0, None
                for t in range(args.tries):
                    store = os.path.join(work, "e%dm%02dt%02d.sqlite3" % (ep, m, t))
                    if snapshot:
                        copy_store(snapshot, store)
                    c = Campaign(sub_args(store, try_seed(args.seed, ep, m, t), plan, True,
                                          args.human))
                    stopped = c.run()
                    won = any(x["episode"] == ep and x["mission"] == m for x in c.clears)
                    wins += won
                    how = "cleared" if won else "lost (%s)" % ", ".join(
                        f[3] for f in c.failures) if c.failures else "stopped"
                    if not args.quiet:
                        print("  episode %d mission %d try %d (seed %d): %s" %
                              (ep, m, t + 1, c.seed, how), flush=True)
                    for p in c.problems:
                        problems.append("episode %d mission %d try %d: %s" % (ep, m, t + 1, p))
                    if stopped and not c.lost_try:
                        problems.append("episode %d mission %d try %d stopped: %s" %
                                        (ep, m, t + 1, stopped))
                    if won and keep is None:
                        keep = store
                    shutil.rmtree(c.work, ignore_errors=True)
                print("episode %d mission %d: %d/%d cleared" % (ep, m, wins, args.tries),
                      flush=True)
                won_all += wins
                tried_all += args.tries
                if keep is None:
                    # Nobody cleared it: the perfect bot does, so the next mission can be tried.
                    keep = os.path.join(work, "e%dm%02dperfect.sqlite3" % (ep, m))
                    if snapshot:
                        copy_store(snapshot, keep)
                    c = Campaign(sub_args(keep, args.seed, plan, False, False))
                    if c.run():
                        problems.append("episode %d mission %d: the perfect bot did not clear "
                                        "it either" % (ep, m))
                        break
                    shutil.rmtree(c.work, ignore_errors=True)
                snapshot = keep
            done[ep] = args.plan[ep]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for p in problems:
        print("MISMATCH: " + p)
    print("%s: %d/%d attempts cleared" % (mode, won_all, tried_all), flush=True)
    return 0 if not problems else 1


def parse_plan(text):
    if not text:
        return dict(FULL)
    parts = [int(x) for x in text.split(",")]
    if len(parts) != 3 or any(not 0 <= p <= FULL[i + 1] for i, p in enumerate(parts)):
        raise argparse.ArgumentTypeError("--missions A,B,C: up to 20, 20 and 10")
    return {1: parts[0], 2: parts[1], 3: parts[2]}


def parse_lose(text):
    out = []
    for part in text.split(","):
        try:
            ep, m = (int(x) for x in part.split(":"))
        except ValueError:
            raise argparse.ArgumentTypeError("--lose E:M[,E:M...], e.g. 1:1,3:0") from None
        if ep not in FULL or not 0 <= m < FULL[ep]:
            raise argparse.ArgumentTypeError("--lose %s: no such mission" % part)
        out.append((ep, m))
    return out


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--binary", default=DEFAULT_BINARY, help="the strikeline executable")
    ap.add_argument("--store", help="the store to play on (default: a fresh one)")
    ap.add_argument("--seed", type=int, default=1, help="the game's seed (and the kills')")
    ap.add_argument("--missions", dest="plan", type=parse_plan, default=dict(FULL),
                    help="missions to play in episodes 1, 2 and 3, e.g. 3,0,2 (default all)")
    ap.add_argument("--prepare", metavar="SCRIPT",
                    help="a console script run on the store before the campaign (a saved game)")
    ap.add_argument("--lose", type=parse_lose, default=[], metavar="E:M,...",
                    help="give up the first attempt of these missions (episode:mission)")
    ap.add_argument("--kill-at", type=int, default=0, metavar="N",
                    help="SIGKILL the runner at N seeded random moments and resume")
    ap.add_argument("--golden", help="a file holding the expected final state hash")
    ap.add_argument("--write-golden", action="store_true", help="write the hash to --golden")
    ap.add_argument("--json", help="also write the report as JSON to this file")
    ap.add_argument("--keep", action="store_true", help="keep the work folder (logs, store)")
    ap.add_argument("--quiet", action="store_true", help="print the report only")
    ap.add_argument("--human", action="store_true",
                    help="play as a person new to shooters: reaction, turn speed, settling "
                    "aim, only the enemies in sight (tools/bot/human.py)")
    ap.add_argument("--tries", type=int, default=0, metavar="N",
                    help="play every planned mission N times from its start, each on its own "
                    "seed, and count the clears")
    args = ap.parse_args(argv)
    if args.tries < 0 or args.tries and (args.kill_at or args.lose or args.golden):
        ap.error("--tries N (N >= 0) goes without --kill-at, --lose and --golden")
    if not os.access(args.binary, os.X_OK):
        print("no executable at %s (build the release preset first)" % args.binary,
              file=sys.stderr)
        return 2
    if args.tries:
        return run_tries(args)
    from report import report
    c = Campaign(args)
    try:
        stopped = c.run()
        ok = report(c, stopped, args)
    finally:
        if c.r and c.r.alive:
            c.r.kill()
        if not args.keep and not c.problems:
            shutil.rmtree(c.work, ignore_errors=True)
        else:
            print("logs and store kept in %s" % c.work)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
