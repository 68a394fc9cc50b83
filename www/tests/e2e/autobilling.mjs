// Automatic billing in the browser, after a sign-in: the list of pending delivery memos (three final
// memos of two customers) presets every box, "All" clears and ticks them all, and Save bills the
// ticked memos into one invoice per customer, one result row per memo naming the new invoice on its
// customer's first row, with Back in the toolbar; the stored invoices carry one 'D' line per memo.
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
  const cells = await page.locator('#docauto tr[bgcolor]').evaluateAll((rows) =>
    rows.map((row) => row.cells[0].textContent.replace(/\s+/g, ' ').trim()));
  // The customers in code order: C1 (GT 2), then C2 (GT 1 and GT 3) on a row of its invoice and one more.
  check(JSON.stringify(cells) === JSON.stringify(['FT 1', 'FT 2', '']),
        `the result rows name the new invoices (${JSON.stringify(cells)})`);
  check(body.includes('billing=0'), 'Back leads home');
  check((await page.locator('input[id^=docauto_]').count()) === 0, 'the result rows have no boxes');
  noProblemsButMissingIcons(page, 'the result');

  await open('invoices=1');
  const invoices = await page.locator('#invoices li').allTextContents();
  check(JSON.stringify(invoices) === JSON.stringify(['FT 1 C1: GT 2', 'FT 2 C2: GT 1, GT 3']),
        `the invoices are stored with one 'D' line per memo (${JSON.stringify(invoices)})`);
});
finish();
