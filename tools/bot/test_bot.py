#!/usr/bin/env python3
"""The bot's own rules, without a runner: the ledger's copy of the clear and shop rules, its
reward tables against the game's, the analytics and ad checks, and the kill plan."""

import json
import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import campaign  # noqa: E402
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


if __name__ == "__main__":
    unittest.main()
