// The article record in the browser, after a sign-in: an article opens in view from its list link,
// the toolbar's Modify gives the editable form, Save stores the typed description and returns to the
// view with it; the printed record converts to a PDF.
// usage: node artrecord.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/articles_host.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  await open('setup=1&demo=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables and articles are laid out');

  await open('home=1');
  await Promise.all([page.waitForNavigation(), page.locator('a.Subtil', { hasText: 'A1' }).first().click()]);
  check((await page.content()).includes('Bolt'), 'the record shows the article');
  check(await page.locator('input[name=kit_descr]').count() === 0, 'the record is shown, not edited');
  noProblemsButMissingIcons(page, 'the record');

  await Promise.all([page.waitForNavigation(), page.locator('a[href*="PDet:stt=202"]').first().click()]);
  check(await page.locator('input[name=kit_descr]').count() === 1, 'Modify gives the editable form');
  await page.fill('input[name=kit_descr]', 'Bolt "M8" <b>x');
  await Promise.all([page.waitForNavigation(), page.locator('[name=aSave]').first().click()]);
  check(await page.locator('input[name=kit_descr]').count() === 0, 'Save returns to the view');
  check((await page.locator('span.d').allTextContents()).includes('Bolt "M8" <b>x'), 'the view shows the saved text');
  check(await page.locator('b').filter({ hasText: 'x' }).count() === 0, 'the markup ran nowhere');
  noProblemsButMissingIcons(page, 'the saved record');

  const pdf = await page.request.get(`${program}?sid=${sid}&print=1&pdf=1`);
  const bytes = await pdf.body();
  check(bytes.subarray(0, 5).toString() === '%PDF-', `the record prints as a PDF (${bytes.subarray(0, 20).toString()})`);
});
