// The web build in a real browser: headless Chromium (SwiftShader WebGL2) loads the page from
// 127.0.0.1, plays a puzzle with key presses and reads the game's state through the page's
// hook (the lines of `nestbox run --dump`); compares the page's picture with the native
// `nestbox screenshot` of the same frame; checks the touch buttons and a swipe on a phone-sized
// page; and reloads the page to see the save kept.
//
//   node tests/web/browser_test.mjs --web build-web --native build/nestbox [--shots DIR]
//
// Prints one line per check and "N passed, N failed" at the end; exits 1 on any failure.

import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const require = createRequire(path.join(here, 'package.json'));
const puppeteer = require('puppeteer-core');
const { serve } = await import(path.join(root, 'src/platform/web/serve.mjs'));

const args = Object.fromEntries(process.argv.slice(2).reduce((a, v, i, all) => {
  if (v.startsWith('--')) a.push([v.slice(2), all[i + 1]]);
  return a;
}, []));
const webDir = path.resolve(args.web || path.join(root, 'build-web'));
const native = path.resolve(args.native || path.join(root, 'build/nestbox'));
const shots = args.shots ? path.resolve(args.shots) : null;

function findOnPath(names) {
  for (const dir of (process.env.PATH || '').split(':'))
    for (const n of names) {
      const p = path.join(dir, n);
      try { fs.accessSync(p, fs.constants.X_OK); return p; } catch { /* next */ }
    }
  return null;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let passed = 0, failed = 0;
function check(ok, name, detail = '') {
  if (ok) passed++; else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ': ' + detail : ''}`);
}

const rows = (file) => fs.readFileSync(path.join(root, 'data', file), 'utf8').split('\n')
  .map((l) => l.trim().split(/\s+/)).filter((r) => r[0] && !r[0].startsWith('#'));
const firstPuzzle = rows('puzzle_data.txt')[0][0];
const solution = Object.fromEntries(rows('solutions.txt').map((r) => [r[0], r[1]]))[firstPuzzle];

const executablePath = findOnPath(['chromium', 'chromium-browser', 'google-chrome']);
if (!executablePath) {
  console.log('SKIPPED: no chromium on PATH');
  process.exit(0);
}
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'nestbox-chromium-'));
const server = await serve(webDir);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await puppeteer.launch({
  executablePath,
  headless: true,
  userDataDir: profile,
  args: [
    ...(process.getuid && process.getuid() === 0 ? ['--no-sandbox'] : []),
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--no-first-run', '--autoplay-policy=no-user-gesture-required',
  ],
});
// Whatever happens, the browser, its profile and the server go.
const timer = setTimeout(() => { console.log('FAIL the browser test ran out of time'); finish(1); }, 110000);
async function finish(code) {
  clearTimeout(timer);
  await browser.close().catch(() => {});
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  process.exit(code);
}

const errors = [];
let cjkFetched = false;
async function openPage(context, viewport, query = '') {
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(e.message));
  await page.setViewport(viewport);
  await page.goto(url + query);
  await page.waitForFunction(() => window.nestbox && nestbox.ready(), { timeout: 30000 });
  return page;
}
const dump = (page) => page.evaluate(() => nestbox.dump());
const stateLine = async (page) => (await dump(page)).split('\n')[0];
async function settle(page) {
  await page.waitForFunction(() => !nestbox.busy(), { timeout: 20000, polling: 30 });
  // A frame more, so the move's last step is counted.
  const f = await page.evaluate(() => nestbox.frames());
  await page.waitForFunction((n) => nestbox.frames() > n + 1, { polling: 10 }, f);
}
const keyOf = { U: 'ArrowUp', D: 'ArrowDown', L: 'ArrowLeft', R: 'ArrowRight', z: 'KeyZ', c: 'Enter', e: 'Escape' };
async function tap(page, key) {
  await page.keyboard.down(keyOf[key] || key);
  await sleep(40);
  await page.keyboard.up(keyOf[key] || key);
}
// The first start asks for a language; confirm the one offered.
async function passLanguage(page) {
  for (let i = 0; i < 10 && (await dump(page)).includes('LanguageStartup'); i++) {
    await tap(page, 'c');
    await sleep(300);
  }
  await page.waitForFunction(() => nestbox.dump().startsWith('current hub Playing'), { timeout: 15000 });
}
const player = (text) => text.split('\n').find((l) => /^block \S+ \S+ \S+ \S+ \S+ 1 /.test(l));

try {
  // Desktop: first frame, frame rate in the hub, a puzzle won with keys, the save after a reload.
  {
    const context = await browser.createBrowserContext();
    const t0 = Date.now();
    const page = await context.newPage();
    // A pad in the browser's standard mapping that the test presses (from the reload on).
    await page.evaluateOnNewDocument(() => {
      const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
      window.testPad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: false, mapping: 'standard',
        timestamp: 0, buttons, axes: [0, 0, 0, 0] };
      navigator.getGamepads = () => [window.testPad.connected ? window.testPad : null, null, null, null];
    });
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('console', (m) => { if (m.text().includes('full screen')) console.log('     page: ' + m.text()); });
    await page.setViewport({ width: 1280, height: 720, deviceScaleFactor: 1 });
    await page.goto(url);
    await page.waitForFunction(() => window.nestbox && nestbox.ready(), { timeout: 30000 });
    await page.waitForFunction(() => nestbox.firstFrame(), { timeout: 30000 });
    const first = await page.evaluate(() => nestbox.firstFrame());
    // Aimed at 3 s here; the check leaves room for a machine busy with other builds.
    console.log(`     first frame ${Math.round(first)} ms after navigation (${Date.now() - t0} ms wall)`);
    check(first < 10000, 'the first frame comes within 10 s', `${Math.round(first)} ms`);
    await passLanguage(page);
    if (shots) await page.screenshot({ path: path.join(shots, 'web_desktop.png') });
    const f0 = await page.evaluate(() => nestbox.frames());
    const s0 = Date.now();
    await sleep(2000);
    const fps = ((await page.evaluate(() => nestbox.frames())) - f0) / ((Date.now() - s0) / 1000);
    console.log(`     hub at 1280x720: ${fps.toFixed(1)} frames a second`);
    check(fps > 5, 'the hub keeps drawing frames', `${fps.toFixed(1)} fps`);

    check(await page.evaluate((p) => nestbox.open(p), firstPuzzle), `opens ${firstPuzzle}`);
    await settle(page);
    let peak = 0;
    for (const move of solution) {
      await tap(page, move);
      peak = Math.max(peak, await page.evaluate(() => nestbox.audioPeak()));
      await settle(page);
      peak = Math.max(peak, await page.evaluate(() => nestbox.audioPeak()));
    }
    const audio = await page.evaluate(() => nestbox.audioState());
    check(audio === 'running' && peak > 0, 'the moves are heard through the browser', `audio ${audio}, peak ${peak.toFixed(3)}`);
    // The area's music: its layers are fetched once it plays, then heard over the moves.
    let music = 0, stems = 0;
    for (let i = 0; i < 100 && music <= 0.001; ++i) {
      await sleep(100);
      stems = await page.evaluate(() => nestbox.musicStems());
      music = Math.max(music, await page.evaluate(() => nestbox.musicPeak()));
    }
    check(stems > 0 && music > 0.001, 'the music plays from its prerendered layers', `${stems} pieces fetched, music peak ${music.toFixed(3)}`);
    const won = await dump(page);
    const result = won.split('\n').find((l) => l.startsWith('result ')) || '';
    check(won.startsWith(`current ${firstPuzzle}`) && result.split(' ')[3] === '1',
      `keys ${solution} win ${firstPuzzle}`, result);

    // The win is saved; the copy in IndexedDB survives a reload.
    const saves = () => {
      try {
        return Module.FS.readdir('/save').filter((n) => /^save\d+\.txt$/.test(n))
          .map((n) => Module.FS.readFile('/save/' + n, { encoding: 'utf8' })).join('\n');
      } catch (e) { return ''; }
    };
    await page.waitForFunction((f, p) => eval('(' + f + ')')().includes(p), { timeout: 15000, polling: 50 },
      saves.toString(), firstPuzzle).catch(() => {});
    // A level file dropped on the page goes to the custom levels and is kept too.
    await page.evaluate((text) => {
      const data = new DataTransfer();
      data.items.add(new File([text], 'dropped level.txt', { type: 'text/plain' }));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
    }, fs.readFileSync(path.join(root, 'data/levels', firstPuzzle + '.txt'), 'utf8'));
    await page.waitForFunction(() => { try { return Module.FS.readdir('/save/custom_levels').length > 2; } catch (e) { return false; } },
      { timeout: 5000, polling: 20 }).catch(() => {});
    await page.waitForFunction(() => !nestbox.syncPending(), { timeout: 10000, polling: 20 });
    await page.reload();
    await page.waitForFunction(() => window.nestbox && nestbox.ready() && nestbox.firstFrame(), { timeout: 30000 });
    const save = await page.evaluate((f) => eval('(' + f + ')')(), saves.toString());
    check(save.includes(firstPuzzle), 'the save survives a reload', save ? `${save.length} bytes` : 'no save file');
    check(!(await dump(page)).includes('LanguageStartup'), 'the chosen language survives a reload');
    const custom = await page.evaluate(() => { try { return Module.FS.readdir('/save/custom_levels'); } catch (e) { return []; } });
    check(custom.includes('dropped level.txt'), 'a dropped level file is kept with the saves', custom.join(', '));
    const rows = await page.evaluate(() => nestbox.customLevels());
    check(rows.includes('dropped level'), 'the custom levels menu lists it', rows.join(', '));

    // The pad's d-pad moves the player (up, the solution's first move).
    await page.evaluate((p) => nestbox.open(p), firstPuzzle);
    await settle(page);
    const padBefore = player(await dump(page));
    const press = (down) => page.evaluate((d) => {
      testPad.connected = true;
      testPad.buttons[12] = { pressed: d, touched: d, value: d ? 1 : 0 };
      testPad.timestamp = performance.now();
    }, down);
    await press(false);
    await sleep(100);
    await press(true);
    await sleep(120);
    await press(false);
    await settle(page);
    const padAfter = player(await dump(page));
    check(padBefore && padAfter && padBefore !== padAfter, 'a pad moves the player', `${padBefore} -> ${padAfter}`);

    // Full screen from the display setting waits for the next key, then covers the screen.
    await page.evaluate(() => nestbox.fullScreen(true));
    await sleep(200);
    await tap(page, 'ShiftLeft');
    await page.waitForFunction(() => nestbox.isFullScreen(), { timeout: 5000 }).catch(() => {});
    check(await page.evaluate(() => nestbox.isFullScreen()), 'full screen after the next key');
    await page.evaluate(() => nestbox.fullScreen(false));
    await page.waitForFunction(() => !nestbox.isFullScreen(), { timeout: 5000 }).catch(() => {});
    check(!(await page.evaluate(() => nestbox.isFullScreen())), 'and back to the window');
    await context.close();
  }

  // The page's picture against the native screenshot of the same frame.
  {
    const context = await browser.createBrowserContext();
    const page = await openPage(context, { width: 1280, height: 720, deviceScaleFactor: 1 }, '?picture');
    const reason = await page.evaluate(() => nestbox.screenshot('hub', ''));
    await page.waitForFunction(() => document.getElementById('status').style.display === 'none', { timeout: 5000 });
    check(reason === '', 'the page draws the hub picture', reason);
    const webPng = await page.screenshot({ type: 'png' });
    const nativePng = path.join(os.tmpdir(), `nestbox-native-${process.pid}.png`);
    execFileSync(native, ['screenshot', 'hub', '--out', nativePng], { stdio: 'pipe', timeout: 60000 });
    if (shots) {
      fs.writeFileSync(path.join(shots, 'web_hub_picture.png'), webPng);
      fs.copyFileSync(nativePng, path.join(shots, 'web_hub_native.png'));
    }
    const diff = await page.evaluate(async (a, b) => {
      const load = (b64) => new Promise((res, rej) => {
        const img = new Image();
        img.onload = () => res(img);
        img.onerror = rej;
        img.src = 'data:image/png;base64,' + b64;
      });
      const [x, y] = await Promise.all([load(a), load(b)]);
      if (x.width !== y.width || x.height !== y.height) return { size: `${x.width}x${x.height} vs ${y.width}x${y.height}` };
      const px = (img) => {
        const c = document.createElement('canvas');
        c.width = img.width;
        c.height = img.height;
        const g = c.getContext('2d');
        g.drawImage(img, 0, 0);
        return g.getImageData(0, 0, img.width, img.height).data;
      };
      const p = px(x), q = px(y);
      let sum = 0, far = 0;
      for (let i = 0; i < p.length; i += 4) {
        const d = Math.max(Math.abs(p[i] - q[i]), Math.abs(p[i + 1] - q[i + 1]), Math.abs(p[i + 2] - q[i + 2]));
        sum += d;
        if (d > 40) far++;
      }
      return { mean: sum / (p.length / 4), far: far / (p.length / 4) };
    }, webPng.toString('base64'), fs.readFileSync(nativePng).toString('base64'));
    fs.rmSync(nativePng, { force: true });
    // Glyphs come from another rasteriser and the drifting background squares from the clock,
    // so a few pixels differ; a wrong scale, a missing layer or lost text differs by far more.
    check(!diff.size && diff.mean < 3 && diff.far < 0.03, 'the page picture matches the native screenshot',
      diff.size || `mean difference ${diff.mean.toFixed(3)}, ${(diff.far * 100).toFixed(3)}% of pixels off by more than 40`);
    await context.close();
  }

  // A phone: 390x844 at twice the pixels, touch only.
  {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    page.on('pageerror', (e) => errors.push(e.message));
    page.on('request', (r) => { if (r.url().includes('NotoSansCJK')) cjkFetched = true; });
    await page.emulate({
      viewport: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
      userAgent: 'Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120 Mobile Safari/537.36',
    });
    await page.goto(url);
    await page.waitForFunction(() => window.nestbox && nestbox.ready() && nestbox.firstFrame(), { timeout: 30000 });
    const size = await page.evaluate(() => [document.querySelector('#canvas').width, document.querySelector('#canvas').height]);
    check(size[0] === 780 && size[1] === 1688, 'the canvas follows the pixel ratio', size.join('x'));
    check(await page.evaluate(() => nestbox.mobile()), 'the page counts as a phone');
    await passLanguage(page);
    await settle(page);
    // The title waits for a tap on the first visit, and moves wait for the title.
    await page.touchscreen.tap(195, 420);
    await page.waitForFunction(() => nestbox.title() >= 1, { timeout: 20000, polling: 50 });
    // A finger on the level brings the touch buttons, and a swipe to the right moves the player.
    const before = player(await dump(page));
    let after = before;
    for (const dir of [1, -1]) {
      await page.touchscreen.touchStart(195, 420);
      for (let k = 1; k <= 8; k++) {
        await page.touchscreen.touchMove(195 + dir * 12 * k, 420);
        await sleep(16);
      }
      await page.touchscreen.touchEnd();
      await sleep(100);
      await settle(page);
      after = player(await dump(page));
      if (after !== before) break;
    }
    check(before && after && before !== after, 'a swipe moves the player', `${before} -> ${after}`);
    const buttons = await page.evaluate(() => nestbox.touchButtons());
    check(buttons > 0, 'the touch buttons show', `${buttons} on screen`);
    if (shots) await page.screenshot({ path: path.join(shots, 'web_phone.png') });
    // The CJK font comes only with a CJK language.
    check(!cjkFetched, 'no CJK font is fetched for English');
    check(await page.evaluate(() => nestbox.language('JA')), 'Japanese can be chosen');
    await page.waitForFunction(() => nestbox.cjkLoaded(), { timeout: 20000, polling: 50 });
    check(cjkFetched, 'Japanese fetches the CJK font');
    // The pause menu in Japanese.
    await tap(page, 'e');
    await page.waitForFunction(() => nestbox.dump().includes('Paused'), { timeout: 5000 }).catch(() => {});
    await sleep(500);
    if (shots) await page.screenshot({ path: path.join(shots, 'web_phone_ja.png') });
    await context.close();
  }
  check(errors.length === 0, 'no script errors on the pages', errors.slice(0, 3).join(' | '));
} catch (e) {
  check(false, 'the browser test ran to the end', e && e.stack ? e.stack.split('\n').slice(0, 3).join(' ') : String(e));
}
console.log(`web: ${passed} passed, ${failed} failed`);
await finish(failed ? 1 : 0);
