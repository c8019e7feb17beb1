#!/usr/bin/env python3
# Writes the menu scene, content/scenes/main_menu.json: the menu controller with every reference
# and setting, the ten pages, the three mission lists, the gun panel, the gun grid, the coin page,
# the settings page and the menu's sound.
#
# Run it from anywhere; it needs python3 and nothing beyond the standard library:
#
#     python3 tools/menu_scene/make_menu.py            # rewrites content/scenes/main_menu.json
#     python3 tools/menu_scene/make_menu.py --check    # exit 1 when the file is out of date
#     python3 tools/menu_scene/make_menu.py --preview  # writes /tmp/menu_preview.json (below)
#
# The output is deterministic: the same script writes the same bytes. Commit both together.
#
# --preview writes the same layout without the components and bindings of types that a build may
# not have yet (the menu controller and the promotion icon), so that the layout can be looked at
# in the desktop client on any build; --page N makes page N the visible one in it.
#
# Layout: 1280 x 720 reference pixels, y up. Top-level canvases by sorting order: the pages (0),
# the gun panel (10, over the pages it opens from), the coin page (15, over the gun panel, since a
# buy without enough coins opens it while the gun panel is still up), the coin bar (20) and the
# no-network notice (30).

import argparse
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
OUT = os.path.join(ROOT, "content", "scenes", "main_menu.json")
PREVIEW = "/tmp/menu_preview.json"

# The interface helpers and the one-object-per-line writer of the mission scene generator.
_spec = importlib.util.spec_from_file_location(
    "make_scenes", os.path.join(ROOT, "tools", "mission_scenes", "make_scenes.py"))
ui = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(ui)
rect, text, image, canvas, STRETCH = ui.rect, ui.text, ui.image, ui.canvas, ui.STRETCH
GOLD, MUTED, WHITE, GREEN, RED = ui.GOLD, ui.MUTED, ui.WHITE, ui.GREEN, ui.RED

MANAGER = "MenuManager"
CONTROLLER = "menu_manger"
# Component types that a preview leaves out, with every binding that names them.
PREVIEW_DROPS = {CONTROLLER, "IconPromotions"}

BACKDROP = [0.05, 0.06, 0.08, 1]
PANEL = [0.06, 0.07, 0.09, 0.88]
# The card's face as it shows over the dimmed pages, opaque, for what must hide what lies behind.
CARD_FACE = [0.085, 0.085, 0.075, 1]
PANEL_EDGE = [0.98, 0.78, 0.22, 0.35]
DIM = [0.02, 0.02, 0.03, 0.94]
BLUE = (0.16, 0.42, 0.62, 0.95)
GREEN_BTN = (0.2, 0.52, 0.3, 0.95)
ORANGE = (0.72, 0.42, 0.12, 0.95)
GREY_BTN = (0.3, 0.32, 0.37, 0.95)
RED_BTN = (0.62, 0.18, 0.16, 0.95)
DARK_BTN = (0.12, 0.13, 0.16, 0.95)

# Shop prices in coins, by shop item (item 0 is owned from the start).
PRICES = [0, 1000, 2500, 4000, 6000]
GRID_NAMES = ["SCARL", "M4GOLD", "AK47", "M4", "MP5"]

LINKS = {
    "rateUsLink": "https://store.strikeline.example.com/apps/strikeline",
    "moreGamesLink": "https://store.strikeline.example.com/developer/strikeline-studio",
    "privacyPolicyLink": "https://strikeline.example.com/privacy",
    "promotedGameLink": "https://store.strikeline.example.com/apps/strikeline-desert-ops",
}
PROMOTIONS = [
    ("promo_desert_ops", "https://store.strikeline.example.com/apps/strikeline-desert-ops"),
    ("promo_sky_patrol", "https://store.strikeline.example.com/apps/sky-patrol"),
    ("promo_city_rush", "https://store.strikeline.example.com/apps/city-rush"),
]

# Missions per episode and where each list lives.
EPISODES = [
    # episode, page, missions, choice operation, lock list, arrow list, title
    (1, 6, 20, "level_select", "LockButton", "Arrow_btn", "EPISODE 1 - COMMANDO"),
    (2, 7, 20, "level_select_epi_2", "LockButton2", "Arrow_btn_2", "EPISODE 2 - COMMANDO"),
    (3, 8, 10, "level_select_epi_3", "LockButton3", "Arrow_btn_3", "EPISODE 3 - SNIPER"),
]


# ---------------------------------------------------------------------------------------------
# Building blocks


def call(op, arg=None):
    """A click binding to the menu controller."""
    c = {"target": MANAGER, "component": CONTROLLER, "op": op}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, label, calls, anchor=(0.5, 0.5), size=(300, 72), offset=(0, 0), pivot=None,
           color=GREEN_BTN, font=30, label_color=None, active=True, interactable=True,
           extra=None, children=None):
    lab = {"type": "Text", "text": label, "fontSize": font}
    if label_color is not None:
        lab["color"] = label_color
    b = {"type": "Button", "onClick": list(calls)}
    if not interactable:
        b["interactable"] = False
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [rect(anchor, size, offset, pivot), {"type": "Image", "color": list(color)},
                       b] + (extra or [])
    o["children"] = [{"name": "Label", "components": [STRETCH, lab]}] + (children or [])
    return o


def group(name, children, anchor=(0.5, 0.5), size=(100, 100), offset=(0, 0), active=True,
          extra=None):
    """An invisible box that places its children."""
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = [rect(anchor, size, offset)] + (extra or [])
    o["children"] = children
    return o


def panel(name, size, offset=(0, 0), children=(), anchor=(0.5, 0.5), color=PANEL):
    """A dark translucent card with a thin gold rim."""
    return image(name + "Rim", PANEL_EDGE, anchor=anchor, size=(size[0] + 4, size[1] + 4),
                 offset=offset, children=[
                     image(name, color, size=tuple(size), children=list(children))])


def page(n, title, children, active, backdrop=None):
    o = {"name": "Page%d" % n}
    if not active:
        o["active"] = False
    o["components"] = [STRETCH]
    if backdrop is not None:
        o["components"].append({"type": "Image", "color": backdrop})
    head = [text("Title", title, 46, anchor=(0.5, 1), pivot=(0.5, 1), offset=(0, -22),
                 size=(760, 60), color=GOLD)] if title else []
    o["children"] = head + children
    return o


def back(calls, label="BACK"):
    # Below the top corners, where the menu's banners show.
    return button("Back", label, calls, anchor=(0, 1), pivot=(0, 1), offset=(24, -70),
                  size=(170, 60), color=DARK_BTN, font=28)


# ---------------------------------------------------------------------------------------------
# Gun models: flat silhouettes in interface rectangles, one per gun, all on the same spot.

GUN_LOOKS = {
    # name: (body colour, trim colour, barrel length, stock length, magazine height, scope)
    "SCARL": ([0.55, 0.47, 0.34], [0.2, 0.2, 0.22], 150, 110, 70, False),
    "M4GOLD": ([0.86, 0.68, 0.2], [0.45, 0.34, 0.08], 170, 100, 74, False),
    "AK47": ([0.45, 0.27, 0.14], [0.18, 0.18, 0.2], 160, 120, 90, False),
    "M4": ([0.22, 0.23, 0.25], [0.1, 0.1, 0.12], 170, 100, 74, False),
    "MP5": ([0.16, 0.17, 0.2], [0.32, 0.33, 0.36], 90, 80, 80, False),
    "SNIPER": ([0.3, 0.36, 0.26], [0.12, 0.13, 0.12], 250, 130, 50, True),
}


def gun_model(name, look, scale=1.0, active=True):
    body, trim, barrel, stock, mag, scope = look

    def part(pname, color, w, h, x, y):
        return image(pname, color, size=(w * scale, h * scale), offset=(x * scale, y * scale))

    parts = [
        part("Stock", trim, stock, 44, -130 - stock / 2, 4),
        part("Body", body, 260, 60, 0, 0),
        part("Barrel", trim, barrel, 16, 130 + barrel / 2, 12),
        part("Grip", trim, 34, 70, -60, -60),
        part("Magazine", body, 40, mag, 30, -30 - mag / 2),
    ]
    if scope:
        parts.append(part("Scope", trim, 150, 28, 10, 48))
    return group(name, parts, size=(600 * scale, 200 * scale), active=active)


GUN_ORDER = ["SCARL", "M4GOLD", "AK47", "M4", "MP5", "SNIPER"]


# ---------------------------------------------------------------------------------------------
# Pages


def main_page():
    plays = [
        button("Commando", "PLAY - COMMANDO", [call("mode3", 0)], offset=(0, 30),
               size=(420, 92), font=36, extra=[{"type": "Animator", "state": "Idle"}]),
        button("Sniper", "PLAY - SNIPER", [call("SelectedMode", 2), call("mode4")],
               offset=(0, -80), size=(420, 92), font=36, color=BLUE,
               extra=[{"type": "Animator", "state": "Idle"}]),
    ]
    row_y, w, gap = 100, 196, 14
    row = [("Guns", "GUN SHOP", [call("Unlock_Button")], ORANGE),
           ("Armory", "ARMORY", [call("Select_menuitem", 5)], GREY_BTN),
           ("Coins", "GET COINS", [call("Shop")], ORANGE),
           ("Settings", "SETTINGS", [call("Select_menuitem", 3), call("ShowSettingAds")],
            GREY_BTN),
           ("Quit", "QUIT", [call("Quit")], RED_BTN)]
    x0 = -(len(row) - 1) * (w + gap) / 2
    bottom = [button(n, lab, c, anchor=(0.5, 0), pivot=(0.5, 0.5), offset=(x0 + i * (w + gap),
                                                                           row_y),
                     size=(w, 66), color=col, font=26)
              for i, (n, lab, c, col) in enumerate(row)]
    offers = [
        panel("CoinOffer", (230, 250), anchor=(0, 0.5), offset=(150, 0), children=[
            text("Heading", "NEED COINS?", 26, anchor=(0, 1), pivot=(0, 1), offset=(14, -14),
                 size=(170, 36), color=GOLD, align="left"),
            text("Body", "Watch a video for 500 coins", 22, offset=(0, 18), size=(200, 60),
                 color=MUTED),
            button("Open", "GET COINS", [call("Shop")], anchor=(0.5, 0), pivot=(0.5, 0),
                   offset=(0, 16), size=(190, 56), color=ORANGE, font=24),
            button("Close", "X", [call("ShopOFF_Button")], anchor=(1, 1), pivot=(1, 1),
                   offset=(-6, -6), size=(40, 40), color=DARK_BTN, font=24)]),
        panel("GunOffer", (230, 250), anchor=(1, 0.5), offset=(-150, 0), children=[
            text("Heading", "NEW GUNS", 26, anchor=(0, 1), pivot=(0, 1), offset=(14, -14),
                 size=(170, 36), color=GOLD, align="left"),
            text("Body", "M4GOLD, AK47, M4, MP5", 22, offset=(0, 18), size=(200, 60),
                 color=MUTED),
            button("Open", "GUN SHOP", [call("Unlock_Button")], anchor=(0.5, 0), pivot=(0.5, 0),
                   offset=(0, 16), size=(190, 56), color=ORANGE, font=24),
            button("Close", "X", [call("ShopOFF_Button")], anchor=(1, 1), pivot=(1, 1),
                   offset=(-6, -6), size=(40, 40), color=DARK_BTN, font=24)]),
    ]
    promo = button("Promotion", "MORE GAMES", [
        {"target": "Canvas/Page0/Promotion", "component": "IconPromotions",
         "op": "urls_btn_clicked"}], anchor=(0, 1), pivot=(0, 1), offset=(24, -70),
        size=(170, 90), color=(0.2, 0.3, 0.5, 0.95), font=22,
        extra=[{"type": "IconPromotions", "icon_sprite": "Canvas/Page0/Promotion",
                "icons": [p[0] for p in PROMOTIONS], "urls": [p[1] for p in PROMOTIONS],
                "time_to_change": 5, "urlPanel": "Notice"}])
    # Across the whole page, so that the offers keep to its edges on a narrow screen.
    shop_panels = group("ShopPanels", offers)
    shop_panels["components"] = [STRETCH]
    return page(0, None, [
        {"name": "Main_Menu", "components": [STRETCH, {"type": "Image",
                                                       "color": [0.07, 0.09, 0.12, 1]}],
         "children": [
             image("Stripe", [0.98, 0.78, 0.22, 0.08], anchor=(0.5, 0.5), size=(1280, 260),
                   offset=(0, -20))]},
        text("Title", "STRIKELINE", 96, anchor=(0.5, 1), pivot=(0.5, 1), offset=(0, -40),
             size=(900, 110), color=GOLD),
        text("Subtitle", "MISSION STRIKE FORCE", 26, anchor=(0.5, 1), pivot=(0.5, 1),
             offset=(0, -148), size=(700, 36), color=MUTED),
    ] + plays + bottom + [shop_panels] + [promo],
        active=True)


def gun_choice_page():
    """Page 1 sits under the gun panel; it only shows when the panel was closed over it."""
    return page(1, "CHOOSE YOUR GUN", [
        back([call("Back_Button")]),
        button("ShowGuns", "SHOW GUNS", [call("Unlock_Button")], size=(360, 84), font=32,
               color=ORANGE),
    ], active=False)


def episode_page():
    # As wide as its button, so that it breaks into two even lines under it.
    lock_note = text("Note", "Clear all 20 missions of episode 1 to open episode 2", 22,
                     anchor=(0.5, 0), pivot=(0.5, 1), offset=(0, -10), size=(380, 60),
                     color=MUTED)
    return page(2, "CHOOSE EPISODE", [
        back([call("Back_Button")], "MENU"),
        panel("Card", (920, 400), offset=(0, -30), children=[
            button("Episode_1", "EPISODE 1", [call("SelectedMode", 3), call("Select_menuitem", 6)],
                   offset=(-220, 40), size=(380, 120), font=40),
            text("Episode1Note", "20 commando missions", 22, offset=(-220, -50),
                 size=(380, 30), color=MUTED),
            button("Episode_2", "EPISODE 2", [call("SelectedMode", 1), call("Select_menuitem", 7)],
                   offset=(220, 40), size=(380, 120), font=40, color=BLUE, interactable=False,
                   children=[lock_note]),
            button("ChangeGun", "CHANGE GUN", [call("bacl_to_menu")], anchor=(0.5, 0),
                   pivot=(0.5, 0), offset=(0, 24), size=(300, 64), color=GREY_BTN, font=28),
        ]),
    ], active=False)


def settings_page():
    def switch(name, label, on, op):
        return button(name, "%s: %s" % (label, "ON" if on else "OFF"), [call(op)],
                      offset=(-200, 0), size=(320, 72),
                      color=GREEN_BTN if on else RED_BTN, font=30, active=on)

    rows = []
    for y, (label, op, key) in zip((110, 20), (("SOUND", "soundsystem", "Sound"),
                                                ("MUSIC", "musicsystem", "Music"))):
        rows.append(group(key + "Switch", [switch(key + "On", label, True, op),
                                           switch(key + "Off", label, False, op)],
                          size=(800, 80), offset=(0, y)))
    links = [("RateUs", "RATE US", "RateUs"), ("MoreGames", "MORE GAMES", "more"),
             ("Privacy", "PRIVACY POLICY", "PrivacyPolicy"),
             ("Featured", "FEATURED GAME", "MainStaticAd")]
    link_buttons = [button(n, lab, [call(op)], offset=(200, 110 - i * 78), size=(320, 64),
                           color=BLUE, font=26) for i, (n, lab, op) in enumerate(links)]
    return page(3, "SETTINGS", [
        back([call("HideSettingAds"), call("Back_Button")]),
        panel("Card", (860, 400), offset=(0, -10), children=rows + link_buttons + [
            text("Hint", "Links open in your browser", 20, anchor=(0.5, 0), pivot=(0.5, 0),
                 offset=(200, 14), size=(320, 28), color=MUTED)]),
    ], active=False)


def loading_page():
    return page(4, None, [
        panel("Card", (760, 260), children=[
            text("Heading", "LOADING MISSION", 52, offset=(0, 60), size=(700, 70), color=GOLD),
            image("BarFrame", [0.2, 0.22, 0.26], size=(600, 24), offset=(0, -10), children=[
                {"name": "Bar", "components": [
                    STRETCH, {"type": "Image", "color": list(GOLD), "fillAmount": 0.6,
                              "fillMethod": "horizontal"}]}]),
            text("Tip", "Tip: head shots end a fight sooner", 24, offset=(0, -70),
                 size=(700, 36), color=MUTED),
        ]),
    ], active=False)


def gun_grid_page():
    cells = []
    # Five across fit a 4:3 screen too.
    w, gap = 196, 14
    x0 = -2 * (w + gap)
    for k, name in enumerate(GRID_NAMES):
        highlight = image("Highlight", GOLD, size=(w + 12, 262))
        if k != 0:
            highlight["active"] = False
        kids = [highlight,
                button("Pick", "", [call("gun%d" % (k + 1))], size=(w, 250), color=DARK_BTN,
                       children=[
                           text("Name", name, 30, anchor=(0.5, 1), pivot=(0.5, 1),
                                offset=(0, -14), size=(w, 40), color=WHITE),
                           gun_model("Model", GUN_LOOKS[name], scale=0.3),
                           text("Price", "%d COINS" % PRICES[k] if PRICES[k] else "OWNED", 22,
                                anchor=(0.5, 0), pivot=(0.5, 0), offset=(0, 14),
                                size=(w, 30), color=GOLD)])]
        if k > 0:
            # Drawn over the card and not a child of its button, and marked to take the
            # pointer, so that a locked gun cannot be clicked in the client; the refresh hides
            # it once the gun is owned.
            lock = image("Lock", [0.02, 0.02, 0.03, 0.78], size=(w, 250), children=[
                text("Label", "LOCKED", 34, offset=(0, 10), size=(w, 44), color=RED),
                text("Hint", "Buy it in the gun shop", 20, offset=(0, -30), size=(w, 30),
                     color=MUTED)])
            lock["components"][1]["takesPointer"] = True
            kids.append(lock)
        cells.append(group("Gun%d" % (k + 1), kids, size=(w, 250),
                           offset=(x0 + k * (w + gap), -10)))
    return page(5, "ARMORY", [
        back([call("Back_Button")]),
        text("Hint", "Pick an owned gun for the next mission", 26, anchor=(0.5, 1),
             pivot=(0.5, 1), offset=(0, -90), size=(800, 36), color=MUTED),
    ] + cells, active=False)


def mission_page(ep, pg, count, op, title):
    cols = 5
    rows = (count + cols - 1) // cols
    w, h, gx, gy = 170, 84, 26, 30
    cells = []
    for i in range(count):
        r, c = divmod(i, cols)
        x = (c - (cols - 1) / 2) * (w + gx)
        y = ((rows - 1) / 2 - r) * (h + gy) + 10
        cells.append(group("Mission%02d" % (i + 1), [
            button("Button", "MISSION %d" % (i + 1), [call(op, i)], size=(w, h), font=26,
                   color=BLUE if ep != 3 else (0.3, 0.4, 0.24, 0.95), interactable=(i == 0)),
            text("Arrow", "PLAY NEXT", 18, anchor=(0.5, 1), pivot=(0.5, 0), offset=(0, 2),
                 size=(w, 22), color=GOLD, active=False),
        ], size=(w, h), offset=(x, y)))
    card_h = rows * (h + gy) + 90
    return page(pg, title, [
        back([call("Back_Button")], "MENU"),
        panel("Card", (5 * (w + gx) + 40, card_h), offset=(0, -36), children=cells + [
            text("Legend", "Dim missions open when you clear the one before", 20,
                 anchor=(0.5, 0), pivot=(0.5, 0), offset=(0, 10), size=(700, 26),
                 color=MUTED)]),
    ], active=False)


def coin_page():
    """Page 9, on its own canvas over the gun panel."""
    o = page(9, "GET COINS", [
        panel("Card", (720, 360), offset=(0, -20), children=[
            text("Heading", "+500 COINS", 60, offset=(0, 110), size=(600, 70), color=GOLD),
            text("Body", "Watch a short video to earn 500 coins, once per visit of the menu.",
                 24, offset=(0, 40), size=(560, 60), color=MUTED),
            button("RewardCoins", "WATCH VIDEO", [call("ShowRewardedAdForCoins")],
                   offset=(0, -50), size=(380, 90), font=36, color=ORANGE, interactable=False),
            button("GunShop", "BACK TO GUNS", [call("Select_menuitem", 1)], anchor=(0.5, 0),
                   pivot=(0.5, 0), offset=(0, 18), size=(280, 56), color=GREY_BTN, font=24),
            button("Cross_Button", "X", [call("Back_Button")], anchor=(1, 1), pivot=(1, 1),
                   offset=(-8, -8), size=(56, 56), color=RED_BTN, font=32),
        ]),
    ], active=False, backdrop=[0.07, 0.09, 0.12, 1])  # opaque: the gun panel's title is beneath
    return canvas("CoinPage", 15, [o], dim=None)


# ---------------------------------------------------------------------------------------------
# The gun panel


def gun_panel():
    models = [gun_model(n, GUN_LOOKS[n], scale=0.8, active=(n == "SCARL")) for n in GUN_ORDER]
    status = {"name": "StatusPanel", "components": [
        rect((0.5, 0.5), (290, 150), (250, 40)), {"type": "Image", "color": [0.1, 0.11, 0.14,
                                                                             0.9]},
        {"type": "Animator", "state": "Gun1_Animation"}], "children": [
        text("Heading", "STATS", 22, anchor=(0.5, 1), pivot=(0.5, 1), offset=(0, -6),
             size=(280, 28), color=MUTED)] + [
        group(stat, [
            text("Name", stat.upper(), 20, anchor=(0, 0.5), pivot=(0, 0.5), size=(100, 26),
                 align="left", color=WHITE),
            image("Track", [0.2, 0.22, 0.26], anchor=(1, 0.5), pivot=(1, 0.5), size=(160, 12),
                  children=[{"name": "Fill", "components": [
                      STRETCH, {"type": "Image", "color": list(GOLD), "fillAmount": amount,
                                "fillMethod": "horizontal"}]}])],
            anchor=(0.5, 1), size=(270, 28), offset=(0, -52 - i * 32))
        for i, (stat, amount) in enumerate((("Damage", 0.6), ("Rate", 0.7), ("Range", 0.5)))]}
    # A slowly turning ring with a gap behind the gun on show, drawn before it so it stays
    # behind; its inner square in the card's colour leaves only the rim in sight.
    badge = image("DisplayBadge", [0.98, 0.78, 0.22, 0.45], size=(210, 210), offset=(-140, 60),
                  extra=[{"type": "rotate2"}], children=[image("Inner", CARD_FACE, size=(184, 184))])
    badge["components"][1].update({"fillAmount": 0.8, "fillMethod": "radial"})
    card = [
        button("Prev", "<", [call("prevchar")], offset=(-470, 40), size=(80, 140), font=56,
               color=DARK_BTN),
        button("Next", ">", [call("nextchar")], offset=(470, 40), size=(80, 140), font=56,
               color=DARK_BTN),
        badge,
        group("Display", models, size=(600, 220), offset=(-140, 60)),
        text("GunName", "SCARL", 48, offset=(-140, -80), size=(500, 60), color=GOLD),
        status,
        group("PriceBox", [
            text("Caption", "PRICE", 22, anchor=(0, 0.5), pivot=(0, 0.5), size=(90, 30),
                 color=MUTED, align="left"),
            text("GunPrice", str(PRICES[0]), 30, anchor=(1, 0.5), pivot=(1, 0.5),
                 size=(180, 36), color=GOLD, align="right")],
            size=(280, 40), offset=(250, -70)),
        button("Buy", "BUY", [call("BuyButton")], anchor=(0.5, 0), pivot=(0.5, 0),
               offset=(120, 24), size=(300, 80), font=36, color=ORANGE, active=False),
        button("Select", "SELECT", [call("LevelSelection_Button")], anchor=(0.5, 0),
               pivot=(0.5, 0), offset=(120, 24), size=(300, 80), font=36),
        button("TwoGun", "SWAP 1/2", [call("ArrowButton")], anchor=(0.5, 0), pivot=(0.5, 0),
               offset=(-250, 24), size=(200, 64), font=24, color=GREY_BTN),
        group("Wallet", [
            text("Caption", "YOUR COINS", 20, anchor=(0.5, 1), pivot=(0.5, 1), size=(200, 26),
                 color=MUTED),
            text("GunCoins", "0", 30, anchor=(0.5, 0), pivot=(0.5, 0), size=(200, 36),
                 color=GOLD)], anchor=(1, 0), size=(200, 64), offset=(-130, 60)),
    ]
    return canvas("Shop_Gun_Panel", 10, [
        text("Title", "CHOOSE YOUR GUN", 46, anchor=(0.5, 1), pivot=(0.5, 1), offset=(0, -22),
             size=(760, 60), color=GOLD),
        # Closes the panel however it was opened: over the main page or as page 1.
        back([call("Select_Button"), call("Back_Button")]),
        panel("Card", (1080, 500), offset=(0, -40), children=card),
    ], active=False, dim=DIM)


# ---------------------------------------------------------------------------------------------
# The scene


def coin_bar():
    return canvas("CoinBar", 20, [
        image("Box", [0.14, 0.15, 0.19, 0.95], anchor=(1, 1), pivot=(1, 1), offset=(-24, -70),
              size=(230, 60), children=[
                  text("Caption", "COINS", 20, anchor=(0, 0.5), pivot=(0, 0.5), offset=(14, 0),
                       size=(80, 30), color=MUTED, align="left"),
                  text("CashCountTop", "0", 32, anchor=(1, 0.5), pivot=(1, 0.5),
                       offset=(-14, 0), size=(130, 40), color=GOLD, align="right")]),
    ])


def notice():
    return canvas("Notice", 30, [
        image("Box", [0.4, 0.08, 0.06, 0.92], anchor=(0.5, 0), pivot=(0.5, 0), offset=(0, 10),
              size=(640, 50), children=[
                  text("Label", "No network connection: the link cannot open", 24,
                       size=(620, 40), color=WHITE)]),
    ], active=False)


def manager(pages):
    gp = "Shop_Gun_Panel/CardRim/Card/"
    m = {"type": CONTROLLER,
         "Menu": pages,
         "button_sound": "Sound/Click",
         "sound": "Sound",
         "musicbaba": "Sound/Music",
         "soundbtn": ["Canvas/Page3/CardRim/Card/SoundSwitch/SoundOn",
                      "Canvas/Page3/CardRim/Card/SoundSwitch/SoundOff"],
         "musicbtn": ["Canvas/Page3/CardRim/Card/MusicSwitch/MusicOn",
                      "Canvas/Page3/CardRim/Card/MusicSwitch/MusicOff"],
         "soundvalue": 0,
         "musicvalue": 0,
         "urlPanel": "Notice",
         "CashCountTop": "CoinBar/Box/CashCountTop",
         "guncoins": gp + "Wallet/GunCoins",
         "Episode_2": "Canvas/Page2/CardRim/Card/Episode_2",
         "gunslocks": ["Canvas/Page5/Gun%d/Lock" % (k + 1) for k in range(1, 5)],
         "Shop_Gun_Panel": "Shop_Gun_Panel",
         "Cross_Button": "CoinPage/Page9/CardRim/Card/Cross_Button"}
    m.update(LINKS)
    for ep, pg, count, op, locks, arrows, _ in EPISODES:
        m[locks] = [("Canvas/Page%d/CardRim/Card/Mission%02d/Button" % (pg, i + 1))
                    for i in range(1, count)]
        m[arrows] = [("Canvas/Page%d/CardRim/Card/Mission%02d/Arrow" % (pg, i + 1))
                     for i in range(count)]
    m.update({
        "Guns": [gp + "Display/" + n for n in GUN_ORDER],
        "newguns": [gp + "Display/" + n for n in GUN_ORDER[:5]],
        "Score": PRICES,
        "gunsname": gp + "GunName",
        "GunPrice": gp + "PriceBox/GunPrice",
        "Buy": gp + "Buy",
        "Select": gp + "Select",
        "selectimg": ["Canvas/Page5/Gun%d/Highlight" % (k + 1) for k in range(5)],
        "Main_Menu": "Canvas/Page0/Main_Menu",
        "PLayButton": ["Canvas/Page0/Commando", "Canvas/Page0/Sniper"],
        "ShopPanel": ["Canvas/Page0/ShopPanels/CoinOfferRim",
                      "Canvas/Page0/ShopPanels/GunOfferRim"],
        "rewardCoinsBtn": "CoinPage/Page9/CardRim/Card/RewardCoins",
    })
    return {"name": MANAGER, "components": [m]}


def build():
    pages = [main_page(), gun_choice_page(), episode_page(), settings_page(), loading_page(),
             gun_grid_page()]
    pages += [mission_page(ep, pg, count, op, title)
              for ep, pg, count, op, _, _, title in EPISODES]
    page_paths = ["Canvas/Page%d" % n for n in range(9)] + ["CoinPage/Page9"]
    return {"name": "main_menu", "objects": [
        {"name": "Main Camera", "tag": "MainCamera",
         "components": [{"type": "Camera", "background": [0.05, 0.06, 0.08]}]},
        {"name": "Sound", "children": [
            {"name": "Music", "components": [
                {"type": "AudioSource", "clip": "menu_music", "volume": 0.6, "loop": True,
                 "playOnAwake": True, "music": True}]},
            {"name": "Click", "components": [
                {"type": "AudioSource", "clip": "button_click", "volume": 1}]}]},
        canvas("Canvas", 0, pages, dim=BACKDROP),
        gun_panel(),
        coin_page(),
        coin_bar(),
        notice(),
        manager(page_paths),
    ]}


# ---------------------------------------------------------------------------------------------
# Preview


def strip(o):
    """Removes the preview's left-out component types and their bindings, in place."""
    if isinstance(o, dict):
        if "components" in o:
            o["components"] = [c for c in o["components"] if c.get("type") not in PREVIEW_DROPS]
            for c in o["components"]:
                if c.get("type") == "Button":
                    c["onClick"] = [b for b in c["onClick"]
                                    if b["component"] not in PREVIEW_DROPS]
        for c in o.get("children", []):
            strip(c)


def find(o, path):
    node = {"children": o["objects"]}
    for part in path.split("/"):
        node = next(c for c in node["children"] if c["name"] == part)
    return node


def preview(scene, shown):
    scene["objects"] = [o for o in scene["objects"] if o["name"] != MANAGER]
    for o in scene["objects"]:
        strip(o)
    paths = ["Canvas/Page%d" % n for n in range(9)] + ["CoinPage/Page9"]
    for n, p in enumerate(paths):
        obj = find(scene, p)
        obj.pop("active", None)
        if n != shown:
            obj["active"] = False
    return scene


def main():
    ap = argparse.ArgumentParser(description="Writes the menu scene.")
    ap.add_argument("--check", action="store_true", help="exit 1 when the file is out of date")
    ap.add_argument("--preview", action="store_true",
                    help="write %s without the controller, for a look in the client" % PREVIEW)
    ap.add_argument("--page", type=int, default=0, help="the page a preview shows (0 to 9)")
    args = ap.parse_args()
    scene = build()
    if args.preview:
        with open(PREVIEW, "w") as f:
            f.write(ui.scene_text(preview(scene, args.page)))
        print("wrote " + PREVIEW)
        return 0
    out = ui.scene_text(scene)
    old = open(OUT).read() if os.path.exists(OUT) else None
    if old == out:
        return 0
    if args.check:
        print("out of date: " + os.path.relpath(OUT, ROOT))
        return 1
    with open(OUT, "w") as f:
        f.write(out)
    print("wrote " + os.path.relpath(OUT, ROOT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
