// Shared by the web tests and scripts/measure-web: the served build, Debian's chromium driven by
// playwright-core on a phone-sized page with touch, and the page's console as lines.
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { join } from 'node:path';
import { serve } from '../serve.mjs';

const here = fileURLToPath(new URL('.', import.meta.url));
export const buildDir = process.env.RUNNER_WEB_DIR || join(here, '..', '..', 'build', 'web');

// Chromium from a setting or from PATH: users' browsers are not always where Debian puts one.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch {}
  }
  throw new Error('no chromium on PATH (scripts/install-web-deps installs Debian\'s); or set CHROMIUM');
}

export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

export async function start() {
  if (!existsSync(join(buildDir, 'index.wasm'))) throw new Error(`no web build in ${buildDir} (scripts/build-web)`);
  const { server, url } = await serve({ dir: buildDir });
  const browser = await chromium.launch({
    executablePath: findChromium(),
    // WebGL 2 on the CPU, as on a machine without a GPU; and none of the browser's own traffic.
    args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--disable-quic',
           '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--autoplay-policy=user-gesture-required'],
  });
  return {
    url, browser,
    async close() {
      await browser.close();
      await new Promise((ok) => server.close(ok));
    },
  };
}

// A page whose console lines are kept; wait(re) resolves with the first line matching from `from` on.
export async function open(context, address) {
  const page = await context.newPage();
  const lines = [];
  const waiters = [];
  page.on('console', (m) => {
    const text = m.text();
    lines.push(text);
    if (process.env.RUNNER_WEB_VERBOSE) console.log('  page: ' + text);
    for (const w of [...waiters])
      if (w.re.test(text)) {
        waiters.splice(waiters.indexOf(w), 1);
        clearTimeout(w.timer);  // a pending limit would keep node running long after the last test
        w.ok(text);
      }
  });
  page.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
  const wait = (re, ms = 60000) => {
    const seen = lines.find((l) => re.test(l));
    if (seen) return Promise.resolve(seen);
    return new Promise((ok, fail) => {
      const w = { re, ok };
      waiters.push(w);
      w.timer = setTimeout(() => {
        if (waiters.includes(w)) {
          waiters.splice(waiters.indexOf(w), 1);
          fail(new Error(`no console line like ${re} within ${ms} ms; the last lines:\n` + lines.slice(-25).join('\n')));
        }
      }, ms);
    });
  };
  if (address) await page.goto(address, { waitUntil: 'domcontentloaded' });
  return { page, lines, wait };
}
