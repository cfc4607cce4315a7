// The browser build in headless Chromium, as a phone would hold it (390x844,
// touch): it plays a script that buys a level, takes screenshots, reloads the
// page and finds the level kept in IndexedDB. Prints the first frame, frame
// time and download size. Run through scripts/web-test.
//
//   node web/test.mjs WWW-DIR OUT-DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';
import puppeteer from 'puppeteer-core';

const [www, out] = process.argv.slice(2);
mkdirSync(out, { recursive: true });

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
const server = createServer((req, res) => {
  const path = new URL(req.url, 'http://localhost').pathname;
  const file = join(www, path === '/' ? 'index.html' : path.replace(/^\/+/, ''));
  try {
    const body = readFileSync(file);
    res.writeHead(200, { 'Content-Type': types[extname(file)] ?? 'application/octet-stream' });
    res.end(body);
  } catch {
    res.writeHead(404);
    res.end();
  }
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

const profile = mkdtempSync(join(tmpdir(), 'idletrainer-web-'));
const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
              '--autoplay-policy=no-user-gesture-required'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
  headless: 'new', userDataDir: profile, args,
});

// Each animation frame's work, timed from inside the page.
function timeFrames() {
  window.frameWork = [];
  window.frameStarts = [];
  window.firstFrameAt = null;
  const raf = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (cb) => raf((t) => {
    const start = performance.now();
    cb(t);
    const end = performance.now();
    window.frameWork.push(end - start);
    window.frameStarts.push(start);
    if (window.firstFrameAt === null) window.firstFrameAt = end;
  });
}

async function open(page, query, shots) {
  const lines = [];
  page.removeAllListeners('console');
  page.on('console', (m) => lines.push(m.text()));
  page.on('pageerror', (e) => lines.push('page error: ' + (e.message ?? String(e))));
  try {
    await page.goto(`${origin}/?${query}`, { waitUntil: 'load' });
    await page.waitForFunction(() => window.firstFrameAt !== null || window.idleTrainer.aborted,
                               { timeout: 60000 });
    const aborted = await page.evaluate(() => window.idleTrainer.aborted);
    if (aborted) throw new Error('the game stopped: ' + aborted);
    for (const [name, delayMs] of shots) {
      await new Promise((r) => setTimeout(r, delayMs));
      await page.screenshot({ path: join(out, name) });
    }
    await page.waitForFunction(() => window.idleTrainer.ended !== null || window.idleTrainer.aborted,
                               { timeout: 60000 });
    // The end of a run copies the store to IndexedDB; wait for that copy.
    await page.waitForFunction(() => window.idleTrainer.persisted > 0 && !window.idleTrainer.syncing,
                               { timeout: 30000 });
  } catch (e) {
    console.log(lines.join('\n'));
    throw e;
  }
  return lines;
}

// The store as the page holds it, read with the sqlite3 tool.
async function storedValue(page, key) {
  const files = await page.evaluate(() => {
    const found = {};
    for (const name of FS.readdir('/data')) {
      if (!name.startsWith('prefs.db') || name.includes('backup') || name.includes('damaged'))
        continue;
      found[name] = Array.from(FS.readFile('/data/' + name));
    }
    return found;
  });
  const dir = mkdtempSync(join(tmpdir(), 'idletrainer-store-'));
  for (const [name, bytes] of Object.entries(files))
    writeFileSync(join(dir, name), Buffer.from(bytes));
  const dump = execFileSync('sqlite3', [join(dir, 'prefs.db'), '.dump'], { encoding: 'utf8' });
  rmSync(dir, { recursive: true, force: true });
  const row = dump.split('\n').find((l) => l.includes(`'${key}'`));
  const m = row && row.match(/,\s*([-0-9.e]+)\s*\)\s*;\s*$/);
  return m ? Number(m[1]) : null;
}

const page = await browser.newPage();
await page.emulate({
  userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
  viewport: { width: 390, height: 844, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
});
await page.evaluateOnNewDocument(timeFrames);

// First launch: the loading screen, the app-open ad (closed), then the idle
// game, where stamina levels are bought with the start money.
const script = ['6.5 click AdClose', '7.0 click btnStamina', '7.4 click btnStamina',
                '7.8 click btnStamina'].join('\n');
const navigated = Date.now();
let lines = await open(page, `fixed&seed=1&log&seconds=9&script=${encodeURIComponent(script)}`,
                       [['web-loading.png', 0], ['web-ad.png', 5000], ['web-idle.png', 3000]]);
const firstFrame = await page.evaluate(() => window.firstFrameAt);
const work = await page.evaluate(() => window.frameWork.slice(30));
const starts = await page.evaluate(() => window.frameStarts.slice(30));
const intervals = starts.slice(1).map((t, i) => t - starts[i]);
writeFileSync(join(out, 'web-run1.log'), lines.join('\n') + '\n');
check(await page.evaluate(() => window.idleTrainer.ended) === 0, 'the scripted run ends with 0');
check(!lines.some((l) => /abort|page error|exception/i.test(l)), 'no aborts or page errors');
const bought = await storedValue(page, 'LevelPartArmStamina');
check(bought === 2, `two stamina levels bought, as on the desktop (store says ${bought})`);

// Reload: a run with no script finds the levels kept.
await page.screenshot({ path: join(out, 'web-after-purchase.png') });
lines = await open(page, 'fixed&seed=2&log&seconds=3', [['web-reloaded.png', 2000]]);
writeFileSync(join(out, 'web-run2.log'), lines.join('\n') + '\n');
const kept = await storedValue(page, 'LevelPartArmStamina');
check(kept === 2, `the levels survive a reload (store says ${kept})`);

// A real finger: once the script has closed the app-open ad, a touch on the
// weight button buys a level, and hiding the page copies the store out.
const tapScript = '6.5 click AdClose';
const third = open(page, `seed=3&log&seconds=20&script=${encodeURIComponent(tapScript)}`, []);
await page.waitForFunction(() => window.idleTrainer.lines.includes('Closed app open ad'),
                           { timeout: 60000 });
// The loading screen finishes and the income pays for the level (40).
await new Promise((r) => setTimeout(r, 8000));
const weight = await page.evaluate(() => {
  // The weight button sits in the bottom row, right; its box in page pixels.
  const canvas = document.getElementById('canvas').getBoundingClientRect();
  return { x: canvas.left + canvas.width * 0.84, y: canvas.top + canvas.height * 0.82 };
});
// A finger rests a moment, as a real one does (a down and up within one
// frame is not a press).
await page.touchscreen.touchStart(weight.x, weight.y);
await new Promise((r) => setTimeout(r, 150));
await page.touchscreen.touchEnd();
await new Promise((r) => setTimeout(r, 500));
await page.screenshot({ path: join(out, 'web-touched.png') });
lines = await third;
writeFileSync(join(out, 'web-run3.log'), lines.join('\n') + '\n');
const before = await page.evaluate(() => window.idleTrainer.persisted);
await page.evaluate(() => {
  Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
  document.dispatchEvent(new Event('visibilitychange'));
});
await page.waitForFunction((n) => window.idleTrainer.persisted > n && !window.idleTrainer.syncing,
                           { timeout: 30000 }, before);
check(true, 'hiding the page copies the store to IndexedDB');
const tapped = await storedValue(page, 'LevelPartArmWeight');
check(tapped === 1, `a touch on the weight button buys a level (store says ${tapped})`);

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const mean = sorted.reduce((s, x) => s + x, 0) / Math.max(sorted.length, 1);
  return `mean ${mean.toFixed(1)} ms, median ${sorted[sorted.length >> 1]?.toFixed(1)} ms, ` +
         `95th ${sorted[Math.floor(sorted.length * 0.95)]?.toFixed(1)} ms over ${sorted.length} frames`;
}
const size = ['idletrainer.js', 'idletrainer.wasm', 'idletrainer.data', 'index.html']
  .reduce((s, f) => s + statSync(join(www, f)).size, 0);
console.log(`first frame: ${firstFrame.toFixed(0)} ms after navigation ` +
            `(${Date.now() - navigated} ms for the whole first run)`);
console.log(`frame time (one animation frame to the next): ${summary(intervals)}`);
console.log(`main-thread work per frame (the GL commands run on in the GPU process): ${summary(work)}`);
console.log(`download: ${(size / 1048576).toFixed(1)} MiB`);

await browser.close();
server.close();
rmSync(profile, { recursive: true, force: true });
process.exit(failures ? 1 : 0);
