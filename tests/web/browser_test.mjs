// The web build in a real browser: the system's chromium, headless, driven through the DevTools
// protocol by playwright-core. tests/web/run serves the page and starts this.
//
//   node browser_test.mjs --url http://127.0.0.1:PORT/ [--shots DIR] [--report]
//
// Cases: splash → main menu by trace lines; the main menu's and a race's picture (size, not blank);
// a level 1 ride by script to outcome=passed, then a reload that keeps the profile; real touches on
// the four touch buttons; a device-motion tilt leaning the bike; the back button, Escape and a
// hidden page; a bad address option. --report adds the phone and tablet pictures
// and the timings the README quotes. The last line is "N passed, N failed".
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import process from 'node:process';

// ---- set-up

const options = { url: null, shots: null, report: false };
for (let i = 2; i < process.argv.length; ++i) {
  const a = process.argv[i];
  if (a === '--url') options.url = process.argv[++i];
  else if (a === '--shots') options.shots = process.argv[++i];
  else if (a === '--report') options.report = true;
  else throw new Error(`unknown argument ${a}`);
}
if (!options.url) throw new Error('--url is needed');
if (options.shots) fs.mkdirSync(options.shots, { recursive: true });

function findChromium() {
  if (process.env.RIDGELINE_CHROMIUM) return process.env.RIDGELINE_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', 'command -v "$1"', 'sh', name], { encoding: 'utf8' }).trim();
    } catch {
      // not on PATH
    }
  }
  throw new Error('no chromium on PATH (set RIDGELINE_CHROMIUM)');
}

const PHONE = { viewport: { width: 844, height: 390 }, deviceScaleFactor: 3, hasTouch: true, isMobile: true };
const TABLET = { viewport: { width: 1024, height: 768 }, deviceScaleFactor: 2, hasTouch: true, isMobile: true };
// Cases that look at no picture draw fewer pixels (SwiftShader draws on the processor); 16:9 gives
// the desktop's design size, on which the level 1 script is known to finish.
const SMALL = { viewport: { width: 640, height: 360 }, deviceScaleFactor: 1, hasTouch: true };

const browser = await chromium.launch({
  executablePath: findChromium(),
  headless: true,
  // Playwright turns the sandbox off by itself where it must (as root); elsewhere it stays on.
  chromiumSandbox: typeof process.getuid === 'function' && process.getuid() !== 0,
  args: [
    '--headless=new',
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-quic',
    '--autoplay-policy=no-user-gesture-required',
  ],
});

// A page with its console lines collected; waitLine resolves on the first line matching a pattern.
async function openGame(device, query, context = null) {
  const ctx = context || (await browser.newContext(device));
  const page = await ctx.newPage();
  const game = { ctx, page, lines: [], waiters: [] };
  page.on('console', (m) => {
    const text = m.text();
    game.lines.push(text);
    if (process.env.RIDGELINE_WEB_TEST_VERBOSE) console.log(`  [page] ${text}`);
    game.waiters = game.waiters.filter((w) => !(w.re.test(text) && (w.resolve(text), true)));
  });
  page.on('pageerror', (e) => game.lines.push(`pageerror: ${e.message}`));
  await page.goto(new URL(query, options.url).href);
  return game;
}

function waitLine(game, re, seconds) {
  const seen = game.lines.find((l) => re.test(l));
  if (seen) return Promise.resolve(seen);
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => {
      const tail = game.lines.slice(-8).join('\n    ');
      reject(new Error(`no console line ${re} within ${seconds} s; last lines:\n    ${tail}`));
    }, seconds * 1000);
    game.waiters.push({ re, resolve: (t) => (clearTimeout(timer), resolve(t)) });
  });
}

// Waits until fn() (run in the page) returns something other than null/NaN/false.
async function waitFor(game, fn, arg, seconds, what) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const v = await game.page.evaluate(fn, arg);
    if (v !== null && v !== false && !(typeof v === 'number' && Number.isNaN(v))) return v;
    if (Date.now() > end) throw new Error(`${what} not within ${seconds} s`);
    await game.page.waitForTimeout(100);
  }
}

const bike = (game) => game.page.evaluate(() => ({ x: Module._rl_web_bike(0), angle: Module._rl_web_bike(1) }));

// Counts distinct colours and the dark share of a PNG, decoded by the browser itself.
async function pictureStats(game, png) {
  return game.page.evaluate(async (b64) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    const colours = new Set();
    let dark = 0, n = 0;
    for (let i = 0; i < d.length; i += 4 * 97) {
      colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | (d[i + 2] >> 3));
      if (d[i] + d[i + 1] + d[i + 2] < 30) ++dark;
      ++n;
    }
    return { width: img.width, height: img.height, colours: colours.size, darkShare: dark / n };
  }, png.toString('base64'));
}

async function expectPlausible(game, png, device) {
  const s = await pictureStats(game, png);
  const w = device.viewport.width * device.deviceScaleFactor, h = device.viewport.height * device.deviceScaleFactor;
  if (s.width !== w || s.height !== h) throw new Error(`picture is ${s.width}x${s.height}, not ${w}x${h}`);
  // The letterbox bars are black; the game itself is a sky, hills and a title in many colours.
  if (s.colours < 200 || s.darkShare > 0.5) throw new Error(`picture looks blank: ${JSON.stringify(s)}`);
  return s;
}

function save(name, png) {
  if (options.shots) fs.writeFileSync(path.join(options.shots, name), png);
}

// A finger held on a point of the canvas (CSS pixels) for `ms`, through the DevTools touch events.
async function holdTouch(game, point, ms) {
  const cdp = await game.ctx.newCDPSession(game.page);
  const touch = [{ x: point.x, y: point.y, id: 7 }];
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: touch });
  await game.page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

// Where the race sends a key's touch, in CSS pixels of the page.
async function keyPoint(game, key) {
  return waitFor(game, (k) => {
    if (typeof Module === 'undefined' || !Module.calledRun) return null;
    const px = Module.ccall('rl_web_key_point', 'number', ['string', 'number'], [k, 0]);
    const py = Module.ccall('rl_web_key_point', 'number', ['string', 'number'], [k, 1]);
    if (Number.isNaN(px)) return null;
    const c = Module.canvas, r = c.getBoundingClientRect();
    return { x: r.left + px * r.width / c.width, y: r.top + py * r.height / c.height };
  }, key, 30, `the race's ${key} button`);
}

async function raceReady(game) {
  await waitFor(game, () => (typeof Module !== 'undefined' && Module.calledRun && !Number.isNaN(Module._rl_web_bike(0))),
    null, 60, 'the race');
  // The bike settles on its wheels first.
  await game.page.waitForTimeout(1500);
}

// ---- cases

const results = [];
const report = {};
async function check(name, fn) {
  const t0 = Date.now();
  try {
    await fn();
    results.push({ name, ok: true });
    console.log(`ok   ${name} (${((Date.now() - t0) / 1000).toFixed(1)} s)`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${e.message}`);
  }
}

let menuGame = null;
await check('splash, then the main menu, by trace lines', async () => {
  menuGame = await openGame(PHONE, '?trace=1&seed=3');
  await waitLine(menuGame, /^trace: scene splashLayer$/, 60);
  await waitLine(menuGame, /^trace: scene mainMenuLayer$/, 60);
  report.menuMs = await menuGame.page.evaluate(() => performance.now());
  report.firstFrameMs = await menuGame.page.evaluate(() => Module.rlPage.times.firstFrame);
});

await check('the main menu picture has the screen size and is not blank', async () => {
  if (!menuGame) throw new Error('no main menu');
  await menuGame.page.waitForTimeout(1500);  // the menu's fade-in
  const png = await menuGame.page.screenshot();
  report.menuPicture = await expectPlausible(menuGame, png, PHONE);
  save('web-menu-phone.png', png);
});
if (menuGame) await menuGame.ctx.close();

await check('a race at a phone\'s size draws a plausible picture', async () => {
  const game = await openGame(PHONE, '?level=1&steer=touch&seed=1&trace=1');
  await raceReady(game);
  const png = await game.page.screenshot();
  await expectPlausible(game, png, PHONE);
  save('web-race-phone.png', png);
  await game.ctx.close();
});

// A blind throttle ride of level 1 finishes or crashes on the last bit of floating point (it does
// on the desktop too, by window size and start frame): the script holds the throttle and the test
// leans like a player, with real touches on the lean buttons when the bike tips too far.
async function rideWithLeans(game, seconds) {
  const buttons = { Left: await keyPoint(game, 'Left'), Right: await keyPoint(game, 'Right') };
  const cdp = await game.ctx.newCDPSession(game.page);
  const end = waitLine(game, /^trace: race end level=1 /, seconds);
  let finished = null;
  end.then((line) => (finished = line), () => (finished = ''));
  let held = null;
  while (finished === null) {
    const a = await game.page.evaluate(() => Module._rl_web_bike(1));
    let want = null;
    if (Number.isNaN(a)) want = null;
    else if (held === 'Right' ? a > 0.1 : a > 0.35) want = 'Right';  // nose up: lean forward
    else if (held === 'Left' ? a < -0.2 : a < -0.5) want = 'Left';  // nose down: lean back
    if (want !== held) {
      if (held) await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      if (want) {
        const p = buttons[want];
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: p.x, y: p.y, id: 5 }] });
      }
      held = want;
    }
    await game.page.waitForTimeout(30);
  }
  await cdp.detach();
  return end;
}

let rideGame = null;
await check('level 1 ridden by script (and leans) to outcome=passed', async () => {
  rideGame = await openGame(SMALL, '?level=1&steer=touch&seed=1&trace=1&script=extra/level1_touch.txt');
  await raceReady(rideGame);
  const f0 = await rideGame.page.evaluate(() => [Module._rl_web_frame_ms(), Module._rl_web_frames()]);
  const t0 = Date.now();
  const end = await rideWithLeans(rideGame, 120);
  const f1 = await rideGame.page.evaluate(() => [Module._rl_web_frame_ms(), Module._rl_web_frames()]);
  report.raceFrameMs = (f1[0] - f0[0]) / Math.max(1, f1[1] - f0[1]);
  report.raceFps = (f1[1] - f0[1]) / ((Date.now() - t0) / 1000);
  if (!/outcome=passed/.test(end)) throw new Error(end);
});

await check('a reload keeps the profile', async () => {
  if (!rideGame) throw new Error('no ride');
  const saved = await waitFor(rideGame, () => (Module.rlPage.flushes > 0 && Module.rlPage.profileFlushed()
    ? Array.from(FS.readFile('/profile/profiledata')) : null), null, 30, 'a flushed profile');
  const score = saved[0] | (saved[1] << 8) | (saved[2] << 16) | (saved[3] << 24);
  if (score === 0 || score === 0xffff) throw new Error(`level 1 has no score in the saved profile (${score})`);
  await rideGame.page.close();
  const again = await openGame(PHONE, '?trace=1', rideGame.ctx);
  await waitLine(again, /^read data$/, 60);
  await waitLine(again, /^trace: scene (splashLayer|mainMenuLayer)$/, 60);
  const read = await again.page.evaluate(() => Array.from(FS.readFile('/profile/profiledata')));
  if (read.slice(0, 4).join() !== saved.slice(0, 4).join()) throw new Error('level 1\'s score is not the saved one');
});
if (rideGame) await rideGame.ctx.close();

await check('touches on the four touch buttons', async () => {
  // A lean shows while the bike has its wheels off the ground, as at the start where it drops onto
  // the track: held from the start, a lean button turns it, against a start with no finger down.
  const start = async (key) => {
    const game = await openGame(SMALL, '?level=1&steer=touch&seed=1&trace=1');
    const point = await keyPoint(game, 'Left').then(() => (key ? keyPoint(game, key) : null));
    const cdp = await game.ctx.newCDPSession(game.page);
    if (point) await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ ...point, id: 3 }] });
    const angle = await waitFor(game, () => (Module._rl_web_frames() >= 40 ? Module._rl_web_bike(1) : null),
      null, 30, 'forty frames');
    if (point) await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
    return { game, angle };
  };
  const problems = [];
  const plain = await start(null);
  for (const [key, sign] of [['Left', 1], ['Right', -1]]) {
    const leaned = await start(key);
    await leaned.game.ctx.close();
    if (!(sign * (leaned.angle - plain.angle) > 0.05)) {
      problems.push(`${key}: angle ${leaned.angle.toFixed(3)} against ${plain.angle.toFixed(3)}`);
    }
  }
  // The brake at a standstill rolls the bike back; the throttle drives it on.
  const game = plain.game;
  await raceReady(game);
  const buttons = { Down: await keyPoint(game, 'Down'), Up: await keyPoint(game, 'Up') };
  for (const [key, sign, least] of [['Down', -1, 0.03], ['Up', 1, 0.2]]) {
    const a = await bike(game);
    await holdTouch(game, buttons[key], 1000);
    const b = await bike(game);
    if (!(sign * (b.x - a.x) > least)) problems.push(`${key}: x ${a.x.toFixed(2)} → ${b.x.toFixed(2)}`);
  }
  await game.ctx.close();
  if (problems.length) throw new Error(problems.join('; '));
});

await check('a device-motion tilt leans the bike', async () => {
  // The sensor reads from the page's start; the screen is not turned, so gravity's pull to the
  // right is a push reading of -x. Forward (right side down) turns the bike clockwise.
  const angleAfterStart = async (gx) => {
    const ctx = await browser.newContext(SMALL);
    await ctx.addInitScript((x) => {
      setInterval(() => window.dispatchEvent(new DeviceMotionEvent('devicemotion', {
        accelerationIncludingGravity: { x, y: 0, z: Math.sqrt(96.2 - x * x) }, interval: 16,
      })), 16);
    }, gx);
    const game = await openGame(SMALL, '?level=1&steer=tilt&seed=1&trace=1', ctx);
    const angle = await waitFor(game, () => (typeof Module !== 'undefined' && Module.calledRun &&
      Module._rl_web_frames() >= 30 ? Module._rl_web_bike(1) : null), null, 60, 'thirty race frames');
    await ctx.close();
    return angle;
  };
  const level = await angleAfterStart(0.0);
  const forward = await angleAfterStart(-2.9);
  const back = await angleAfterStart(2.9);
  if (!(forward < level - 0.1 && back > level + 0.1)) {
    throw new Error(`angles after the start: level ${level}, forward ${forward}, back ${back}`);
  }
});

await check('the back button and Escape are the back key; a hidden page pauses the race', async () => {
  const game = await openGame(SMALL, '?level=1&steer=touch&seed=1&trace=1');
  await raceReady(game);
  const paused = () => game.page.evaluate(() => Module._rl_web_paused() === 1);
  const waitPaused = (want, what) => waitFor(game, (w) => (Module._rl_web_paused() === w ? true : null),
    want ? 1 : 0, 10, what);
  await game.page.waitForTimeout(3000);  // the race takes the back key once it is under way
  if (await paused()) throw new Error('paused before anything happened');
  await game.page.keyboard.press('Shift');  // the first key: the page takes its history entry
  await waitFor(game, () => (history.state && history.state.ridgeline ? true : null), null, 10, 'the history entry');
  await game.page.goBack();  // which catches the back button
  await waitPaused(true, 'a pause after the back button');
  if (!game.page.url().includes('level=1')) throw new Error(`the page left for ${game.page.url()}`);
  await game.page.keyboard.press('Escape');
  await waitPaused(false, 'the pause gone after Escape');
  await game.page.evaluate(() => {
    const hidden = (h) => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
      document.dispatchEvent(new Event('visibilitychange'));
    };
    hidden(true);
    hidden(false);
  });
  await waitPaused(true, 'the pause menu after the page came back');
  await game.ctx.close();
});

await check('a bad address option is shown to the player, as the desktop prints it', async () => {
  const game = await openGame(SMALL, '?level=abc&trace=1');
  const line = await waitLine(game, /^ridgeline: /, 60);
  const shown = await waitFor(game, () => (Module.rlPage.exitCode === 2 ? document.getElementById('status').textContent : null),
    null, 10, 'the exit code 2');
  await game.ctx.close();
  if (!line.includes('--level') || !line.includes(shown)) throw new Error(`console: ${line}; page: ${shown}`);
});

if (options.report) {
  await check('report: tablet pictures', async () => {
    const menu = await openGame(TABLET, '?trace=1&seed=3');
    await waitLine(menu, /^trace: scene mainMenuLayer$/, 60);
    await menu.page.waitForTimeout(1500);
    const png = await menu.page.screenshot();
    await expectPlausible(menu, png, TABLET);
    save('web-menu-tablet.png', png);
    await menu.ctx.close();
    const race = await openGame(TABLET, '?level=1&steer=touch&seed=1&trace=1&script=extra/level1_touch.txt');
    await raceReady(race);
    await race.page.waitForTimeout(3000);
    const shot = await race.page.screenshot();
    await expectPlausible(race, shot, TABLET);
    save('web-race-tablet.png', shot);
    await race.ctx.close();
  });
}
console.log(`report: ${JSON.stringify(report)}`);

await browser.close();
const passed = results.filter((r) => r.ok).length;
console.log(`${passed} passed, ${results.length - passed} failed`);
process.exit(passed === results.length ? 0 : 1);
