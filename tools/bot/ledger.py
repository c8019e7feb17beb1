"""What the bot expects the game to hold: every saved key, in memory and on disk, and the coins.

The bot writes nothing itself; it tells the ledger what a player did (a button pressed, a mission
won) and the ledger applies the game's rules to its own copy of the saved keys. Two copies: what
the game should hold in memory now, and what the store file should hold, which catches up at the
game's commit points (every scene load, every flush after a clear, a normal exit). A SIGKILL
keeps only the second: lose() takes the ledger back to it, as the game itself goes back.

The reward tables are our own copy of the game's design (first clears of episodes 1 and 2; the
gifts and mission coins of episode 3), so that a wrong entry in content/missions.json
shows as a coin mismatch; test_bot.py checks that the two agree.
"""

import copy

REWARD = {
    1: [400, 500, 600, 600, 700, 700, 800, 800, 900, 900,
        1000, 1000, 1100, 1300, 1300, 1400, 1400, 1500, 1500, 1500],
    2: [400, 500, 600, 600, 700, 700, 800, 800, 900, 900,
        1000, 1000, 1100, 1200, 1300, 1300, 1400, 1400, 1500, 1500],
}
GIFT3 = [250, 250, 260, 275, 300, 330, 350, 375, 390, 400]
COINS3 = [400, 500, 600, 600, 700, 700, 800, 800, 900, 900]
FINAL = 19          # the last mission of episodes 1 and 2: it pays on every clear
HEADSHOT_COINS = 100

CLEARED = {1: "level_clear", 2: "level_clear_2", 3: "level_clear_3"}
MARKER = {1: "level_load", 2: "level_load_ep_2", 3: "level_load_ep_3"}
NEXT = {1: "nextlevel_load", 2: "nextlevel_load_epi_2", 3: "nextlevel_load_epi_3"}


class _State:
    """One copy: the saved keys and the coins behind "Dollars"."""

    def __init__(self, prefs):
        self.prefs = dict(prefs)
        self.earned = 0     # coins the clears paid, by the tables
        self.spent = 0      # coins the shop took
        self.bought = []    # shop items bought, in order


class Ledger:
    def __init__(self, prefs_at_start):
        self.start_dollars = prefs_at_start.get("Dollars", 0)
        self.mem = _State(prefs_at_start)
        self.disk = _State(prefs_at_start)
        self.lost_writes = []   # (key, value in memory, value on disk) a kill took back

    # -- the keys -----------------------------------------------------------------------------

    def get(self, key):
        return self.mem.prefs.get(key, 0)

    def _set(self, key, value):
        self.mem.prefs[key] = value

    def _delete(self, key):
        self.mem.prefs.pop(key, None)

    def commit(self):
        """A commit point: everything in memory is on disk."""
        self.disk = copy.deepcopy(self.mem)

    def lose(self):
        """A SIGKILL: memory goes back to what was committed. Returns the writes lost."""
        lost = []
        for key in sorted(set(self.mem.prefs) | set(self.disk.prefs)):
            m, d = self.mem.prefs.get(key), self.disk.prefs.get(key)
            if m != d:
                lost.append((key, m, d))
        self.mem = copy.deepcopy(self.disk)
        self.lost_writes += lost
        return lost

    def adopt(self, key, value):
        """Takes the game's value after a mismatch has been reported, so that one fault is
        reported once and not again at every later check."""
        if value is None:
            self.mem.prefs.pop(key, None)
        else:
            self.mem.prefs[key] = value

    # -- what the player did ------------------------------------------------------------------

    def mode(self, index):
        """A mode control: "SelectedMode" is its index."""
        self._set("SelectedMode", index)

    def commando_entry(self):
        """The commando entry of the gun shop deletes "episode"."""
        self._delete("episode")

    def sniper_entry(self):
        self._set("episode", 3)

    def page(self, number):
        """Opening a mission list (pages 6, 7, 8) stores its episode."""
        if number in (6, 7, 8):
            self._set("episode", number - 5)

    def buy(self, item, price):
        """Buying needs more coins than the price; True when the game should sell."""
        if self.get("Dollars") <= price:
            return False
        self._set("Dollars", self.get("Dollars") - price)
        self._set(_own_key(item), 1)
        self.mem.spent += price
        self.mem.bought.append(item)
        return True

    def select(self, item):
        self._set("Gun_UnLock", item)

    def choose_mission(self, episode, mission):
        self._set(NEXT[episode], mission)

    def mission_started(self, episode, mission):
        """The mission set-up stores automatic fire (so does the tutorial, the same value)."""
        self._set("Fire", 1)

    def fire_mode(self, value):
        self._set("Fire", value)

    def lesson_done(self, key):
        self._set(key, 1)

    def menu_started(self, reopened_episode):
        """The menu's start after a mission stores the episode whose list it reopens."""
        if reopened_episode:
            self._set("episode", reopened_episode)

    def clear(self, episode, mission, headshots):
        """A mission won; returns (coins the clear pays, first clear, commits)."""
        hs = headshots * HEADSHOT_COINS
        cleared, marker = CLEARED[episode], MARKER[episode]
        paid, first, flushed = 0, False, False
        if episode in (1, 2):
            if 0 <= mission < FINAL and self.get(cleared) == mission:
                self._set(marker, mission + 1)
                self._set(cleared, mission + 1)
                paid += hs + REWARD[episode][mission]
                first = flushed = True
            if self.get(cleared) == FINAL and mission == FINAL:
                first = first or self.get(marker) != FINAL + 1
                self._set(marker, FINAL + 1)
                if episode == 1:
                    self._set("Episode2", 2)
                paid += hs + REWARD[episode][FINAL]
                flushed = True
        else:
            reward = 0
            if 0 <= mission <= 9 and self.get(cleared) == mission:
                reward = GIFT3[mission] + COINS3[mission]
                self._set(marker, mission + 1)
                self._set(cleared, mission + 1)
                first = True
            # Paid on every clear, and flushed with it (the game commits episode 3's coins at
            # once, so that coins lost to a crash after the count moved on are never owed).
            paid = reward + hs
            flushed = True
        if paid:
            self._set("Dollars", self.get("Dollars") + paid)
            self.mem.earned += paid
        if flushed:
            self.commit()
        return paid, first, flushed

    def next_pressed(self, episode, mission):
        """The clear panel's next control: the next mission, except after an episode's last."""
        last = 9 if episode == 3 else FINAL
        if mission != last:
            self._set(NEXT[episode], self.get(NEXT[episode]) + 1)

    # -- the figures --------------------------------------------------------------------------

    @property
    def earned(self):
        return self.mem.earned

    @property
    def spent(self):
        return self.mem.spent

    def expected_dollars(self):
        return self.start_dollars + self.mem.earned - self.mem.spent


def _own_key(item):
    return {1: "Gun_UnLock_one", 2: "Gun_UnLock_two", 3: "Gun_UnLock_three",
            4: "Gun_UnLock_four"}[item]


def table_reward(episode, mission, headshots, first):
    """What the tables pay for one clear; the bot's figure for the coin check."""
    hs = headshots * HEADSHOT_COINS
    if episode == 3:
        return (GIFT3[mission] + COINS3[mission] if first else 0) + hs
    if mission == FINAL or first:
        return REWARD[episode][mission] + hs
    return 0
