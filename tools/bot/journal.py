"""The ad records and analytics events of the run, read from the console's streams, filed by the
screen they came on and checked against the fixed points where the game asks for ads and sends
events.

Screens: "splash", "menu" (the menu until a mission is chosen), "loading" (the menu's loading
page), "mission" (a mission's start and fight), "clear", "fail", "next" (the clear panel's
loading panel, back to the menu), "restart" (the fail panel's restart, its fade and reload).
"""

# The banners each screen asks for: (slot, size, position) of every banner request, in order.
TOP_PAIR = [(1, "banner", "top_left"), (2, "banner", "top_right")]
END_OF_MISSION = TOP_PAIR + [(3, "medium_rectangle", "bottom_left")]
BANNERS = {
    "splash": TOP_PAIR,
    "menu": [],
    "loading": [],
    "mission": [(1, "banner", "top")],
    "clear": END_OF_MISSION,
    "fail": END_OF_MISSION,
    "next": [],
    "restart": [],
}
# The banner slots each screen hides, in order, by screen and variant: a mission entered
# through its restart hides slot 3 as well; the clear panel's next control hides slot 3; the
# menu's start hides it after an episode's last mission was left through the next control.
HIDES = {
    ("mission", None): [1, 2],
    ("mission", "restart"): [1, 2, 3],
    ("clear", None): [1],
    ("fail", None): [1],
    ("next", None): [3],
    ("menu", "after an episode"): [3],
}
# Full-screen ads each screen shows: the loading page's interstitial 1 second in, and the
# interstitial (or the video in its place) of the clear and fail panels.
FULL_SCREEN = {"loading": 1, "clear": 1, "fail": 1}


class Visit:
    def __init__(self, screen, label, variant=None):
        self.screen = screen
        self.label = label
        self.variant = variant
        self.ads = []

    def hides(self):
        return [a["slot"] for a in self.ads if a["sdk"] == "banner" and a["op"] == "hide"]

    def banners(self):
        return [(a["slot"], a["size"], a["position"]) for a in self.ads
                if a["sdk"] == "banner" and a["op"] == "request"]

    def full_screen(self):
        return sum(1 for a in self.ads if a["op"] == "show" and a["sdk"] in ("interstitial",
                                                                              "video"))


class Attempt:
    """One load of a mission scene: its analytics events, in order."""

    def __init__(self, episode, mission, prefix):
        self.episode = episode
        self.mission = mission
        self.prefix = prefix
        self.events = []
        self.result = None      # "clear", "fail" or "killed"


class Journal:
    def __init__(self):
        self.visits = []
        self.ads = []           # every record, in order, across runner restarts
        self.analytics = []
        self.attempts = []
        self.stray_events = []  # analytics events outside any mission attempt
        self.visit = None

    def drain(self, runner):
        """Files what the streams hold since the last read under the current screen."""
        ads = runner.cmd("ads")
        an = runner.cmd("analytics")
        if ads.get("dropped") or an.get("dropped"):
            raise RuntimeError("the console's journals dropped records: read them more often")
        self.ads += ads["events"]
        if self.visit is not None:
            self.visit.ads += ads["events"]
        for e in an["events"]:
            self.analytics.append(e)
            if self.attempts and self.attempts[-1].result is None:
                self.attempts[-1].events.append(e)
            else:
                self.stray_events.append(e)

    def enter(self, runner, screen, label="", variant=None):
        """Drains what came before, then starts a visit of `screen`."""
        self.drain(runner)
        self.visit = Visit(screen, label, variant)
        self.visits.append(self.visit)

    def switch(self, runner, screen, label=""):
        """Starts a visit of `screen` first, then drains: for a screen that came up since the
        last read (a clear or fail panel), whose ad calls are the ones still unread."""
        self.visit = Visit(screen, label)
        self.visits.append(self.visit)
        self.drain(runner)

    def start_attempt(self, episode, mission, prefix):
        self.attempts.append(Attempt(episode, mission, prefix))

    def end_attempt(self, runner, result):
        self.drain(runner)
        if self.attempts and self.attempts[-1].result is None:
            self.attempts[-1].result = result

    def killed(self):
        """A SIGKILL: what the dead runner had not yet answered is gone with it."""
        if self.attempts and self.attempts[-1].result is None:
            self.attempts[-1].result = "killed"
        self.visit = None

    # -- checks -------------------------------------------------------------------------------

    def check_attempts(self):
        """Each finished attempt: one start, then one complete or fail, with the right "lvl"."""
        problems = []
        for a in self.attempts:
            where = "episode %d mission %d" % (a.episode, a.mission)
            want = [a.prefix + "Level_Start"]
            if a.result == "clear":
                want.append(a.prefix + "Level_Complete")
            elif a.result == "fail":
                want.append(a.prefix + "Level_Fail")
            names = [e["name"] for e in a.events]
            if a.result == "killed":
                # Killed mid-mission: its start was sent; whether its end was is the kill's.
                ok = names[:1] == want[:1] and len(names) <= 2
            else:
                ok = names == want
            if not ok:
                problems.append("%s (%s): events %s, expected %s" % (where, a.result, names, want))
            for e in a.events:
                if e.get("params") != {"lvl": a.mission}:
                    problems.append("%s: %s carries %s, expected {'lvl': %d}" %
                                    (where, e["name"], e.get("params"), a.mission))
        for e in self.stray_events:
            problems.append("an analytics event outside any mission: %s" % e)
        return problems

    def check_ads(self):
        problems = []
        for v in self.visits:
            where = v.screen + (" (" + v.label + ")" if v.label else "")
            want = BANNERS.get(v.screen)
            if want is not None and v.banners() != want:
                problems.append("%s: banner requests %s, expected %s" % (where, v.banners(), want))
            hides = HIDES.get((v.screen, v.variant), [])
            if v.hides() != hides:
                problems.append("%s: banner slots hidden %s, expected %s" %
                                (where, v.hides(), hides))
            full = FULL_SCREEN.get(v.screen, 0)
            if v.full_screen() != full:
                problems.append("%s: %d full-screen ads shown, expected %d" %
                                (where, v.full_screen(), full))
        return problems

    def per_screen(self):
        """{screen: [visits, banner requests, full-screen shows, all records]}."""
        out = {}
        for v in self.visits:
            row = out.setdefault(v.screen, [0, 0, 0, 0])
            row[0] += 1
            row[1] += len(v.banners())
            row[2] += v.full_screen()
            row[3] += len(v.ads)
        return out
