// The listing reports in the browser, after a sign-in: on the documents home page the report chooser
// offers the taxes listing; choosing it and pressing Continue shows the listing of this year's three
// invoices, each row linking to its record screen, with the totals and the summary by rate.
// usage: node doc_report.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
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
  const taxes = page.locator('#lReport21');
  check((await taxes.count()) === 1, 'the report chooser offers the taxes listing');
  await taxes.check();
  // Every operator, not the first one the list offers.
  await page.locator('#lOperator').selectOption('0');
  noProblemsButMissingIcons(page, 'the home page');
  await Promise.all([page.waitForNavigation(), page.locator('input[name=aContinue]:visible').first().click()]);
  const rows = page.locator('#LR_Taxes a.Subtil', { hasText: /^FT\s+\d$/ });
  const tables = await page.locator('#LR_Taxes').count();
  check((await rows.count()) === 3, `the taxes listing shows the three invoices (${await rows.count()} in ${tables} listings)`);
  const link = await rows.first().getAttribute('href');
  check(/DDet:stt=110&DDet:rfi=1/.test(link), `a row links to its record screen (${link})`);
  const text = await page.locator('#LR_Taxes').textContent();
  check(text.includes('30'), `the totals add the three invoices (${text.slice(-200)})`);
  noProblemsButMissingIcons(page, 'the taxes listing');
});
finish();
