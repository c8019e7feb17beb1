// Drives Debian's chromium, headless, through the DevTools protocol: a static server for
// build/web, a browser on a profile folder of its own, and a page session to evaluate script
// and send real input events. No browser download: the one scripts/setup --web installs.
import { spawn } from "node:child_process";
import { createServer } from "node:http";
import { readFile, mkdtemp, rm } from "node:fs/promises";
import { existsSync, readFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, extname, normalize } from "node:path";
import { inflateSync } from "node:zlib";

export const webDir = new URL("../../build/web/", import.meta.url).pathname;

const types = {
  ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".svg": "image/svg+xml",
  ".webmanifest": "application/manifest+json",
};

/// Serves build/web on 127.0.0.1 at a free port; resolves to { url, close }.
export function serve(dir = webDir) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname));
    const file = join(dir, path.endsWith("/") ? path + "index.html" : path);
    if (!file.startsWith(dir)) { res.writeHead(403).end(); return; }
    try {
      const body = await readFile(file);
      res.writeHead(200, { "content-type": types[extname(file)] || "application/octet-stream" });
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve({
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((r) => server.close(r)),
  })));
}

export function chromiumPath() {
  for (const p of ["/usr/bin/chromium", "/usr/bin/chromium-browser"]) if (existsSync(p)) return p;
  return "";
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

/// Starts chromium on `profile` (a folder; a new one when not given) with a window of w×h.
export async function launch({ profile, width = 1280, height = 720, mobile = false } = {}) {
  const own = !profile;
  if (own) profile = await mkdtemp(join(tmpdir(), "strikeline-web-"));
  const args = [
    "--headless", "--disable-gpu", "--enable-unsafe-swiftshader", "--use-angle=swiftshader",
    "--disable-quic", "--no-first-run", "--no-default-browser-check",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--autoplay-policy=no-user-gesture-required", `--user-data-dir=${profile}`,
    "--remote-debugging-port=0", `--window-size=${width},${height}`, "about:blank",
  ];
  // chromium's sandbox refuses to run as root; anyone else keeps it.
  if (process.geteuid && process.geteuid() === 0) args.unshift("--no-sandbox");
  const child = spawn(chromiumPath(), args, { stdio: ["ignore", "ignore", "pipe"] });
  let stderr = "";
  child.stderr.on("data", (d) => { stderr += d; });
  const portFile = join(profile, "DevToolsActivePort");
  await rm(portFile, { force: true });  // a reused profile still has the last run's port
  for (let i = 0; i < 300 && !existsSync(portFile); ++i) await sleep(100);
  if (!existsSync(portFile)) {
    child.kill();
    throw new Error("chromium did not start:\n" + stderr.slice(-2000));
  }
  const port = readFileSync(portFile, "utf8").split("\n")[0];
  let targets = [];
  for (let i = 0; i < 50 && !targets.some((t) => t.type === "page"); ++i) {
    targets = await (await fetch(`http://127.0.0.1:${port}/json/list`)).json();
    if (!targets.some((t) => t.type === "page")) await sleep(100);
  }
  const page = await Page.connect(targets.find((t) => t.type === "page").webSocketDebuggerUrl);
  await page.send("Page.enable");
  await page.send("Runtime.enable");
  if (mobile) {
    await page.send("Emulation.setDeviceMetricsOverride",
      { width, height, deviceScaleFactor: 1, mobile: true, screenOrientation: { type: "landscapePrimary", angle: 90 } });
    await page.send("Emulation.setTouchEmulationEnabled", { enabled: true, maxTouchPoints: 5 });
  }
  const exited = new Promise((r) => child.once("exit", r));
  return {
    page, profile,
    async close({ keepProfile = false } = {}) {
      try { await page.send("Browser.close"); } catch { child.kill(); }
      page.ws.close();
      await Promise.race([exited, sleep(10000).then(() => child.kill("SIGKILL"))]);
      if (own && !keepProfile) await rm(profile, { recursive: true, force: true });
    },
  };
}

/// One DevTools session over a WebSocket (node's built-in one).
class Page {
  static connect(url) {
    return new Promise((resolve, reject) => {
      const ws = new WebSocket(url);
      ws.onopen = () => resolve(new Page(ws));
      ws.onerror = (e) => reject(new Error("DevTools connection failed: " + e.message));
    });
  }
  constructor(ws) {
    this.ws = ws;
    this.next = 1;
    this.calls = new Map();
    this.console = [];
    ws.onmessage = (m) => {
      const msg = JSON.parse(m.data);
      if (msg.id && this.calls.has(msg.id)) {
        const { resolve, reject } = this.calls.get(msg.id);
        this.calls.delete(msg.id);
        if (msg.error) reject(new Error(msg.error.message)); else resolve(msg.result);
      } else if (msg.method === "Runtime.consoleAPICalled") {
        this.console.push(msg.params.args.map((a) => a.value ?? a.description).join(" "));
      } else if (msg.method === "Runtime.exceptionThrown") {
        this.console.push("exception: " + msg.params.exceptionDetails.text + " " +
          (msg.params.exceptionDetails.exception?.description ?? ""));
      }
    };
  }
  send(method, params = {}) {
    const id = this.next++;
    this.ws.send(JSON.stringify({ id, method, params }));
    return new Promise((resolve, reject) => this.calls.set(id, { resolve, reject }));
  }
  /// The value of `expression` in the page (promises awaited).
  async eval(expression) {
    const r = await this.send("Runtime.evaluate", { expression, awaitPromise: true, returnByValue: true });
    if (r.exceptionDetails) throw new Error(expression + ": " + (r.exceptionDetails.exception?.description ?? r.exceptionDetails.text));
    return r.result.value;
  }
  /// Polls `expression` until it is truthy; its value. Fails after `ms` with `what`.
  async until(expression, what, ms = 60000) {
    const end = Date.now() + ms;
    for (;;) {
      const v = await this.eval(expression).catch(() => undefined);
      if (v) return v;
      if (Date.now() > end) throw new Error("timed out waiting for " + what + "\nconsole:\n" + this.console.slice(-30).join("\n"));
      await sleep(200);
    }
  }
  async navigate(url) {
    await this.send("Page.navigate", { url });
  }
  /// A real click: the pointer moves there, presses and lets go.
  async click(x, y) {
    await this.send("Input.dispatchMouseEvent", { type: "mouseMoved", x, y });
    await this.send("Input.dispatchMouseEvent", { type: "mousePressed", x, y, button: "left", clickCount: 1 });
    await sleep(60);
    await this.send("Input.dispatchMouseEvent", { type: "mouseReleased", x, y, button: "left", clickCount: 1 });
  }
  async touch(type, points) {
    await this.send("Input.dispatchTouchEvent", { type, touchPoints: points });
  }
  /// The page as pixels: { width, height, rgba }.
  async screenshot() {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    return decodePng(Buffer.from(data, "base64"));
  }
  async screenshotPng() {
    const { data } = await this.send("Page.captureScreenshot", { format: "png" });
    return Buffer.from(data, "base64");
  }
}

/// Decodes the 8-bit RGB or RGBA, non-interlaced PNG files chromium writes.
export function decodePng(buf) {
  let pos = 8, width = 0, height = 0, colour = 0;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos);
    const type = buf.toString("latin1", pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === "IHDR") {
      width = body.readUInt32BE(0); height = body.readUInt32BE(4); colour = body[9];
      if (body[8] !== 8 || body[12] !== 0 || (colour !== 2 && colour !== 6)) throw new Error("unsupported PNG");
    } else if (type === "IDAT") idat.push(body);
    pos += 12 + len;
  }
  const bpp = colour === 6 ? 4 : 3, stride = width * bpp;
  const raw = inflateSync(Buffer.concat(idat));
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; ++y) {
    const f = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; ++i) {
      const a = i >= bpp ? line[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let p = 0;
      if (f === 1) p = a; else if (f === 2) p = b; else if (f === 3) p = (a + b) >> 1;
      else if (f === 4) { const q = a + b - c, pa = Math.abs(q - a), pb = Math.abs(q - b), pc = Math.abs(q - c); p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c; }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; ++x) {
      out[(y * width + x) * 4] = line[x * bpp];
      out[(y * width + x) * 4 + 1] = line[x * bpp + 1];
      out[(y * width + x) * 4 + 2] = line[x * bpp + 2];
      out[(y * width + x) * 4 + 3] = bpp === 4 ? line[x * bpp + 3] : 255;
    }
    prev = line;
  }
  return { width, height, rgba: out };
}

export { sleep };
