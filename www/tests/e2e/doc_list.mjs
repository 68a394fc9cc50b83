// The document list in the browser, after a sign-in: the search form of the list's home lists the
// documents of this year, each row links to its record screen (state 110) in its series, the
// worksheet link of the toolbar answers a ";"-separated download, and a row opens its document.
// usage: node doc_list.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/doc_list.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  await open('setup=1&demo=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables and documents are laid out');

  await open('home=1');
  await Promise.all([page.waitForNavigation(), page.locator('input[name=aSearch]:visible').first().click()]);
  const rows = page.locator('#LR_DocBrowser a.Subtil', { hasText: /^FT \d$/ });
  check((await rows.count()) === 3, `the search lists the three invoices (${await rows.count()})`);
  const link = await rows.first().getAttribute('href');
  check(/DDet:stt=110&DDet:rfi=1&lDocument=[1-9]\d*/.test(link), `a row links to its record screen (${link})`);
  noProblemsButMissingIcons(page, 'the list');

  const csv = page.locator('a[href*="expcsv=0"]').first();
  const href = await csv.getAttribute('href');
  const answer = await page.request.get(new URL(href, page.url()).toString());
  const body = await answer.text();
  check(answer.ok() && body.includes('"FT";"3";'), `the worksheet link answers the documents (${body.slice(0, 80)})`);

  await Promise.all([page.waitForNavigation(), rows.first().click()]);
  const lines = await page.locator('input[name=NumDocLines]').count();
  const list = await page.locator('#LR_DocBrowser').count();
  check(lines === 1 && list === 0, `the row opens its document (${lines} line counts, ${list} lists)`);
  check((await page.content()).includes('R1'), 'the document shown is the row\'s');
  noProblemsButMissingIcons(page, 'the document');
});
finish();
