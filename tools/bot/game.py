"""What the bot knows of Strikeline's screens: the controls a player presses and the fields a
player could read off the screen, by their console paths (docs/console.md), and the campaign's
shape (episodes, missions, modes, the shop's guns). The reward tables live in ledger.py.
"""

# Menu scene (tools/menu_scene/make_menu.py writes it).
MENU_SCENE = "main_menu"
COMMANDO = "@Canvas/Page0/Commando"
SNIPER = "@Canvas/Page0/Sniper"
CARD = "@Shop_Gun_Panel/CardRim/Card/"
SHOP_NEXT = CARD + "Next"
SHOP_BUY = CARD + "Buy"
SHOP_SELECT = CARD + "Select"
SHOP_NAME = CARD + "GunName"
SHOP_PRICE = CARD + "PriceBox/GunPrice"
SHOP_COINS = CARD + "Wallet/GunCoins"
EPISODE_BUTTON = {1: "@Canvas/Page2/CardRim/Card/Episode_1",
                  2: "@Canvas/Page2/CardRim/Card/Episode_2"}
COIN_LABEL = "@CoinBar/Box/CashCountTop"
PAGE = "menu_manger.menu_number"
SHOP_ITEM = "menu_manger.Index"

# The five shop items and the key that owns each (item 0 is always owned).
OWN_KEY = {1: "Gun_UnLock_one", 2: "Gun_UnLock_two", 3: "Gun_UnLock_three",
           4: "Gun_UnLock_four"}
# What the bot takes into episodes 1 and 2 when it owns it, best first: the M4GOLD hits hardest
# with the least spread, then the AK47 and the M4; the free SCARL; the MP5 last (short range).
COMMANDO_PREFERENCE = [1, 2, 3, 0, 4]


class Episode:
    def __init__(self, number, scene, missions, mode, page, next_key, cleared_key, marker_key,
                 prefix):
        self.number = number
        self.scene = scene
        self.missions = missions
        self.mode = mode            # "SelectedMode" its mode control stores
        self.page = page            # the menu page of its mission list
        self.next_key = next_key    # next-mission key
        self.cleared_key = cleared_key
        self.marker_key = marker_key
        self.prefix = prefix        # analytics event prefix of its mode

    def mission_button(self, mission):
        return "@Canvas/Page%d/CardRim/Card/Mission%02d/Button" % (self.page, mission + 1)

    def arrow(self, mission):
        return "@Canvas/Page%d/CardRim/Card/Mission%02d/Arrow" % (self.page, mission + 1)

    def back_button(self):
        return "@Canvas/Page%d/Back" % self.page


EPISODES = {
    1: Episode(1, "episode1", 20, 3, 6, "nextlevel_load", "level_clear", "level_load", "M3_"),
    2: Episode(2, "episode2", 20, 1, 7, "nextlevel_load_epi_2", "level_clear_2",
               "level_load_ep_2", "M1_"),
    3: Episode(3, "episode3", 10, 2, 8, "nextlevel_load_epi_3", "level_clear_3",
               "level_load_ep_3", "M2_"),
}
EPISODE_OF_SCENE = {e.scene: e.number for e in EPISODES.values()}

# Mission scenes (tools/mission_scenes/make_scenes.py writes them).
GUN_CHANGE = "@Player/CameraRoot/MainCamera/Controls/gun_change"
AMMO = "@HUD/AmmoBox/Ammo"
WEAPON = "@HUD/AmmoBox/Weapon"
AUTO = "@PlayControls/Auto"
MANUAL = "@PlayControls/Manual"
CLEAR_NEXT = "@ClearPanel/Next"
GIFTS_COLLECT = "@GiftsPanel/Collect"
FAIL_RESTART = "@FailPanel/Restart"
PLAYER = "@Player"
REMAINING = "game_manager.remenemy"
HEADSHOTS = "game_manager.headShots"
HEALTH = "game_manager.health.fill"
TIMER = "game_manager.Timer"
FAIL_PANEL = "game_manager.level_fail.activeSelf"
GIFTS_PANEL = "game_manager.giftspanel.activeSelf"
LOADING_PANEL = "game_manager.loading_pannel.activeSelf"


def clear_panel(episode):
    return "game_manager.%s.activeSelf" % ("clear_screen" if episode == 1 else "clear_screen_2")


# The tutorial's prompt of each lesson (episode 1, missions 0 to 4) and its saved key.
LESSONS = {
    0: ("TutorialScript.Lvl1shoot.activeSelf", "Tutorials1"),
    1: ("TutorialScript.Level2ShootDrum.activeSelf", "Tutorials2"),
    2: ("TutorialScript.level3Auto.activeSelf", "Tutorials3"),
    3: ("TutorialScript.level4gunchag.activeSelf", "Tutorials4"),
    4: ("TutorialScript.level5grnade.activeSelf", "Tutorials5"),
}
