#!/usr/bin/env python3
"""The bot's own rules, without a runner: the ledger's copy of the clear and shop rules, its
reward tables against the game's, the analytics and ad checks, the kill plan, and the
human-like player's sight, turning and aim."""

import contextlib
import io
import json
import math
import os
import random
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import campaign  # noqa: E402
import human  # noqa: E402
import ledger  # noqa: E402
from journal import Attempt, Journal, Visit  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(HERE))


class LedgerTest(unittest.TestCase):
    def test_clears_pay_and_commit_as_the_rules_say(self):
        # (episode, cleared count before, mission, head shots) -> (paid, first, new count)
        cases = [
            ((1, 0, 0, 2), (600, True, 1)),      # first clear: 400 + 2 head shots
            ((1, 9, 5, 3), (0, False, 9)),       # a replay of episodes 1 and 2 pays nothing
            ((2, 13, 13, 0), (1200, True, 14)),  # episode 2's table differs at 13
            ((1, 13, 13, 0), (1300, True, 14)),
            ((1, 19, 19, 1), (1600, True, 19)),  # the final: count stays, pays every time
            ((3, 9, 9, 0), (1300, True, 10)),    # episode 3's last raises the count to 10
            ((3, 10, 4, 2), (200, False, 10)),   # episode 3's replay: head shots only
        ]
        for (ep, count, mission, hs), (paid, first, after) in cases:
            with self.subTest(episode=ep, count=count, mission=mission):
                lg = ledger.Ledger({ledger.CLEARED[ep]: count, "Dollars": 50})
                got = lg.clear(ep, mission, hs)
                self.assertEqual(got[:2], (paid, first))
                self.assertEqual(lg.get(ledger.CLEARED[ep]), after)
                self.assertEqual(lg.get("Dollars"), 50 + paid)
                # Every clear that writes is flushed: the disk copy caught up.
                if paid or first:
                    self.assertEqual(lg.disk.prefs, lg.mem.prefs)

    def test_final_mission_of_episode_1_opens_episode_2_and_marks_20(self):
        lg = ledger.Ledger({"level_clear": 19, "level_load": 19})
        lg.clear(1, 19, 0)
        self.assertEqual((lg.get("Episode2"), lg.get("level_load")), (2, 20))
        # A second clear of it pays again but is no first clear.
        self.assertEqual(lg.clear(1, 19, 0)[:2], (1500, False))

    def test_buying_needs_more_coins_than_the_price(self):
        lg = ledger.Ledger({"Dollars": 1000})
        self.assertFalse(lg.buy(2, 1000))
        self.assertEqual(lg.get("Gun_UnLock_two"), 0)
        lg = ledger.Ledger({"Dollars": 1001})
        self.assertTrue(lg.buy(2, 1000))
        self.assertEqual((lg.get("Dollars"), lg.get("Gun_UnLock_two"), lg.spent), (1, 1, 1000))

    def test_a_kill_takes_memory_back_to_the_last_commit(self):
        lg = ledger.Ledger({})
        lg.clear(1, 0, 0)               # flushed
        lg.select(3)                    # not flushed
        lg.commando_entry()
        self.assertEqual(lg.lose(), [("Gun_UnLock", 3, None)])
        self.assertEqual(lg.get("Gun_UnLock"), 0)
        self.assertEqual(lg.get("level_clear"), 1)

    def test_reward_tables_are_the_games(self):
        with open(os.path.join(ROOT, "content", "missions.json")) as f:
            tables = json.load(f)

        def column(episode, key):
            return [row[key] for row in tables["episode%d" % episode]]

        self.assertEqual(column(1, "reward"), ledger.REWARD[1])
        self.assertEqual(column(2, "reward"), ledger.REWARD[2])
        self.assertEqual(column(3, "gift"), ledger.GIFT3)
        self.assertEqual(column(3, "coins"), ledger.COINS3)


class JournalTest(unittest.TestCase):
    def attempt(self, result, names, lvl=4):
        a = Attempt(1, 4, "M3_")
        a.result = result
        a.events = [{"name": n, "params": {"lvl": lvl}} for n in names]
        return a

    def test_each_attempt_needs_one_start_and_one_end_with_its_mission(self):
        cases = [
            ("clear", ["M3_Level_Start", "M3_Level_Complete"], 4, 0),
            ("fail", ["M3_Level_Start", "M3_Level_Fail"], 4, 0),
            ("clear", ["M3_Level_Start"], 4, 1),                            # no complete
            ("clear", ["M3_Level_Start", "M3_Level_Complete"] * 2, 4, 1),   # two of each
            ("fail", ["M3_Level_Start", "M3_Level_Complete"], 4, 1),        # the wrong end
            ("clear", ["M3_Level_Start", "M3_Level_Complete"], 5, 2),       # wrong "lvl"
            ("killed", ["M3_Level_Start"], 4, 0),
            ("killed", [], 4, 1),
        ]
        for result, names, lvl, problems in cases:
            with self.subTest(result=result, names=names, lvl=lvl):
                j = Journal()
                j.attempts.append(self.attempt(result, names, lvl))
                self.assertEqual(len(j.check_attempts()), problems, j.check_attempts())

    def test_ads_are_checked_per_screen(self):
        j = Journal()
        v = Visit("clear", "episode 1 mission 0")
        v.ads = [{"sdk": "banner", "op": "hide", "slot": 1}] + [
            {"sdk": "banner", "op": "request", "slot": s, "unit": "u", "size": z, "position": p}
            for s, z, p in [(1, "banner", "top_left"), (2, "banner", "top_right"),
                            (3, "medium_rectangle", "bottom_left")]]
        j.visits.append(v)
        self.assertEqual(j.check_ads(), ["clear (episode 1 mission 0): 0 full-screen ads "
                                         "shown, expected 1"])
        j.visits.append(Visit("mission", "episode 1 mission 0", "restart"))
        j.visits[-1].ads = [{"sdk": "banner", "op": "hide", "slot": s} for s in (1, 2)] + [
            {"sdk": "banner", "op": "request", "slot": 1, "size": "banner", "position": "top"}]
        self.assertEqual(j.check_ads()[1:], ["mission (episode 1 mission 0): banner slots "
                                             "hidden [1, 2], expected [1, 2, 3]"])
        j.visits.pop()
        v.ads.append({"sdk": "interstitial", "op": "show"})
        self.assertEqual(j.check_ads(), [])
        self.assertEqual(j.per_screen(), {"clear": [1, 3, 1, 5]})


class KillPlanTest(unittest.TestCase):
    def test_kills_are_seeded_distinct_and_only_where_a_resume_is_possible(self):
        plan = dict(campaign.FULL)
        a = [(k.episode, k.mission, k.phase) for k in campaign.plan_kills(60, plan, 1)]
        b = [(k.episode, k.mission, k.phase) for k in campaign.plan_kills(60, plan, 1)]
        self.assertEqual(a, b)
        self.assertEqual(len(set(a)), 60)
        for ep, m, phase in a:
            # After a kill at the clear panel the mission is won: its next never comes.
            if phase == "clear":
                self.assertNotIn((ep, m, "next"), a)
            if phase in ("clear", "next"):
                self.assertFalse(ep != 3 and m == 19, (ep, m, phase))
                self.assertNotEqual((ep, m), (3, 9))
        self.assertNotEqual(a, [(k.episode, k.mission, k.phase)
                                for k in campaign.plan_kills(40, plan, 2)])


class FakeRunner:
    """A mission's console as the human-like player sees it: three soldiers, one in sight, one
    hidden behind cover after it was alerted, one that has not moved from where the scene put
    it; every path read is recorded."""

    def __init__(self, player=(0.0, 0.0, 0.0)):
        self.player = list(player)
        self.reads = []
        self.inputs = []
        self.soldiers = {
            "M/Seen": {"see": True, "alerted": True, "at": [2.0, 1.0, 20.0]},
            "M/Hidden": {"see": False, "alerted": True, "at": [-8.0, 1.0, 15.0]},
            "M/Idle": {"see": False, "alerted": False, "at": [10.0, 1.0, 25.0]},
        }

    def cmd(self, line):
        if line == "enemies":
            return {"enemies": [{"path": p, "kind": "enemy", "health": 100.0, "alive": True,
                                 "active": True} for p in self.soldiers]}
        self.inputs.append(line)
        return {"frames": human.TICK}

    def get(self, path):
        self.reads.append(path)
        if path == "@Player.position":
            return self.player
        if path in ("@Player.yaw", "FirstPersonCamera.pitch"):
            return 0.0
        name, _, field = path[1:].partition(":")
        if field:
            s = self.soldiers[name]
            return {"SoldierAI.canSeePlayer": s["see"], "SoldierAI.alerted": s["alerted"],
                    "SoldierHealth.health": 100.0}[field]
        return self.soldiers[path[1:].rsplit("/Body/", 1)[0]]["at"]


class HumanPlayerTest(unittest.TestCase):
    def player(self, runner):
        return human.HumanPlayer(runner, 1, 7, ledger.Ledger({}), lambda _: None,
                                 rng=random.Random(3))

    def test_only_enemies_in_sight_are_seen_and_only_their_positions_are_read(self):
        # (where the player stands, the soldiers it may see)
        cases = [((0.0, 0.0, 0.0), {"M/Seen", "M/Idle"}),   # at the start: the scene's sight
                 ((0.0, 0.0, 6.0), {"M/Seen"})]             # walked on: its own sight only
        for at, seen in cases:
            with self.subTest(at=at):
                r = FakeRunner()
                p = self.player(r)
                p.start = (0.0, 0.0, 0.0)
                r.player = list(at)
                for _ in range(20):
                    self.assertTrue(p._round())
                self.assertEqual(set(p.seen_list), seen)
                looked_at = {path.split("/Body/")[0][1:] for path in r.reads if "/Body/" in path}
                self.assertTrue(looked_at, "it read where its targets are")
                self.assertLessEqual(looked_at, seen, "no position of an enemy out of sight")
                self.assertIn(p.target, seen)

    def test_it_waits_a_reaction_time_then_turns_no_faster_than_a_hand(self):
        r = FakeRunner()
        p = self.player(r)
        p.start = (0.0, 0.0, 0.0)
        del r.soldiers["M/Idle"]
        p._round()
        self.assertEqual(p.target, "M/Seen")
        reaction = p.ready_at - p.clock
        self.assertTrue(0.25 - 0.06 <= reaction <= 0.35, reaction)
        still = [line for line in r.inputs if "lookx=0.0000,looky=0.0000" in line]
        for _ in range(10):
            p._round()
        turns = [float(line.split("lookx=")[1].split(",")[0]) for line in r.inputs]
        self.assertGreaterEqual(len(still), 1, "no turn before the reaction is over")
        per_frame = human.TURN_SPEED / 60.0
        self.assertTrue(all(abs(t) <= per_frame + 1e-3 for t in turns), turns)

    def test_view_angles_and_turns_go_the_short_way(self):
        cases = [((0, 0, 10), 0.0, 0.0), ((10, 0, 0), 90.0, 0.0), ((0, 10, 10), 0.0, -45.0)]
        for point, yaw, pitch in cases:
            with self.subTest(point=point):
                y, p, d = human.view_to((0, 0, 0), point)
                self.assertAlmostEqual(y, yaw, places=4)
                self.assertAlmostEqual(p, pitch, places=4)
                self.assertAlmostEqual(d, math.dist((0, 0, 0), point), places=4)
        limit = human.TURN_SPEED * 0.05
        self.assertAlmostEqual(human.turn_step(170, -170, 0.05), -limit)
        self.assertAlmostEqual(human.turn_step(2, 0, 0.05), 2)
        self.assertAlmostEqual(human.turn_step(-90, 0, 10), -90)

    def test_the_aim_lands_off_the_target_settles_and_keeps_wandering(self):
        start, settled = [], []
        for seed in range(400):
            a = human.Aim(random.Random(seed), 60)
            start.append(abs(a.yaw))
            for _ in range(40):         # two seconds of ticks
                a.step(human.TICK / 60.0)
            settled.append(abs(a.yaw))
        mean = lambda xs: sum(xs) / len(xs)  # noqa: E731
        wander = human.TREMOR * math.sqrt(2 / math.pi)  # mean |x| of a normal spread
        self.assertGreater(mean(start), 1.5 * mean(settled), "a flick of 60 degrees lands wide")
        self.assertGreater(mean(settled), 0.8 * wander, "a hand never holds still")
        self.assertLess(mean(settled), 1.2 * wander)


class TriesTest(unittest.TestCase):
    def test_every_try_has_its_own_seed(self):
        seeds = {campaign.try_seed(s, ep, m, t) for s in (1, 2) for ep in (1, 2, 3)
                 for m in range(20) for t in range(10)}
        self.assertEqual(len(seeds), 2 * 3 * 20 * 10)

    def test_tries_refuse_the_options_of_one_campaign(self):
        for extra in (["--golden", "g.json"], ["--kill-at", "2"], ["--lose", "1:0"],
                      ["--tries", "-1"]):
            with self.subTest(extra=extra):
                with self.assertRaises(SystemExit), contextlib.redirect_stderr(io.StringIO()):
                    campaign.main(["--human", "--tries", "3"] + extra)


if __name__ == "__main__":
    unittest.main()
