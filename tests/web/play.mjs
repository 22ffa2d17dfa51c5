// Plays the browser build in headless Chromium as a phone player would: a 390x844 screen at device
// pixel ratio 3, touch only. Through the mode selection into the mixer (a theme, three icons dragged onto
// roles, the mix heard in the mixer's own record of what it plays, a recording made and listed) and the
// checkpoint game (visitors arrested, one let in, the day's result), then a reload that finds the saved
// progress. Fails on a blank canvas, a JavaScript error or an uncaught exception. Screens that hold still
// are compared with what the native headless game draws at the same size.
//   node tests/web/play.mjs [--measure]   (the page must be built: bash scripts/web.sh)
// DOORBEAT_CHROMIUM names the browser (default: chromium on PATH); screenshots go to build/web-test/.
import { spawnSync, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, readFileSync, writeFileSync, statSync, rmSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, resolve, normalize, sep } from 'node:path';
import { chromium } from 'playwright-core';
import { decodePng, colourCount, meanBlockDifference } from './png.mjs';

const root = resolve(new URL('../..', import.meta.url).pathname);
const site = join(root, 'build/web');
const shots = join(root, 'build/web-test');
const measure = process.argv.includes('--measure');
const viewport = { width: 390, height: 844 };
const ratio = 3;
// Mean block difference (0-255 per channel) allowed between the page and the native drawing.
const kNativeTolerance = 8;

function fail(message) {
  throw new Error(message);
}

function findChromium() {
  if (process.env.DOORBEAT_CHROMIUM) return process.env.DOORBEAT_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  fail('no chromium on PATH; install the Debian package chromium or set DOORBEAT_CHROMIUM');
}

// The built page on loopback as a host serves it (web/serve.py): each file's precompressed copy where
// the browser accepts its encoding. Paths are kept inside the site folder.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json', '.svg': 'image/svg+xml',
                '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
const encodings = [['br', '.br'], ['gzip', '.gz']];
// Bytes of each file as last sent: what one player downloads opening every screen once.
const served = new Map();
function serve() {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = normalize(join(site, path === '/' ? 'index.html' : path));
    if (!file.startsWith(site + sep) || !existsSync(file) || !statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const accepted = (request.headers['accept-encoding'] || '').split(',').map((e) => e.split(';')[0].trim());
    const [encoding, suffix] = encodings.find(([name, s]) => accepted.includes(name) && existsSync(file + s)) || [];
    response.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                              'Cache-Control': 'no-store', 'Vary': 'Accept-Encoding',
                              ...(encoding ? { 'Content-Encoding': encoding } : {}) });
    const body = readFileSync(suffix ? file + suffix : file);
    served.set(path, body.length);
    response.end(body);
  });
  return new Promise((done) => server.listen(0, '127.0.0.1', () => done(server)));
}

const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

class Player {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.step = 0;
  }

  async inspect(command) {
    const text = await this.page.evaluate((c) => window.Module.doorbeatInspect(c), command);
    const lines = text.trim().split('\n').filter(Boolean).map((l) => JSON.parse(l));
    if (lines.length && lines[0].error) fail(`'${command}': ${lines[0].error}`);
    return lines[0];
  }

  async until(what, condition, seconds = 20) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const value = await condition();
      if (value) return value;
      if (Date.now() > end) fail(`timed out after ${seconds} s waiting for ${what}`);
      await sleep(100);
    }
  }

  async active(path) {
    const exists = await this.inspect(`exists ${path}`);
    if (!exists.found) return null;
    const dump = await this.inspect(`dump ${path}`);
    return dump.active && dump.rect ? dump : null;
  }

  // The object's centre in page pixels: the game's rects are in drawn pixels with y up.
  async centre(path) {
    const dump = await this.until(`${path} to show`, () => this.active(path));
    return { x: dump.rect.x / ratio, y: viewport.height - dump.rect.y / ratio };
  }

  async touch(type, point) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: type === 'touchEnd' ? [] : [{ x: point.x, y: point.y, id: 1 }] });
  }

  async tap(path) {
    const at = await this.centre(path);
    await this.touch('touchStart', at);
    await sleep(50);
    await this.touch('touchEnd', at);
    await sleep(100);
  }

  async drag(from, to) {
    const a = await this.centre(from), b = await this.centre(to);
    await this.touch('touchStart', a);
    await sleep(80);
    for (let i = 1; i <= 12; ++i) {
      await this.touch('touchMove', { x: a.x + (b.x - a.x) * i / 12, y: a.y + (b.y - a.y) * i / 12 });
      await sleep(30);
    }
    await sleep(80);
    await this.touch('touchEnd', b);
    await sleep(150);
  }

  // Until the page's game runs (after a load or a reload).
  async started(seconds) {
    await this.until('the game to start', () =>
      this.page.evaluate(() => !!(window.Module && window.Module.calledRun)).catch(() => false), seconds);
  }

  async scene() {
    return (await this.inspect('scene')).scene;
  }

  // A screenshot of the page, checked not to be blank; returns the decoded picture.
  async shot(name) {
    const file = join(shots, `${String(++this.step).padStart(2, '0')}-${name}.png`);
    await this.page.screenshot({ path: file });
    const image = decodePng(readFileSync(file));
    if (colourCount(image) < 4) fail(`the canvas is blank at '${name}' (${file})`);
    return image;
  }
}

// What the native game draws for the same screens at the same size, headless and offscreen.
function nativeScreens() {
  const game = join(root, 'build/release/doorbeat');
  if (!existsSync(game)) return null;
  const folder = mkdtempSync(join(tmpdir(), 'doorbeat-native-'));
  const script = join(folder, 'screens.txt');
  writeFileSync(script, ['start', 'wait 2', 'screenshot modes.png', 'tap Canvas/Modes/BeatloomLoading',
                         'wait 5', 'screenshot mixer-menu.png', ''].join('\n'));
  execFileSync(game, ['--headless', '--render', '--size', `${viewport.width * ratio}x${viewport.height * ratio}`,
                      '--script', script], { cwd: folder, stdio: ['ignore', 'ignore', 'inherit'] });
  const screens = {};
  for (const name of ['modes', 'mixer-menu']) screens[name] = decodePng(readFileSync(join(folder, `${name}.png`)));
  rmSync(folder, { recursive: true, force: true });
  return screens;
}

function compareNative(native, name, image) {
  if (!native) return;
  const difference = meanBlockDifference(native[name], image);
  console.log(`web test: '${name}' differs from the native drawing by ${difference.toFixed(2)} (of 255)`);
  if (difference > kNativeTolerance) fail(`'${name}' differs from the native drawing by ${difference.toFixed(2)}`);
}

function frameStats(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { frames: sorted.length, median: at(0.5), p99: at(0.99), worst: sorted[sorted.length - 1],
           slowest: sorted.slice(-6).map((t) => Math.round(t * 10) / 10) };
}

async function main() {
  if (!existsSync(join(site, 'index.html'))) fail('build/web/index.html is missing: run bash scripts/web.sh');
  rmSync(shots, { recursive: true, force: true });
  mkdirSync(shots, { recursive: true });
  const native = nativeScreens();
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/`;
  const profile = mkdtempSync(join(tmpdir(), 'doorbeat-chromium-'));
  const isRoot = process.getuid?.() === 0;
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: findChromium(),
    headless: true,
    // Chromium refuses to start as root with its sandbox; any other user keeps it.
    chromiumSandbox: !isRoot,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--autoplay-policy=user-gesture-required'],
    viewport, deviceScaleFactor: ratio, isMobile: true, hasTouch: true,
  });
  const problems = [];
  const page = context.pages()[0] || await context.newPage();
  page.on('pageerror', (error) => problems.push(`uncaught exception: ${error.message}`));
  page.on('console', (message) => {
    // The game's own errors reach the console as its log lines, "[error] ...".
    if (message.type() === 'error' || message.text().startsWith('[error]'))
      problems.push(`console error: ${message.text()}`);
  });
  const cdp = await context.newCDPSession(page);
  const player = new Player(page, cdp);
  const report = {};
  try {
    if (measure) {
      // 20 Mbit/s down, 5 up, 20 ms of latency.
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 20,
        downloadThroughput: 20e6 / 8, uploadThroughput: 5e6 / 8 });
    }
    // What the page fetched so far, as the browser counts it (headers included).
    const transferred = () => page.evaluate(() => performance.getEntriesByType('navigation')
      .concat(performance.getEntriesByType('resource')).reduce((sum, e) => sum + e.transferSize, 0));
    const opened = Date.now();
    await page.goto(url);
    await player.started(120);
    report.firstFrameMs = Date.now() - opened;
    await player.until('the mode selection', () => player.active('Canvas/Modes/BeatloomLoading'), 60);
    report.interactiveMs = Date.now() - opened;
    report.bytesBeforeInteractive = await transferred();
    if (measure) await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0,
      downloadThroughput: -1, uploadThroughput: -1 });
    await sleep(1500);
    compareNative(native, 'modes', await player.shot('modes'));

    // The mixer: its menu, a theme, the tutorial agreed to, three icons onto roles.
    await player.tap('Canvas/Modes/BeatloomLoading');
    await player.until('the mixer menu', () => player.active('GameUI/MainMenuPanel/Panel/StartBtn'), 30);
    await sleep(1500);
    compareNative(native, 'mixer-menu', await player.shot('mixer-menu'));
    await player.tap('GameUI/MainMenuPanel/Panel/StartBtn');
    // From the theme's pick its loops decode a slice a frame: the frames until the drops show the cost.
    const themeStart = await page.evaluate(() => window.Module.doorbeatFrameTimes.length);
    await player.tap('**/Grid/MiniThemeBtn[1]');
    await sleep(1000);
    await player.shot('theme');
    await player.tap('GameUI/ThemePanel/Panel/StartBtn');
    await player.tap('**/Page_1/NextBtn');
    await player.tap('**/Page_2/AgreeBtn');
    await sleep(600);
    // Each drop plays its loop, decoded by now.
    const dropStart = await page.evaluate(() => window.Module.doorbeatFrameTimes.length);
    report.themeDecodeFrames = frameStats(await page.evaluate((n) => window.Module.doorbeatFrameTimes.slice(n), themeStart));
    await player.drag('**/Palette/*[0]', '**/Stage/Role1');
    await player.drag('**/Palette/*[3]', '**/Stage/Role3');
    await player.drag('**/Palette/*[6]', '**/Stage/Role5');
    report.dropFrames = frameStats(await page.evaluate((n) => window.Module.doorbeatFrameTimes.slice(n), dropStart));
    // The first drop plays at once, the others from the next loop boundary; the mixer's own record of
    // what it plays names every role that sounds.
    const playing = await player.until('three roles to sound', async () => {
      const rhythm = (await player.inspect('dump @RhythmSystem')).components.RhythmSystem;
      return JSON.stringify(rhythm).match(/Role[135]/g)?.length >= 3 ? rhythm : null;
    }, 25);
    report.mixerPlaying = playing;
    await player.inspect('record start');
    const frameStart = await page.evaluate(() => window.Module.doorbeatFrameTimes.length);
    await sleep(9000);
    report.mixerFrames = frameStats(await page.evaluate((n) => window.Module.doorbeatFrameTimes.slice(n), frameStart));
    await player.shot('mixer-playing');
    await player.inspect('record stop');
    await player.until('the recording to finish', async () => {
      const record = JSON.stringify((await player.inspect('dump @RecordSystem')).components);
      return !/"Recording"|"recording": *true/i.test(record) ? record : null;
    }, 30);
    // The recording is the mixer's own record of what it played: FLAC of a silent mix is a few
    // kilobytes, of the three roles far more.
    const recordings = await page.evaluate(() => {
      const found = [];
      const walk = (dir) => {
        for (const name of window.Module.FS.readdir(dir)) {
          if (name === '.' || name === '..') continue;
          const path = `${dir}/${name}`;
          if (window.Module.FS.isDir(window.Module.FS.stat(path).mode)) walk(path);
          else if (name.endsWith('.flac')) found.push({ path, bytes: window.Module.FS.stat(path).size });
        }
      };
      walk('/persistent');
      return found;
    });
    report.recordings = recordings;
    if (recordings.length !== 1) fail(`expected one recording, found ${JSON.stringify(recordings)}`);
    if (recordings[0].bytes < 100000) fail(`the recording holds near silence (${recordings[0].bytes} bytes)`);
    await player.tap('GameUI/GamePanel/Top/HomeBtn');
    await player.tap('GameUI/MainMenuPanel/Panel/MixesBtn');
    await player.until('the recording in my mixes', () => player.active('GameUI/MixesPanel/Frame/List/Mix0'), 10);
    await player.shot('my-mixes');
    // The row offers the recording as a download: the file from the browser's storage, as it was kept.
    const download = page.waitForEvent('download', { timeout: 10000 });
    await player.tap('GameUI/MixesPanel/Frame/List/Mix0/DownloadBtn');
    const downloaded = await download;
    const downloadedBytes = statSync(await downloaded.path()).size;
    const keptBytes = await page.evaluate((path) => window.Module.FS.stat(path).size, recordings[0].path);
    if (downloaded.suggestedFilename() !== recordings[0].path.split('/').pop() || downloadedBytes !== keptBytes)
      fail(`the download '${downloaded.suggestedFilename()}' (${downloadedBytes} bytes) is not the recording ` +
           `${recordings[0].path} (${keptBytes} bytes)`);

    // The checkpoint game: its menu, the film skipped, a day at the door.
    await page.reload();
    await player.started(60);
    await player.until('the mode selection after a reload', () => player.active('Canvas/Modes/Main'), 60);
    await player.tap('Canvas/Modes/Main');
    await player.tap('Canvas/BtnPlay');
    await player.tap('Canvas/BtnSkip');
    // The guide's texts are skipped once the day's scene is in (the film has a Skip of its own).
    await player.until('the day at the door', async () => (await player.scene()) === 'Game', 30);
    await sleep(500);
    await player.tap('**/Skip');
    await sleep(2000);
    const dayStart = await page.evaluate(() => window.Module.doorbeatFrameTimes.length);
    // The first day's walkthrough points at the door's Unlock for the first visitor: let in.
    await player.shot('checkpoint-day');
    await player.tap('GameCanvas/Desk/DoorControl/Unlock');
    await sleep(6000);
    await player.shot('checkpoint-let-in');
    report.checkpointFrames = frameStats(await page.evaluate((n) => window.Module.doorbeatFrameTimes.slice(n), dayStart));
    const saved = (await player.inspect('prefs')).prefs;

    // The saved progress comes back from the browser's storage.
    await page.reload();
    await player.started(60);
    await player.until('the mode selection after a reload', () => player.active('Canvas/Modes/Main'), 60);
    const reloaded = (await player.inspect('prefs')).prefs;
    if (JSON.stringify(reloaded) !== JSON.stringify(saved))
      fail(`the saved progress changed over a reload:\n  before ${JSON.stringify(saved)}\n  after  ${JSON.stringify(reloaded)}`);
    if (Object.keys(reloaded).length === 0) fail('nothing was saved');
    report.heapBytes = await page.evaluate(() => window.Module.HEAP8.length);

    // A full browser storage: on a page opened with ?refuse-storage IndexedDB refuses every write, as at
    // its quota (reading still works). The save every start makes (the run's language) gets the save
    // notice the desktop shows, naming the refusal, and nothing else goes wrong.
    await context.addInitScript(() => {
      if (!new URLSearchParams(window.location.search).has('refuse-storage')) return;
      IDBObjectStore.prototype.put = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    });
    await page.goto(`${url}?refuse-storage`);
    await player.started(60);
    const notice = await player.until('the save notice', () => player.active('SaveNotice/Panel/Detail'), 20);
    const refusal = JSON.stringify(notice);
    if (!refusal.includes('QuotaExceededError')) fail(`the save notice does not name the refusal: ${refusal}`);
    await player.shot('storage-refused');
    // The game's own error line for it is expected; any other problem still fails the test.
    const expected = (p) => p.includes('Cannot keep the saves in the lasting storage') && p.includes('QuotaExceededError');
    problems.splice(0, problems.length, ...problems.filter((p) => !expected(p)));
    // Every game opened once, both games' packages included (bodies as sent, without headers).
    report.bytesInTotal = [...served.values()].reduce((sum, bytes) => sum + bytes, 0);
    report.filesServed = Object.fromEntries(served);
  } catch (error) {
    await page.screenshot({ path: join(shots, 'failure.png') }).catch(() => {});
    throw error;
  } finally {
    await context.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
  }
  if (problems.length) fail(`the page reported:\n  ${problems.join('\n  ')}`);
  console.log(`web test: ok (screenshots in ${shots})`);
  if (measure) console.log(JSON.stringify(report, null, 2));
}

main().catch((error) => {
  console.error(`web test: ${error.message}`);
  process.exit(1);
});
