// The web build in headless chromium on a phone-sized page with touch (390 x 844, scale 3): the
// start screen draws, a touch on START starts a run and a drag steers, the bot plays Level1 to its
// result, a reload keeps the money a run paid (IndexedDB), a hidden page pauses the run, a second
// tab waits, and the seeded bot's results and state equal the native headless build's.
//   node --test web/tests/    (needs build/web from scripts/build-web; RUNNER_NATIVE names the
//                              native runner to compare with, default build/dev/app/runner)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { PNG } from './png.mjs';
import { start, open, phone } from './browser.mjs';

const root = fileURLToPath(new URL('../..', import.meta.url));
const shots = process.env.RUNNER_WEB_SHOTS || join(tmpdir(), 'runner-web-shots');
mkdirSync(shots, { recursive: true });
let env;
before(async () => { env = await start(); });
after(async () => { await env?.close(); });

// Runs `fn` with a fresh browser profile, closed however the test ends.
async function inContext(options, fn) {
  const ctx = await env.browser.newContext(options);
  try {
    return await fn(ctx);
  } finally {
    await ctx.close();
  }
}

const botLines = (lines) => lines.filter((l) => /^bot: level \d+ /.test(l));
const noErrors = (lines) => assert.ok(!lines.some((l) => l.startsWith('[error]')), lines.join('\n'));
const state = (lines) => {
  const line = lines.find((l) => l.startsWith('runner-state: '));
  return line && JSON.parse(line.slice('runner-state: '.length));
};

// A screenshot, kept for looking at; px(x, y) reads it at a CSS point.
async function shot(page, name) {
  const png = PNG.read(await page.screenshot({ path: join(shots, name + '.png') }));
  const scale = png.width / page.viewportSize().width;
  const px = (x, y) => {
    const i = (Math.round(y * scale) * png.width + Math.round(x * scale)) * 4;
    return [png.rgba[i], png.rgba[i + 1], png.rgba[i + 2]];
  };
  // Where the road is across the screen, in a band below the middle: the middle of its pale
  // lavender surface. The camera follows the runner, so steering left moves the road right.
  px.roadX = () => {
    let sum = 0, n = 0;
    for (let y = Math.round(png.height * 0.58); y < Math.round(png.height * 0.62); y += 2)
      for (let x = 0; x < png.width; x += 2) {
        const i = (y * png.width + x) * 4, r = png.rgba[i], g = png.rgba[i + 1], b = png.rgba[i + 2];
        if (r > 180 && g > 180 && b > r + 12 && b > g + 12) { sum += x; ++n; }
      }
    return n > 50 ? sum / n / scale : NaN;
  };
  return px;
}
const greenish = ([r, g, b]) => g > r + 40 && g > b + 30;
const bluish = ([r, g, b]) => b > r + 60 && b > g + 10;

// START sits at the bottom centre of the start screen; the pause button top left in a run.
const START = { x: 195, y: 800 };
const PAUSE = { x: 22, y: 50 };

test('the start screen draws; a touch on START starts a run and a drag steers', async () => {
  await inContext(phone, async (ctx) => {
    const { page, lines, wait } = await open(ctx, env.url);
    await wait(/screen GameBegin created/);
    await page.waitForTimeout(1500);
    let px = await shot(page, 'web-start');
    assert.ok(greenish(px(START.x, START.y)), `START is green: ${px(START.x, START.y)}`);
    noErrors(lines);

    await page.touchscreen.tap(START.x, START.y);
    await wait(/screen Gaming created/, 20000);
    await page.waitForTimeout(800);
    px = await shot(page, 'web-run');
    assert.ok(bluish(px(PAUSE.x, PAUSE.y)), `the run's pause button shows: ${px(PAUSE.x, PAUSE.y)}`);
    assert.ok(!greenish(px(START.x, START.y)), 'START is gone');
    const before = px.roadX();
    assert.ok(Math.abs(before - 195) < 40, `the runner starts in the middle of the road: ${before}`);

    // A finger dragged to the left: down, moves, up, as a phone sends them.
    const cdp = await ctx.newCDPSession(page);
    const touch = (type, x) => cdp.send('Input.dispatchTouchEvent',
      { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y: 600, id: 1 }] });
    await touch('touchStart', 260);
    for (let x = 245; x >= 110; x -= 15) { await touch('touchMove', x); await page.waitForTimeout(20); }
    await touch('touchEnd', 110);
    await page.waitForTimeout(700);
    const after = (await shot(page, 'web-steered')).roadX();
    assert.ok(after > before + 20, `the drag moved the runner left (the road right): from ${before} to ${after}`);
    noErrors(lines);
  });
});

test('the bot plays Level1 to its result; a reload keeps the money it paid', async () => {
  await inContext(phone, async (ctx) => {
    const first = await open(ctx, env.url + '?autoplay=1&levels=1&seed=5&save=1');
    // The result screen is made ahead at the start screen, so its opening is the line to wait for.
    await first.wait(/\[ui\] result \w+ shows/, 300000);
    await first.page.waitForTimeout(500);
    // The result screen, before the bot collects; only for looking at, and a page busy with an
    // unpaced run may be slow to hand over a picture.
    await first.page.screenshot({ path: join(shots, 'web-result.png'), timeout: 60000 })
      .catch((e) => console.log('no picture of the result screen: ' + e.message.split('\n')[0]));
    await first.wait(/^runner-exit: /, 60000);
    assert.ok(first.lines.includes('runner-exit: 0'), first.lines.slice(-30).join('\n'));
    assert.match(botLines(first.lines)[0], /^bot: level 1 Level1: finished, /);
    const paid = /result paid (\d+): money (\d+) -> (\d+)/.exec(first.lines.find((l) => /result paid/.test(l)) || '');
    assert.ok(paid, 'the result paid: ' + first.lines.slice(-30).join('\n'));
    await first.wait(/runner-page: data synced/, 10000);
    await first.page.close();

    // The same browser profile, the page loaded again: the save comes back from IndexedDB.
    const again = await open(ctx, env.url + '?autoplay=1&levels=1&seed=5&save=1');
    const line = await again.wait(/result paid/, 300000);
    const next = /result paid (\d+): money (\d+) -> (\d+)/.exec(line);
    assert.equal(next[2], paid[3], 'the second run starts with the money the first one ended with');
  });
});

test('a hidden page pauses the run; a second tab waits for the first', async () => {
  await inContext(phone, async (ctx) => {
    const first = await open(ctx, env.url + '?autoplay=1&levels=1&seed=5');
    await first.wait(/screen Gaming created/, 60000);
    await first.page.waitForTimeout(1000);
    await first.page.evaluate(() => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      Object.defineProperty(document, 'hidden', { value: true, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await first.wait(/run paused: the window lost focus/, 5000);

    const second = await open(ctx, env.url);
    await second.wait(/runner-page: open in another tab, waiting/, 20000);
    assert.ok(!second.lines.some((l) => /start scene/.test(l)), 'the second tab did not start the game');
    noErrors(first.lines);
    await first.page.close();
    await second.wait(/screen GameBegin created/, 60000);  // the first tab is gone: the second one starts
  });
});

test('without WebGL 2 the page says so', async () => {
  await inContext(phone, async (ctx) => {
    await ctx.addInitScript(() => {
      const get = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
      };
    });
    const { page, wait } = await open(ctx, env.url);
    await wait(/runner-page: no WebGL 2/, 10000);
    assert.match(await page.textContent('#message'), /needs WebGL 2/);
  });
});

// Long (10 to 20 minutes in software GL): run by .ci/run, or with RUNNER_WEB_TEN=1.
test('the seeded bot plays ten levels as the native build does',
     { skip: !process.env.RUNNER_WEB_TEN && 'set RUNNER_WEB_TEN=1' }, async () => {
  const native = process.env.RUNNER_NATIVE || join(root, 'build', 'dev', 'app', 'runner');
  assert.ok(existsSync(native), `no native runner at ${native}`);
  const dir = mkdtempSync(join(tmpdir(), 'runner-web-native-'));
  let out;
  try {
    out = execFileSync(native, ['--headless', '--autoplay', '--levels', '10', '--frames', '24000', '--seed', '7',
                                '--width', '540', '--height', '960', '--dump-state', join(dir, 'state.json')],
                       { encoding: 'utf8', maxBuffer: 64 << 20 });
  } catch (e) {
    out = e.stdout;
  }
  const nativeLines = out.split('\n');
  const nativeState = JSON.parse(readFileSync(join(dir, 'state.json'), 'utf8'));
  rmSync(dir, { recursive: true, force: true });

  await inContext({ viewport: { width: 540, height: 960 }, deviceScaleFactor: 1, isMobile: true, hasTouch: true },
                  async (ctx) => {
    const { lines, wait } = await open(ctx, env.url + '?autoplay=1&levels=10&frames=24000&seed=7');
    await wait(/^runner-exit: /, 1800000);
    assert.deepEqual(botLines(lines), botLines(nativeLines));
    assert.equal(botLines(lines).length, 10);
    // Every field of the state is the same; the hash of all transforms, taken bit for bit, may not
    // be: the browser's maths library rounds sin and cos in their last bit otherwise than the
    // desktop's, which moves no result, coin or frame count.
    const web = state(lines);
    if (web.transformHash !== nativeState.transformHash)
      console.log(`note: transform hash ${web.transformHash} in the browser, ${nativeState.transformHash} native`);
    assert.deepEqual({ ...web, transformHash: '' }, { ...nativeState, transformHash: '' });
  });
});
