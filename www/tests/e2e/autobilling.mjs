// Automatic billing in the browser, after a sign-in: the list of pending delivery memos presets every
// box, "All" clears and ticks them all, and Save runs the billing of the ticked memos, one result row
// each (the new invoice's number, or why it could not be made) with Back in the toolbar. Whether the
// invoices are stored is the GoogleTest suite's (AutoBilling, over a company that can sign them).
// usage: node autobilling.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/autobilling_road.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  await open('setup=1&demo=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables and memos are laid out');

  await open('billing=1&entry=_lPending_Invoice');
  const boxes = page.locator('input[id^=docauto_]');
  check((await boxes.count()) === 3, `the three memos are listed (${await boxes.count()})`);
  const ticked = async () => (await boxes.evaluateAll((all) => all.filter((b) => b.checked).length));
  check((await ticked()) === 3, 'every box is preset on a first display');
  const all = page.locator('a.iLnk', { hasText: /./ }).first();
  await all.click();
  check((await ticked()) === 3, `"All" ticks every box (${await ticked()})`);
  await all.click();
  check((await ticked()) === 0, `"All" again clears every box (${await ticked()})`);
  await all.click();
  noProblemsButMissingIcons(page, 'the list');

  await Promise.all([page.waitForNavigation(), page.locator('input[name=aSave]:visible').first().click()]);
  const body = await page.content();
  const results = await page.locator('#docauto tr[bgcolor]').count();
  check(results === 3, `every ticked memo has its result row (${results})`);
  check(body.includes('billing=0'), 'Back leads home');
  check((await page.locator('input[id^=docauto_]').count()) === 0, 'the result rows have no boxes');
  noProblemsButMissingIcons(page, 'the result');
});
finish();
