// Plays the browser build in headless Chromium as a phone player would: a 390x844 screen at device
// pixel ratio 3, touch only. Through the mode selection into the mixer (a theme, three icons dragged onto
// roles, the mix heard in the mixer's own record of what it plays, a recording made and listed) and the
// checkpoint game (a visitor arrested, the others let in until the day's result), then a reload that
// finds the saved progress. Every step's screenshot is compared with what the native headless game draws
// for the same taps and drags. Fails on a blank canvas, a picture unlike the native one, a JavaScript
// error, a logged "[error]" or an uncaught exception, naming the step, with its screenshot saved.
//   node tests/web/play.mjs [--measure] [--size WxH]   (the page must be built: bash scripts/web.sh)
// DOORBEAT_CHROMIUM names the browser (default: chromium on PATH); screenshots go to build/web-test/ or
// the folder DOORBEAT_WEB_SHOTS names.
// --size only takes the screenshots of another phone or tablet (no play-through, no native comparison).
import { spawnSync, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { existsSync, mkdirSync, readFileSync, writeFileSync, statSync, rmSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, resolve, normalize, sep } from 'node:path';
import { chromium } from 'playwright-core';
import { decodePng, colourCount, meanBlockDifference } from './png.mjs';

const root = resolve(new URL('../..', import.meta.url).pathname);
const site = join(root, 'build/web');
const shots = resolve(process.env.DOORBEAT_WEB_SHOTS || join(root, 'build/web-test'));
const measure = process.argv.includes('--measure');
const sizeArgument = process.argv.indexOf('--size');
const [width, height] = sizeArgument > 0 ? process.argv[sizeArgument + 1].split('x').map(Number) : [390, 844];
const viewport = { width, height };
const ratio = 3;
// The random draws of both runs start from one seed.
const seed = 7;
// Mean block difference (0-255 per channel) allowed between the page and the native drawing: WebGL and
// the software renderer differ by a little at edges and in gradients, and animations (a singer's mouth,
// a lamp's flicker) by a little more where a frame of the page falls between two of the native run's.
const kNativeTolerance = 3;
// Steps whose screens keep moving (the stage's characters sing and dance) are allowed more.
const kMovingTolerance = 5;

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


// Drives the page by touch and records each move as the native driver's script line, so the native run
// repeats the same play; the native run waits fixed times where the page waits on the game's state.
class Player {
  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.step = 'opening the page';
    this.shotCount = 0;
    this.script = ['start'];
    this.shots = [];
    this.slowFrames = [];
  }

  async inspect(command) {
    const text = await this.page.evaluate((c) => window.Module.doorbeatInspect(c), command);
    const lines = text.trim().split('\n').filter(Boolean).map((l) => JSON.parse(l));
    if (lines.length && lines[0].error) fail(`'${command}': ${lines[0].error}`);
    return lines[0];
  }

  // Polls the game until `condition` gives a value; every poll is at least one frame of the game apart.
  async until(what, condition, seconds = 30) {
    const end = Date.now() + seconds * 1000;
    for (;;) {
      const value = await condition();
      if (value) return value;
      if (Date.now() > end) fail(`timed out after ${seconds} s waiting for ${what}`);
      await this.frames(3);
    }
  }

  // Lets the page run `count` frames of the game.
  async frames(count) {
    await this.page.evaluate((n) => new Promise((done) => {
      const next = () => (n-- <= 0 ? done() : requestAnimationFrame(next));
      next();
    }), count);
  }

  async scene() {
    return (await this.inspect('scene')).scene;
  }

  async components(path) {
    return (await this.inspect(`dump ${path}`)).components;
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

  // A press held for a few frames, as a finger does. `native: false` keeps it out of the native run's
  // script, for a control only the browser has.
  async tap(path, { native = true } = {}) {
    if (measure) await this.noteSlowFrames(`before tapping ${path}`);
    const at = await this.centre(path);
    await this.touch('touchStart', at);
    await this.frames(3);
    await this.touch('touchEnd', at);
    await this.frames(3);
    if (native) this.script.push(`tap ${path}`);
  }

  // With --measure: the frames over 16 ms since the last note, kept with the step they came in, so a
  // slow frame can be told apart by what the player did before it.
  async noteSlowFrames(before) {
    const times = await this.page.evaluate(() => window.Module.doorbeatFrameTimes.slice());
    const since = Math.min(this.framesNoted || 0, times.length);
    const slow = times.slice(since).filter((t) => t > 16).map((t) => Math.round(t * 10) / 10);
    if (slow.length) this.slowFrames.push({ step: this.step, before, slow });
    this.framesNoted = times.length;
  }

  async drag(from, to) {
    if (measure) await this.noteSlowFrames(`before dragging ${from}`);
    const a = await this.centre(from), b = await this.centre(to);
    await this.touch('touchStart', a);
    await this.frames(4);
    const moves = 12;
    for (let i = 1; i <= moves; ++i) {
      await this.touch('touchMove', { x: a.x + (b.x - a.x) * i / moves, y: a.y + (b.y - a.y) * i / moves });
      await this.frames(2);
    }
    await this.frames(4);
    await this.touch('touchEnd', b);
    await this.frames(6);
    this.script.push(`drag ${from} ${to}`);
  }

  // The native run's pause where the page waited for the game.
  nativeWait(seconds) {
    this.script.push(`wait ${seconds}`);
  }

  // A screenshot of the page once its picture holds still (or after a few tries on a screen that keeps
  // moving), checked not to be blank; the native run takes the same one after `nativeSeconds`.
  async shot(name, { nativeSeconds = 1.5, tolerance = kNativeTolerance } = {}) {
    const file = join(shots, `${String(++this.shotCount).padStart(2, '0')}-${name}.png`);
    let image = null;
    for (let tries = 0; tries < 12; ++tries) {
      await this.frames(6);
      await this.page.screenshot({ path: file });
      const next = decodePng(readFileSync(file));
      const still = image && meanBlockDifference(image, next) < 0.5;
      image = next;
      if (still) break;
    }
    if (colourCount(image) < 4) fail(`the canvas is blank (${file})`);
    this.nativeWait(nativeSeconds);
    this.script.push(`screenshot ${name}.png`);
    this.shots.push({ name, file, image, tolerance });
    return image;
  }

  // The scene's visitor, once he stands at the window waiting for the player's decision.
  async visitorAtWindow() {
    if (!(await this.active('GameCanvas/Visitors/Character'))) return null;
    const visitor = await this.components('GameCanvas/Visitors/Character');
    return visitor.Character.checking && visitor.Animator.state === 'Wait' ? visitor.Character : null;
  }
}

// Runs the native game headless with the page's moves, in a data folder of its own; returns the named
// screenshots it drew.
function nativeRun(script, dataDir, names) {
  const game = join(root, 'build/release/doorbeat');
  if (!existsSync(game)) fail(`${game} is missing: the native drawing to compare with needs the release build`);
  const folder = mkdtempSync(join(tmpdir(), 'doorbeat-native-'));
  writeFileSync(join(folder, 'play.txt'), script.join('\n') + '\n');
  execFileSync(game, ['--headless', '--render', '--seed', String(seed), '--data-dir', dataDir,
                      '--size', `${viewport.width * ratio}x${viewport.height * ratio}`, '--script', 'play.txt'],
               { cwd: folder, stdio: ['ignore', 'ignore', 'inherit'], env: { ...process.env, XDG_MUSIC_DIR: join(dataDir, 'Music') } });
  const screens = {};
  for (const name of names) screens[name] = decodePng(readFileSync(join(folder, `${name}.png`)));
  rmSync(folder, { recursive: true, force: true });
  return screens;
}

// Every screenshot of a part of the play against the native run's; all differences are printed before
// the first too large one fails.
function compareWithNative(player, dataDir) {
  const native = nativeRun(player.script, dataDir, player.shots.map((s) => s.name));
  const unlike = [];
  for (const { name, file, image, tolerance } of player.shots) {
    const difference = meanBlockDifference(native[name], image);
    console.log(`web test: '${name}' differs from the native drawing by ${difference.toFixed(2)} (of 255, ` +
                `at most ${tolerance})`);
    if (difference > tolerance) unlike.push(`'${name}' (${file}) by ${difference.toFixed(2)}`);
  }
  if (unlike.length) fail(`unlike the native drawing: ${unlike.join(', ')}`);
}

function frameStats(times) {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
  return { frames: sorted.length, median: at(0.5), p99: at(0.99), worst: sorted[sorted.length - 1],
           slowest: sorted.slice(-6).map((t) => Math.round(t * 10) / 10) };
}

// The recordings in the page's storage, with their sizes.
function storedRecordings(page) {
  return page.evaluate(() => {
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
}

// The mixer from the mode selection: a theme, its tutorial agreed to, three icons onto roles, a
// recording of the mix, and the recording in "my mixes".
async function playMixer(player, page, report) {
  player.step = 'the mode selection';
  await player.until('the mode selection', () => player.active('Canvas/Modes/BeatloomLoading'), 60);
  await player.shot('modes', { nativeSeconds: 2 });

  player.step = 'the mixer menu';
  await player.tap('Canvas/Modes/BeatloomLoading');
  await player.until('the mixer menu', () => player.active('GameUI/MainMenuPanel/Panel/StartBtn'), 60);
  await player.shot('mixer-menu', { nativeSeconds: 5 });

  player.step = 'the theme list';
  await player.tap('GameUI/MainMenuPanel/Panel/StartBtn');
  await player.until('the theme list', () => player.active('**/Grid/MiniThemeBtn[1]'));
  await player.shot('themes');

  player.step = 'a theme';
  // From the theme's pick its loops decode a slice a frame: the frames until the drops show the cost.
  const themeStart = await page.evaluate(() => window.Module.doorbeatFrameTimes.length);
  await player.tap('**/Grid/MiniThemeBtn[1]');
  await player.until('the theme panel', () => player.active('GameUI/ThemePanel/Panel/StartBtn'));
  await player.shot('theme');

  player.step = 'the tutorial';
  await player.tap('GameUI/ThemePanel/Panel/StartBtn');
  await player.until('the tutorial', () => player.active('**/Page_1/NextBtn'), 60);
  await player.shot('tutorial', { nativeSeconds: 3 });
  await player.tap('**/Page_1/NextBtn');
  await player.tap('**/Page_2/AgreeBtn');

  player.step = 'three icons onto roles';
  await player.until('the palette', () => player.active('**/Palette/*[6]'));
  player.nativeWait(1);
  const dropStart = await page.evaluate(() => window.Module.doorbeatFrameTimes.length);
  report.themeDecodeFrames = frameStats(await page.evaluate((n) => window.Module.doorbeatFrameTimes.slice(n), themeStart));
  await player.drag('**/Palette/*[0]', '**/Stage/Role1');
  await player.drag('**/Palette/*[3]', '**/Stage/Role3');
  await player.drag('**/Palette/*[6]', '**/Stage/Role5');
  report.dropFrames = frameStats(await page.evaluate((n) => window.Module.doorbeatFrameTimes.slice(n), dropStart));
  // The first drop plays at once, the others from the next loop boundary; the mixer's own record of what
  // it plays names every role that sounds.
  report.mixerPlaying = await player.until('three roles to sound', async () => {
    const rhythm = (await player.components('@RhythmSystem')).RhythmSystem;
    return JSON.stringify(rhythm).match(/Role[135]/g)?.length >= 3 ? rhythm : null;
  });
  await player.shot('three-roles', { nativeSeconds: 6, tolerance: kMovingTolerance });

  player.step = 'a recording';
  const recordSeconds = 8;
  await player.inspect('record start');
  player.script.push('record start');
  const frameStart = await page.evaluate(() => window.Module.doorbeatFrameTimes.length);
  await player.until(`${recordSeconds} s of recording`, async () =>
    (await player.components('@RecordSystem')).RecordSystem.Elapsed >= recordSeconds);
  report.mixerFrames = frameStats(await page.evaluate((n) => window.Module.doorbeatFrameTimes.slice(n), frameStart));
  if (measure) {
    await player.noteSlowFrames('8 s of recording');
    report.mixerSlowFrames = player.slowFrames;
  }
  await player.inspect('record stop');
  player.script.push(`wait ${recordSeconds}`, 'record stop');
  await player.until('the recording to finish', async () =>
    !(await player.components('@RecordSystem')).RecordSystem.IsRecording);
  // FLAC of a silent mix is a few kilobytes, of three sounding roles far more.
  const recordings = await player.until('the recording in the storage', async () => {
    const found = await storedRecordings(page);
    return found.length ? found : null;
  });
  report.recordings = recordings;
  if (recordings.length !== 1) fail(`expected one recording, found ${JSON.stringify(recordings)}`);
  if (recordings[0].bytes < 100000) fail(`the recording holds near silence (${recordings[0].bytes} bytes)`);
  player.nativeWait(2);

  player.step = 'my mixes';
  await player.tap('GameUI/GamePanel/Top/HomeBtn');
  await player.until('the mixer menu', () => player.active('GameUI/MainMenuPanel/Panel/MixesBtn'));
  player.nativeWait(1.5);
  await player.tap('GameUI/MainMenuPanel/Panel/MixesBtn');
  await player.until('the recording in my mixes', () => player.active('GameUI/MixesPanel/Frame/List/Mix0'));
  await player.shot('my-mixes');

  // The row offers the recording as a download: the file from the browser's storage, as it was kept.
  player.step = 'the recording downloaded';
  const download = page.waitForEvent('download', { timeout: 10000 });
  await player.tap('GameUI/MixesPanel/Frame/List/Mix0/DownloadBtn', { native: false });
  const downloaded = await download;
  const downloadedBytes = statSync(await downloaded.path()).size;
  const keptBytes = await page.evaluate((path) => window.Module.FS.stat(path).size, recordings[0].path);
  if (downloaded.suggestedFilename() !== recordings[0].path.split('/').pop() || downloadedBytes !== keptBytes)
    fail(`the download '${downloaded.suggestedFilename()}' (${downloadedBytes} bytes) is not the recording ` +
         `${recordings[0].path} (${keptBytes} bytes)`);
}

// The checkpoint game from the mode selection, its first day already done: the menu, the film skipped,
// the first visitor arrested, every later one let in until the day ends, and the day's result.
async function playCheckpoint(player, page, report) {
  player.step = 'the checkpoint menu';
  await player.until('the mode selection', () => player.active('Canvas/Modes/Main'), 60);
  player.nativeWait(2);
  await player.tap('Canvas/Modes/Main');
  await player.until('the checkpoint menu', () => player.active('Canvas/BtnPlay'), 60);
  await player.shot('checkpoint-menu', { nativeSeconds: 3 });

  player.step = 'the film';
  await player.tap('Canvas/BtnPlay');
  await player.until('the film', () => player.active('Canvas/BtnSkip'), 60);
  player.nativeWait(11);
  await player.tap('Canvas/BtnSkip');
  await player.until('the day at the door', async () => (await player.scene()) === 'Game' &&
                                                        (await player.active('**/Skip')), 60);
  player.nativeWait(2.5);
  await player.tap('**/Skip');

  player.step = 'the first visitor';
  await player.until('the first visitor at the window', () => player.visitorAtWindow());
  expectBackgroundAtTop(await player.shot('checkpoint-visitor', { nativeSeconds: 4.2 }), 'checkpoint-visitor');
  const dayStart = await page.evaluate(() => window.Module.doorbeatFrameTimes.length);

  player.step = 'an arrest';
  await player.tap('GameCanvas/Desk/DoorControl/Panic');
  await player.until('the arrest to be told', async () => {
    const dialog = (await player.components('**/DialogMgr')).DialogMgr;
    return dialog.shown && dialog.continueAction && !dialog.typing;
  });
  await player.shot('checkpoint-arrest', { nativeSeconds: 2.1 });
  await player.tap('**/Continue');

  player.step = 'visitors let in';
  let letIn = 0;
  for (;;) {
    const visitor = await player.until('the next visitor or the day\'s result', async () =>
      (await player.active('GameCanvas/view_Result')) ? 'result' : player.visitorAtWindow());
    if (visitor === 'result') break;
    if (letIn === 0) await player.shot('checkpoint-next-visitor', { nativeSeconds: 3.3 });
    else player.nativeWait(4.9);
    await player.tap('GameCanvas/Desk/DoorControl/Unlock');
    if (++letIn > 40) fail('the day did not end after 40 visitors let in');
  }
  report.checkpointFrames = frameStats(await page.evaluate((n) => window.Module.doorbeatFrameTimes.slice(n), dayStart));
  if (measure) {
    await player.noteSlowFrames('the day\'s result shown');
    report.checkpointSlowFrames = player.slowFrames;
  }

  player.step = 'the day\'s result';
  const day = (await player.components('GameManager')).GameManager;
  if (day.capture_Count + day.wrong_Count !== 1 || day.escape_Count < 10)
    fail(`the day ended with ${JSON.stringify(day)}, not one arrest and ten doubles let in`);
  report.day = { letIn, ...day };
  await player.shot('checkpoint-result', { nativeSeconds: 6 });
}

// Takes the screenshots of both games at another screen size (a tall phone, a tablet, landscape), for a
// look at the layout: the mode selection, the mixer's stage and a day at the door.
async function screensAt(player, page, reload) {
  await markFirstDayDone(page);
  await reload();
  await player.until('the mode selection', () => player.active('Canvas/Modes/Main'), 60);
  await player.shot('modes');
  // Each screen is let settle (its shot waits for a still picture) before the next tap: a tap during a
  // panel's entrance is not yet for it.
  await player.tap('Canvas/Modes/BeatloomLoading');
  await player.until('the mixer menu', () => player.active('GameUI/MainMenuPanel/Panel/StartBtn'), 60);
  await player.shot('mixer-menu');
  await player.tap('GameUI/MainMenuPanel/Panel/StartBtn');
  await player.until('the theme list', () => player.active('**/Grid/MiniThemeBtn[1]'));
  await player.shot('themes');
  await player.tap('**/Grid/MiniThemeBtn[1]');
  await player.until('the theme panel', () => player.active('GameUI/ThemePanel/Panel/StartBtn'));
  await player.shot('theme');
  await player.tap('GameUI/ThemePanel/Panel/StartBtn');
  await player.until('the tutorial', () => player.active('**/Page_1/NextBtn'), 60);
  await player.shot('tutorial');
  await player.tap('**/Page_1/NextBtn');
  await player.tap('**/Page_2/AgreeBtn');
  await player.drag('**/Palette/*[0]', '**/Stage/Role1');
  await player.shot('mixer');
  await reload();
  await player.tap('Canvas/Modes/Main');
  await player.tap('Canvas/BtnPlay');
  await player.tap('Canvas/BtnSkip');
  await player.until('the day at the door', async () => (await player.scene()) === 'Game' &&
                                                        (await player.active('**/Skip')), 60);
  await player.tap('**/Skip');
  await player.until('the first visitor at the window', () => player.visitorAtWindow());
  expectBackgroundAtTop(await player.shot('checkpoint'), 'checkpoint');
}

// Writes the first day's walkthrough as done into the page's store, as a returning player's is; the
// game reads it at its next start.
async function markFirstDayDone(page) {
  await page.evaluate(() => new Promise((done, failed) => {
    const file = '/persistent/prefs.json';
    const FS = window.Module.FS;
    const prefs = FS.analyzePath(file).exists ? JSON.parse(FS.readFile(file, { encoding: 'utf8' })) : {};
    FS.writeFile(file, JSON.stringify({ ...prefs, FirstTime: 0 }));
    FS.syncfs(false, (error) => (error ? failed(error) : done()));
  }));
}

// The mean colour of the picture's top rows: the scene's background there, not the page's clear colour.
function topEdgeColour(image, rows = 12) {
  const sums = [0, 0, 0];
  for (let i = 0; i < image.width * rows; ++i) for (let c = 0; c < 3; ++c) sums[c] += image.pixels[i * 4 + c];
  return sums.map((sum) => sum / (image.width * rows));
}

// In portrait only: a landscape screen shows the game whole between bars.
function expectBackgroundAtTop(image, name) {
  if (image.width > image.height) return;
  const colour = topEdgeColour(image);
  if (Math.max(...colour) < 16) fail(`'${name}' shows a dark band at the top, not the scene's background (${colour.map(Math.round)})`);
}

async function main() {
  if (!existsSync(join(site, 'index.html'))) fail('build/web/index.html is missing: run bash scripts/web.sh');
  rmSync(shots, { recursive: true, force: true });
  mkdirSync(shots, { recursive: true });
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/?seed=${seed}`;
  const profile = mkdtempSync(join(tmpdir(), 'doorbeat-chromium-'));
  const nativeData = mkdtempSync(join(tmpdir(), 'doorbeat-native-data-'));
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
  let player = new Player(page, cdp);
  const report = {};
  // The page reloads the game and waits for it to run again.
  const reload = async () => {
    await page.reload();
    await player.until('the game to start again', () =>
      page.evaluate(() => !!(window.Module && window.Module.calledRun)).catch(() => false), 60);
  };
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
    await player.until('the game to start', () =>
      page.evaluate(() => !!(window.Module && window.Module.calledRun)).catch(() => false), 120);
    report.firstFrameMs = Date.now() - opened;
    await player.until('the mode selection', () => player.active('Canvas/Modes/BeatloomLoading'), 60);
    report.interactiveMs = Date.now() - opened;
    report.bytesBeforeInteractive = await transferred();
    if (measure) await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0,
      downloadThroughput: -1, uploadThroughput: -1 });

    if (sizeArgument > 0) {
      await screensAt(player, page, reload);
    } else {
      await playMixer(player, page, report);
      compareWithNative(player, nativeData);

      // The first day's walkthrough is done in the store of both runs, as a returning player's is.
      player.step = 'a store with the first day done';
      await markFirstDayDone(page);
      const nativePrefs = join(nativeData, 'prefs.json');
      writeFileSync(nativePrefs, JSON.stringify({ ...JSON.parse(readFileSync(nativePrefs, 'utf8')), FirstTime: 0 }));

      await reload();
      player = new Player(page, cdp);
      player.shotCount = 20;
      await playCheckpoint(player, page, report);
      compareWithNative(player, nativeData);
      const saved = (await player.inspect('prefs')).prefs;

      // The saved progress comes back from the browser's storage.
      player.step = 'the saved progress after a reload';
      await reload();
      await player.until('the mode selection after a reload', () => player.active('Canvas/Modes/Main'), 60);
      const reloaded = (await player.inspect('prefs')).prefs;
      if (JSON.stringify(reloaded) !== JSON.stringify(saved))
        fail(`the saved progress changed over a reload:\n  before ${JSON.stringify(saved)}\n  after  ${JSON.stringify(reloaded)}`);
      if (!(reloaded.PhotoProgress > 0)) fail(`the day's album points were not saved: ${JSON.stringify(reloaded)}`);
      if ((await storedRecordings(page)).length !== 1) fail('the recording is gone after a reload');
      report.heapBytes = await page.evaluate(() => window.Module.HEAP8.length);

      // A phone with a notch and a home bar: the page hands the browser's safe-area insets to the game,
      // whose controls move inside them while its background still reaches the screen's edges.
      player.step = 'the safe area';
      const insets = { top: 47, bottom: 34, left: 0, right: 0, topMax: 47, bottomMax: 34, leftMax: 0, rightMax: 0 };
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      // The age badge sits in the top corner: its top edge in page pixels.
      await player.until('the age badge below the notch', async () => {
        const badge = await player.active('Canvas/ShellButtons/AGE');
        return badge && viewport.height - (badge.rect.y + badge.rect.h / 2) / ratio >= insets.top;
      });
      expectBackgroundAtTop(await player.shot('safe-area'), 'safe-area');
      await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: {} });

      // A full browser storage: on a page opened with refuse-storage IndexedDB refuses every write, as at
      // its quota (reading still works). The save every start makes (the run's language) gets the save
      // notice the desktop shows, naming the refusal, and nothing else goes wrong.
      player.step = 'a refused storage';
      await context.addInitScript(() => {
        if (!new URLSearchParams(window.location.search).has('refuse-storage')) return;
        IDBObjectStore.prototype.put = function () {
          throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
        };
      });
      await page.goto(`${url}&refuse-storage`);
      await player.until('the game to start', () =>
        page.evaluate(() => !!(window.Module && window.Module.calledRun)).catch(() => false), 60);
      const notice = await player.until('the save notice', () => player.active('SaveNotice/Panel/Detail'), 20);
      const refusal = JSON.stringify(notice);
      if (!refusal.includes('QuotaExceededError')) fail(`the save notice does not name the refusal: ${refusal}`);
      // The game's own error line for it is expected; any other problem still fails the test.
      const expected = (p) => p.includes('Cannot keep the saves in the lasting storage') && p.includes('QuotaExceededError');
      problems.splice(0, problems.length, ...problems.filter((p) => !expected(p)));
      // Every game opened once, both games' packages included (bodies as sent, without headers).
      report.bytesInTotal = [...served.values()].reduce((sum, bytes) => sum + bytes, 0);
      report.filesServed = Object.fromEntries(served);
    }
  } catch (error) {
    const file = join(shots, 'failure.png');
    await page.screenshot({ path: file }).catch(() => {});
    error.message = `at ${player.step}: ${error.message} (the page as it was: ${file})`;
    throw error;
  } finally {
    await context.close();
    server.close();
    rmSync(profile, { recursive: true, force: true });
    rmSync(nativeData, { recursive: true, force: true });
  }
  if (problems.length) fail(`the page reported:\n  ${problems.join('\n  ')}`);
  console.log(`web test: ok (screenshots in ${shots})`);
  if (measure) console.log(JSON.stringify(report, null, 2));
}

main().catch((error) => {
  console.error(`web test: ${error.message}`);
  process.exit(1);
});
