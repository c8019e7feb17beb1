"""The campaign's closing report: what was played, the checks, the figures. Returns whether
every check held."""

import json
import os

import game

GUN_NAMES = {0: "SCARL", 1: "M4GOLD", 2: "AK47", 3: "M4", 4: "MP5"}
# The sniper entry's lineup names the shop items 0 to 2 differently (the same keys own them).
SNIPER_NAMES = {0: "SNIPER", 1: "SCARL", 2: "M4GOLD", 3: "M4", 4: "MP5"}


def _run_key(c):
    """What makes two runs comparable: seed, missions, the prepared store, the lost attempts."""
    return {"seed": c.seed, "missions": ",".join(str(c.plan[e]) for e in (1, 2, 3)),
            "prepare": os.path.basename(c.args.prepare) if c.args.prepare else None,
            "lose": ",".join("%d:%d" % x for x in sorted(c.lose)) or None}


def _golden(c, args, state_hash):
    if not args.golden:
        return None
    want = dict(_run_key(c), hash=state_hash)
    if args.write_golden:
        with open(args.golden, "w") as f:
            json.dump(want, f, indent=2)
            f.write("\n")
        return "written to %s" % args.golden
    with open(args.golden) as f:
        have = json.load(f)
    have_key = {k: have.get(k) for k in want if k != "hash"}
    want_key = {k: v for k, v in want.items() if k != "hash"}
    if have_key != want_key:
        c.problems.append("the golden file is for the run %s; this run is %s" %
                          (have_key, want_key))
        return "not comparable"
    if have.get("hash") != state_hash:
        c.problems.append("state hash %s differs from the golden %s" % (state_hash,
                                                                        have.get("hash")))
        return "DIFFERS from %s" % have.get("hash")
    return "matches the golden hash"


def _selected(c, prefs):
    item = prefs.get("Gun_UnLock", 0)
    names = SNIPER_NAMES if prefs.get("episode") == 3 or (
        c.clears and c.clears[-1]["episode"] == 3) else GUN_NAMES
    return "item %d, %s" % (item, names.get(item, "?"))


def report(c, stopped, args):
    out = []
    p = out.append
    plan = "/".join(str(c.plan[e]) for e in (1, 2, 3))
    p("")
    p("=== Strikeline campaign: seed %d, missions per episode %s%s ===" %
      (c.seed, plan, ", %d kills" % len(c.kills) if c.kills else ""))
    cleared = {e: sorted({x["mission"] for x in c.clears if x["episode"] == e}) for e in (1, 2, 3)}
    p("Missions cleared: " + ", ".join("episode %d %d/%d" % (e, len(cleared[e]), c.plan[e])
                                        for e in (1, 2, 3)))
    attempts = sum(c.attempt_no.values())
    p("Attempts: %d, failures (each retried from the fail panel): %d" %
      (attempts, len(c.failures)))
    for ep, m, n, reason in c.failures:
        p("  episode %d mission %d, attempt %d: %s" % (ep, m, n, reason))
    heads = sum(x["headshots"] for x in c.clears if x["paid"])
    prefs = getattr(c, "final_prefs", {})
    p("Coins: %d earned by the reward tables (%d mission rewards, %d for %d head shots), "
      "%d spent on guns; %d held, expected %d" %
      (c.ledger.earned, c.ledger.earned - heads * 100, heads * 100, heads, c.ledger.spent,
       prefs.get("Dollars", 0), c.ledger.expected_dollars()))
    owned = [0] + [i for i in range(1, 5) if prefs.get(game.OWN_KEY[i]) == 1]
    p("Guns owned: %s; bought in order: %s; selected: %s" %
      (", ".join(GUN_NAMES[i] for i in owned),
       ", ".join("%s (%d)" % (GUN_NAMES[i], c.prices.get(i, 0)) for i in c.ledger.mem.bought)
       or "none", _selected(c, prefs)))
    p("Play: %d gun changes with the gun-change control, %d moves around cover, %d reloads" %
      (c.gun_changes, c.moves, c.reloads))
    key_problems = [x for x in c.problems if "saved key" in x or "committed key" in x]
    p("Saved keys: %d at the end, %s" %
      (len(prefs), "every one as expected" if not key_problems
       else "%d mismatches during the run" % len(key_problems)))
    for k in sorted(prefs):
        p("  %-22s %d" % (k, prefs[k]))
    names = {}
    for e in c.journal.analytics:
        names[e["name"]] = names.get(e["name"], 0) + 1
    p("Analytics: %d events over %d attempts (%s)" %
      (len(c.journal.analytics), len(c.journal.attempts),
       ", ".join("%s %d" % kv for kv in sorted(names.items()))))
    p("Ads per screen (visits, banner requests, full-screen ads shown, records):")
    for screen, row in sorted(c.journal.per_screen().items()):
        p("  %-8s %5d visits %5d banners %5d full-screen %6d records" % ((screen,) + tuple(row)))
    if c.kills:
        p("Kills: %d of %d planned; %d first starts killed (%d of them two runners at once); "
          "%d restarts by two runners at once" %
          (len(c.kill_reports), len(c.kills), len(c.first_starts),
           sum(1 for f in c.first_starts if f["runners"] == 2), c.pairs))
        for k in c.kill_reports:
            lost = ", ".join("%s %s->%s" % x for x in k["lost"]) or "none"
            p("  %s, %.1f ms into \"%s\" (%s): %d keys committed, %d writes pending; back to "
              "%s; unflushed writes lost: %s" %
              (k["where"], k["delay_ms"], k["line"], "while it ran" if k["during"] else
               "after its answer", k["committed"], k["pending"],
               k["outcome"] or "NOTHING THAT MATCHES", lost))
    fps = c.frames / c.step_seconds if c.step_seconds else 0
    p("Frames: %d in %.2f s of frame time (%.0f frames/s); wall time %.1f s (%.0f frames/s "
      "with the bot's own work); %d commands over %d runner runs" %
      (c.frames, c.step_seconds, fps, c.wall, c.frames / c.wall if c.wall else 0,
       c.commands, c.runs))
    sl, sp = c.slowest, c.slowest_play
    p("Slowest frame: %.2f ms (frame %s of run %s, scene %s); slowest without a scene load: "
      "%.2f ms (frame %s of run %s, scene %s)" %
      (sl.get("seconds", 0) * 1000, sl.get("frame"), sl.get("run"), sl.get("scene"),
       sp.get("seconds", 0) * 1000, sp.get("frame"), sp.get("run"), sp.get("scene")))
    p("Peak RSS of the runner: %.1f MB" % (c.peak_rss_kb / 1024))
    state_hash = c.state_hash() if hasattr(c, "final_prefs") else None
    golden = _golden(c, args, state_hash) if state_hash else None
    p("State hash: %s%s" % (state_hash, " (%s)" % golden if golden else ""))
    if stopped:
        p("STOPPED: %s" % stopped)
    if c.problems:
        p("CHECKS FAILED: %d" % len(c.problems))
        for x in c.problems:
            p("  " + x)
    else:
        p("Every check held.")
    print("\n".join(out), flush=True)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"seed": c.seed, "plan": c.plan, "clears": c.clears,
                       "failures": c.failures, "earned": c.ledger.earned,
                       "spent": c.ledger.spent, "prefs": prefs, "frames": c.frames,
                       "frame_seconds": c.step_seconds, "wall_seconds": c.wall,
                       "slowest": c.slowest, "slowest_play": c.slowest_play,
                       "peak_rss_kb": c.peak_rss_kb,
                       "kills": c.kill_reports, "first_starts": c.first_starts,
                       "pair_restarts": c.pairs, "ads_per_screen": c.journal.per_screen(),
                       "state_hash": state_hash, "problems": c.problems}, f, indent=2)
    return not c.problems and not stopped
