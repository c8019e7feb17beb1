// The browser build in a real browser: headless chromium on WebGL 2 (SwiftShader) loads
// build/web (scripts/web), plays into mission 1 with real pointer events, keeps a saved key
// across a browser restart on IndexedDB, and moves the player with touch events.
//
//   node --experimental-websocket --test tests/web/
//
// SL_WEB_SHOTS=<folder> also writes the mission pictures there (docs/ uses them).
import { test } from "node:test";
import assert from "node:assert/strict";
import { existsSync } from "node:fs";
import { writeFile } from "node:fs/promises";
import { join } from "node:path";
import { serve, launch, chromiumPath, webDir, sleep } from "./browser.mjs";

const built = existsSync(join(webDir, "strikeline.wasm"));
const skip = !built ? "build/web is not built (scripts/web)" : !chromiumPath() ? "no chromium (scripts/setup --web)" : false;
const shots = process.env.SL_WEB_SHOTS || "";

/// Waits for the game to run and for a button whose label is `label`; its centre.
async function button(page, label, ms = 60000) {
  const b = await page.until(
    `(() => { const b = strikeline.buttons().find((b) => b.label === ${JSON.stringify(label)}); return b && JSON.stringify(b); })()`,
    `the button "${label}"`, ms);
  const r = JSON.parse(b);
  return { x: r.x + r.w / 2, y: r.y + r.h / 2 };
}

async function clickButton(page, label) {
  const p = await button(page, label);
  await page.click(p.x, p.y);
}

async function open(page, url) {
  await page.navigate(url);
  await page.until("window.strikeline && strikeline.state === 'running'", "the game to start", 120000);
  // A player who bought the game without ads: no interstitial covers the mission's first frames.
  await page.eval("strikeline.setKey('RemoveAD', 1)");
}

/// From the menu into episode 1's first mission, as a player clicks.
async function playMission1(page) {
  await clickButton(page, "PLAY - COMMANDO");
  await clickButton(page, "SELECT");
  await clickButton(page, "EPISODE 1");
  await clickButton(page, "MISSION 1");
  await page.until("strikeline.scene() !== 'main_menu' && strikeline.scene() !== ''", "mission 1 to load", 120000);
}

/// How many distinct colours a region holds, and how far apart its brightest and darkest are.
function variety({ width, height, rgba }, x0 = 0, y0 = 0, x1 = width, y1 = height) {
  const seen = new Set();
  let lo = 255 * 3, hi = 0;
  for (let y = y0; y < y1; y += 3)
    for (let x = x0; x < x1; x += 3) {
      const i = (y * width + x) * 4;
      const s = rgba[i] + rgba[i + 1] + rgba[i + 2];
      lo = Math.min(lo, s); hi = Math.max(hi, s);
      seen.add((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | rgba[i + 2] >> 3);
    }
  return { colours: seen.size, range: hi - lo };
}

test("the browser build", { skip, timeout: 600000 }, async (t) => {
  const site = await serve();
  t.after(() => site.close());

  await t.test("reaches the menu, clicks into mission 1 and draws it", async () => {
    const b = await launch({ width: 1280, height: 720 });
    try {
      await open(b.page, site.url + "?touch=0&sw=0");
      await b.page.until("strikeline.scene() === 'main_menu'", "the main menu");
      await playMission1(b.page);
      const scene = await b.page.eval("strikeline.scene()");
      assert.match(scene, /episode1|mission/i);
      await sleep(3000);  // the mission's first frames are drawn
      const shot = await b.page.screenshot();
      // A mission frame has the 3D scene and the HUD: many colours, not one flat fill.
      const v = variety(shot, 0, 0, shot.width, shot.height);
      assert.ok(v.colours > 40 && v.range > 120, `mission frame looks blank: ${JSON.stringify(v)}`);
      if (shots) await writeFile(join(shots, "screenshot-web.png"), await b.page.screenshotPng());
      const errors = b.page.console.filter((l) => /exception|Aborted/.test(l));
      assert.deepEqual(errors, []);
    } finally {
      await b.close();
    }
  });

  await t.test("keeps a saved key across a browser restart, on IndexedDB", async () => {
    const first = await launch();
    const profile = first.profile;
    try {
      await open(first.page, site.url + "?touch=0&sw=0");
      const value = 1000 + Math.floor(Math.random() * 100000);
      await first.page.eval(`strikeline.setKey("WebTestKey", ${value})`);
      // flush answers once IndexedDB has the bytes, not when SQLite wrote the in-memory file.
      assert.equal(await first.page.eval("strikeline.flush()"), true);
      assert.equal(await first.page.eval("Module.slStorage.synced >= Module.slStorage.commits"), true);
      await first.close({ keepProfile: true });

      const second = await launch({ profile });
      try {
        await open(second.page, site.url + "?touch=0&sw=0");
        assert.equal(await second.page.eval(`strikeline.getKey("WebTestKey", -1)`), value);
        // A key nobody saved reads as absent: the value above came from storage, not a default.
        assert.equal(await second.page.eval(`strikeline.getKey("WebTestNever", -1)`), -1);
      } finally {
        await second.close();
      }
    } finally {
      const { rm } = await import("node:fs/promises");
      await rm(profile, { recursive: true, force: true });
    }
  });

  await t.test("hiding the page pauses the mission and commits", async () => {
    const b = await launch();
    try {
      await open(b.page, site.url + "?touch=0&sw=0");
      await playMission1(b.page);
      await sleep(1500);
      await b.page.eval("strikeline.setKey('WebHiddenKey', 7)");
      // The page's lifecycle as a tab switch sends it.
      await b.page.send("Emulation.setFocusEmulationEnabled", { enabled: false });
      await b.page.eval("Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true }); document.dispatchEvent(new Event('visibilitychange')); true");
      await b.page.until("Module.slStorage.commits > 0 && Module.slStorage.synced === Module.slStorage.commits",
        "the background commit to reach IndexedDB", 20000);
      const log = b.page.console.join("\n");
      assert.match(log, /store: commit \d+ is on IndexedDB/);
    } finally {
      await b.close();
    }
  });

  await t.test("on a phone-sized touch screen, a thumb on the move pad moves the player", async () => {
    const b = await launch({ width: 2340, height: 1080, mobile: true });
    try {
      await open(b.page, site.url + "?sw=0");
      assert.equal(await b.page.eval("strikeline.touch"), true);
      // Buttons are tapped in touch mode.
      for (const label of ["PLAY - COMMANDO", "SELECT", "EPISODE 1", "MISSION 1"]) {
        const p = await button(b.page, label);
        await b.page.touch("touchStart", [{ x: p.x, y: p.y, id: 1 }]);
        await sleep(80);
        await b.page.touch("touchEnd", []);
      }
      await b.page.until("strikeline.scene() !== 'main_menu'", "mission 1 to load", 120000);
      await sleep(3000);
      const before = JSON.parse(await b.page.eval("strikeline.player()"));
      // The move pad sits bottom left: a thumb pushes up (forward) and holds.
      const x = 2340 * 0.15, y = 1080 * 0.75;
      await b.page.touch("touchStart", [{ x, y, id: 2 }]);
      for (let i = 1; i <= 10; ++i) {
        await b.page.touch("touchMove", [{ x, y: y - 12 * i, id: 2 }]);
        await sleep(50);
      }
      await sleep(1500);
      const after = JSON.parse(await b.page.eval("strikeline.player()"));
      await b.page.touch("touchEnd", []);
      const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
      assert.ok(moved > 0.5, `the player moved ${moved} from ${before} to ${after}`);
      if (shots) await writeFile(join(shots, "screenshot-web-phone.png"), await b.page.screenshotPng());
    } finally {
      await b.close();
    }
  });
});
