// Figures of the web build in headless chromium (SwiftShader) on the phone page: what a phone
// downloads (gzip, as served), the time from navigation to the start screen's first frame, and the
// frame rate on the start screen (paced by the browser) and in a bot's Level1 run (unpaced).
//   node web/tests/measure.mjs        (needs build/web from scripts/build-web)
import { start, open, phone } from './browser.mjs';

const env = await start();
try {
  let total = 0;
  for (const f of ['', 'index.js', 'index.wasm', 'index.data']) {
    const r = await fetch(env.url + f, { headers: { 'Accept-Encoding': 'gzip' } });
    const bytes = Number(r.headers.get('content-length'));
    total += bytes;
    console.log(`transfer ${f || 'index.html'}: ${(bytes / 1e6).toFixed(2)} MB (${r.headers.get('content-encoding') || 'plain'})`);
  }
  console.log(`transfer total: ${(total / 1e6).toFixed(2)} MB`);

  for (let i = 0; i < 3; ++i) {
    const ctx = await env.browser.newContext(phone);
    const { page, wait } = await open(ctx, env.url + '?autoplay=1&levels=1&seed=5&frames=30');
    await wait(/^bot: start screen shown/, 60000);
    const ms = await page.evaluate(() => window.runnerStartShownMs);
    console.log(`first frame of the start screen: ${ms.toFixed(0)} ms after navigation`);
    await ctx.close();
  }

  const ctx = await env.browser.newContext(phone);
  const paced = await open(ctx, env.url + '?frames=600');
  console.log('start screen, paced: ' + (await paced.wait(/^runner: \d+ frames windowed/, 120000)));
  await paced.page.close();
  const bot = await open(ctx, env.url + '?autoplay=1&levels=1&seed=5');
  console.log('bot Level1, unpaced: ' + (await bot.wait(/^runner: \d+ frames windowed/, 600000)));
  console.log(bot.lines.find((l) => /^bot: level 1 /.test(l)));
  await ctx.close();
} finally {
  await env.close();
}
