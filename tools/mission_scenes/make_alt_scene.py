#!/usr/bin/env python3
# Writes content/scenes/episode1_alt.json: the gameplay scene run by the smaller mission
# controller, Game_manager_2, instead of game_manager.
#
#     python3 tools/mission_scenes/make_alt_scene.py           # rewrites the file
#     python3 tools/mission_scenes/make_alt_scene.py --check   # exit 1 when it is out of date
#
# It builds on make_scenes.py (layouts, scenery, HUD and panels) and is as deterministic: the
# same script writes the same bytes. Commit the script and the scene together.
#
# The controller takes the player's start and the enemy count of each of its 15 missions from
# its own table in content/missions.json ("alternate"), read here too; each group holds that
# many soldiers (tests/game_manager_2_test.cpp loads every mission). Each soldier's enemy
# counter reports its death to the running controller itself, so the scene binds nothing for it.
#
# The controller keeps one episode-1 group and one episode-2 group live whatever the episode,
# so the episode-2 groups repeat the episode-1 layouts in a second walled yard beyond the first:
# the group of the other episode never stands among the soldiers or in the sight lines of the
# mission being played.

import argparse
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_scenes as base  # noqa: E402

CONTROLLER = "Game_manager_2"
SCENE = "episode1_alt"
TIMER = 240

# Mission: enemy count, then the start and the heading as stored (content/missions.json,
# "alternate").
G = base.GROUND_Y
TABLE = [base.at(r["enemies"], *r["position"], r["heading"]) for r in base.TABLE["alternate"]]

# Open ground between the two yards' walls, wider than a soldier's sight.
YARD_GAP = 50


def bound_to_controller(o):
    """Points the buttons that make_scenes binds to game_manager at this scene's controller."""
    for c in o.get("components", []):
        if c.get("type") == "Button":
            for binding in c["onClick"]:
                binding["component"] = CONTROLLER
    for child in o.get("children", []):
        bound_to_controller(child)
    return o


def button(*args, **kwargs):
    return bound_to_controller(base.button(*args, **kwargs))


def shifted_box(b, dz):
    return base.Box(b.cx, b.cz + dz, b.sx, b.sz, b.y0, b.y1, b.yaw)


def shifted_prop(p, dz, prefix=""):
    return base.Prop(prefix + p.name, shifted_box(p.box, dz), p.color, p.shape, p.extra, p.rigid)


def shifted_mission(m, dz):
    out = base.Mission(m.index, (m.start[0], m.start[1], m.start[2] + dz), m.yaw, m.count,
                       m.ground)
    out.soldiers = [(x, z + dz, yaw) for x, z, yaw in m.soldiers]
    out.tuning = m.tuning
    out.props = [shifted_prop(p, dz) for p in m.props]
    cx, cz, sx, sz = m.nav
    out.nav = [cx, cz + dz, sx, sz]
    return out


def manager_json(groups, groups_2):
    return {"name": "GameManager", "components": [{
        "type": CONTROLLER,
        "pause_screen": "PausePanel", "ui_canvas": "HUD", "game_play": "PlayControls",
        "level_fail": "FailPanel", "clear_screen": "ClearPanel", "clear_screen_2": "ClearPanel2",
        "map_canvas": "Map", "loading_pannel": "LoadingPanel", "player": "Player",
        "headshot": base.BANNER,
        # Outside the table the scene's count stays: mission 0's.
        "count": 5,
        "enemy_no": "HUD/EnemiesBox/Count", "Timer": TIMER, "TimerBar": "HUD/TimerBox/Time",
        "levels": groups, "levels_2": groups_2, "health": "HUD/HealthBox/Bar/Fill"}]}


def play_controls():
    """The play controls (`game_play`): this controller has no fire modes, only the pause."""
    return base.canvas("PlayControls", 5, [
        button("Pause", "II", "paused_game", anchor=(1, 1), pivot=(1, 1), offset=(-20, -20),
               size=(90, 78), color=(0.05, 0.06, 0.08, 0.75), font=40),
    ])


def fail_panel():
    # No points rows and no fail event: this controller keeps no score and reports nothing.
    return base.canvas("FailPanel", 31, [
        base.card(360),
        base.text("Title", "MISSION FAILED", 64, offset=(0, 110), size=(680, 84), color=base.RED),
        base.text("Hint", "The enemy held the ground.", 28, offset=(0, 35), size=(600, 44),
                  color=base.MUTED),
        button("Restart", "RESTART", "restart_game", offset=(-150, -90), size=(260, 76)),
        button("Home", "HOME", "home", offset=(150, -90), size=(260, 76), color=base.GREY_BTN),
    ], active=False, dim=[0.15, 0, 0, 0.55])


def clear_panel(name, next_op, episode):
    return base.canvas(name, 32, [
        base.card(360),
        base.text("Title", "MISSION COMPLETE", 60, offset=(0, 110), size=(700, 80),
                  color=base.GREEN),
        base.text("Episode", "EPISODE %d" % episode, 28, offset=(0, 35), size=(600, 44),
                  color=base.MUTED),
        button("Next", "NEXT", next_op, offset=(-150, -90), size=(260, 76)),
        button("Home", "HOME", "home", offset=(150, -90), size=(260, 76), color=base.GREY_BTN),
    ], active=False, dim=[0, 0.05, 0.02, 0.55])


def scene(seed=71, look=base.LOOK1):
    style = base.Style(**base.STYLE12, cover_colors=look["cover"], tall_colors=look["tall"])
    ground = G - base.HALF_HEIGHT
    missions = base.build_missions(TABLE, [], style, lambda row: [], lambda row: ground, seed)
    floor = base.floor_bounds(missions)
    for m in missions:
        base.clamp_nav(m, floor)
    scenery = base.ground_and_walls("", floor, ground, look["floor"], look["wall"])
    scenery += base.buildings(random.Random(seed + 77), "", floor, ground, missions, [],
                              look["buildings"], look["house"], look["roof"])

    # The second yard: the same ground, buildings and layouts, beyond the first one's north
    # wall.
    dz = (floor[3] - floor[1]) + YARD_GAP
    missions_2 = [shifted_mission(m, dz) for m in missions]
    scenery_2 = [shifted_prop(p, dz, "Yard2") for p in scenery]

    starts = sorted({(round(m.start[0], 2), round(m.start[2], 2)) for m in missions})
    objects = base.base_objects(look["sun"], look["light"], look["ambient"])
    objects += [p.json() for p in scenery + scenery_2]
    objects.append(base.player_json(missions[0].start, missions[0].yaw, look["sky"]))
    objects.append({"name": "Missions",
                    "children": [base.group_json(m, "Missions") for m in missions]})
    objects.append({"name": "Missions2",
                    "children": [base.group_json(m, "Missions2") for m in missions_2]})
    objects.append(manager_json(["Missions/Mission%02d" % m.index for m in missions],
                                ["Missions2/Mission%02d" % m.index for m in missions_2]))
    blocks = [p.box for p in scenery if "Building" in p.name]
    objects += [
        base.hud(base.timer_text(TIMER), death_caption="FailPanel/Hint"),
        base.map_overlay(floor, blocks, starts, look["map"]),
        play_controls(), bound_to_controller(base.pause_panel()), fail_panel(),
        clear_panel("ClearPanel", "Next_level", 1), clear_panel("ClearPanel2", "Next_level_2", 2),
        base.loading_panel()]
    return {"name": SCENE, "objects": objects}


def main():
    ap = argparse.ArgumentParser(description="Writes the scene of the smaller controller.")
    ap.add_argument("--check", action="store_true", help="exit 1 when the file is out of date")
    args = ap.parse_args()
    path = os.path.join(base.SCENES, SCENE + ".json")
    text_out = base.scene_text(base.with_music(scene()))
    old = open(path).read() if os.path.exists(path) else None
    if old == text_out:
        return 0
    if args.check:
        print("out of date: " + os.path.relpath(path, base.ROOT))
        return 1
    with open(path, "w") as f:
        f.write(text_out)
    print("wrote " + os.path.relpath(path, base.ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
