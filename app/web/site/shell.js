// The page around the game: loading progress, the canvas, full screen, the page's lifecycle
// (hidden pauses and commits, as a phone's background does), touch or mouse play, and the
// notice a storage refusal shows once. window.strikeline is what the browser tests drive.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const fill = document.getElementById("fill");
  const status = document.getElementById("status");
  const loading = document.getElementById("loading");
  const notice = document.getElementById("notice");
  const params = new URLSearchParams(location.search);

  // Touch play by default on a touch screen; ?touch=1 or ?touch=0 decides for the tests.
  const touchParam = params.get("touch");
  const touch = touchParam !== null ? touchParam === "1"
    : window.matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0;
  const args = [touch ? "--touch" : "--no-touch"];
  if (params.get("verbose") === "1") args.push("--verbose");

  function showNotice(text) {
    notice.textContent = text;
    notice.style.display = "block";
    setTimeout(() => { notice.style.display = "none"; }, 8000);
  }

  const api = {
    state: "loading",  // "loading", "running", "failed" or "stopped"
    touch: touch,
    game: 0,
    storageRefused: "",
    log: [],
    /// The interface's buttons as the game last laid them out, in CSS pixels of the page.
    buttons() {
      if (!api.game) return [];
      const list = JSON.parse(Module.UTF8ToString(Module._sl_web_buttons(api.game)));
      const r = canvas.getBoundingClientRect();
      const sx = r.width / canvas.width, sy = r.height / canvas.height;
      // The layout is in drawable pixels; the page's events are in CSS pixels.
      return list.map((b) => ({ path: b.path, label: b.label, x: r.left + b.x * sx,
        y: r.top + b.y * sy, w: b.w * sx, h: b.h * sy }));
    },
    scene() { return api.game ? Module.UTF8ToString(Module._sl_web_scene(api.game)) : ""; },
    player() { return api.game ? Module.UTF8ToString(Module._sl_web_player(api.game)) : "null"; },
    setKey(key, value) { Module.ccall("sl_web_set_key", null, ["number", "string", "number"], [api.game, key, value]); },
    getKey(key, fallback) {
      return Module.ccall("sl_web_get_key", "number", ["number", "string", "number"], [api.game, key, fallback]);
    },
    /// Commits the store and resolves to true once IndexedDB has the bytes; false when SQLite
    /// or the browser refused.
    flush() {
      if (!Module._sl_web_flush(api.game)) return Promise.resolve(false);
      return Module.slStorage.written();
    },
  };
  window.strikeline = api;

  let background = false;
  function toBackground() {
    if (!api.game || background) return;
    background = true;
    Module._sl_web_background(api.game);
  }
  function toForeground() {
    if (!api.game || !background) return;
    background = false;
    Module._sl_web_foreground(api.game);
  }
  document.addEventListener("visibilitychange", () => {
    if (document.visibilityState === "hidden") toBackground(); else toForeground();
  });
  window.addEventListener("pagehide", toBackground);
  window.addEventListener("pageshow", (e) => { if (e.persisted) toForeground(); });

  document.getElementById("fullscreen").addEventListener("click", () => {
    const el = document.documentElement;
    if (document.fullscreenElement) {
      document.exitFullscreen();
      return;
    }
    const go = el.requestFullscreen || el.webkitRequestFullscreen;
    if (!go) return;
    Promise.resolve(go.call(el, { navigationUI: "hide" })).then(() => {
      // Phones turn to landscape where the browser lets a full-screen page lock it.
      if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(() => {});
    }).catch(() => {});
  });

  // The canvas's drawing buffer follows its size on the page at the device's pixel density.
  function fit() {
    const r = canvas.getBoundingClientRect();
    const dpr = window.devicePixelRatio || 1;
    const w = Math.max(1, Math.round(r.width * dpr)), h = Math.max(1, Math.round(r.height * dpr));
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
    }
  }
  window.addEventListener("resize", fit);
  fit();

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: (t) => { api.log.push(t); console.log(t); },
    printErr: (t) => { api.log.push(t); console.warn(t); },
    setStatus(text) {
      // "Downloading data... (123/456)" while the content loads.
      const m = text && text.match(/\((\d+(\.\d+)?)\/(\d+)\)/);
      if (m) fill.style.width = Math.round((100 * m[1]) / m[3]) + "%";
      status.textContent = text ? text.replace(/\s*\(.*\)$/, "…") : "";
    },
    monitorRunDependencies(left) {
      if (left === 0) status.textContent = "Starting…";
    },
    slStarted(game) {
      api.game = game;
      api.state = "running";
      fill.style.width = "100%";
      loading.style.display = "none";
      fit();
    },
    slFailed(why) {
      api.state = "failed";
      status.textContent = "Cannot start: " + why;
    },
    slStopped() { api.state = "stopped"; },
    slStorageRefused(why) {
      api.storageRefused = why;
      showNotice("This browser does not keep saved progress here; you can play on, but progress is lost when the page closes.");
    },
    onAbort(what) {
      api.state = "failed";
      status.textContent = "The game stopped: " + what;
      loading.style.display = "flex";
    },
  };

  if ("serviceWorker" in navigator && location.protocol !== "file:" && params.get("sw") !== "0") {
    navigator.serviceWorker.register("sw.js").catch(() => {});
  }
})();
