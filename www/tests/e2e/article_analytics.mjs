// The sales tab of an article in the browser, after a sign-in: the year and display drop-downs post
// themselves when changed. All years in thousands give one row per year ascending; the details list
// the transactions of every year newest first, each with its document link; a year keeps its own.
// usage: node article_analytics.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/articles_host.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  await open('setup=1&demo=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables, articles and sales are laid out');

  await open('PDet:stt=110&kitrfi=1');
  await open('PDet:step=2');
  const years = await page.locator('td.id').allTextContents();
  check(years.join('|') === '2024|2025', `one row per year, ascending (${years.join('|')})`);
  noProblemsButMissingIcons(page, 'the yearly overview');

  await Promise.all([page.waitForNavigation(), page.selectOption('select[name=lDisplay]', 'DT')]);
  const all = (await page.locator('a.iLnk').allTextContents()).map((text) => text.replace(/\s/g, ' '));
  check(all.join('|') === 'FT 7|FT 5', `every year's transactions, newest first (${all.join('|')})`);
  const link = await page.locator('a.iLnk').first().getAttribute('onclick');
  check(link.includes('pop_up=docview') && link.includes('typcod=Ic') && link.includes('view_rfi=10'),
    `the document link opens its pop-up (${link})`);

  await Promise.all([page.waitForNavigation(), page.selectOption('select[name=lYear]', '2025')]);
  const one = (await page.locator('a.iLnk').allTextContents()).map((text) => text.replace(/\s/g, ' '));
  check(one.join('|') === 'FT 7', `the chosen year's transactions (${one.join('|')})`);
  noProblemsButMissingIcons(page, 'the transactions');
});
finish();
