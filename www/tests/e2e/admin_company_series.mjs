// kelm-admin in the browser: the company configuration page shows the new-currency block only
// while the base currency stands on "(New)" (CheckBaseCur, run on load and on change) and saves;
// a series of the invoicing documents is created from the type chooser, its identifier reduced on
// the first save and stored on the second, and edited.
// usage: node admin_company_series.mjs BASEURL   (run.sh --seed: KELM_DEFAULT_PW; --sql admin_series.sql)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, submit, openAdministration } from './lib/browser.mjs';

const base = process.argv[2];
const admin = `${base}/cgi-bin/kelm-admin.cgi`;

const shown = (page, selector) => page.locator(selector).evaluate((element) => element.style.display !== 'none');

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await openAdministration(page, base);
  await Promise.all([page.waitForNavigation(), page.locator('div.mainmenu a[href*="sapp=sys_company"]').click()]);
  check(await page.locator('input[name=cfgwiz4]').count() === 1, 'the configuration page');
  noProblemsButMissingIcons(page, 'configuration page');
  check(!(await shown(page, '#newcur')), 'the new-currency block is hidden on load');
  await page.selectOption('select[name=cmp_cur]', '');
  check(await shown(page, '#newcur'), '"(New)" shows the new-currency block');
  await page.selectOption('select[name=cmp_cur]', 'EUR');
  check(!(await shown(page, '#newcur')), 'the base currency hides it again');
  await page.fill('input[name=cmp_phone]', '555 0101');   // the page's check asks for a phone and an e-mail
  await page.fill('input[name=cmp_email]', 'office@example.com');
  await submit(page, 'input[name=aSave]');
  await page.goto(`${admin}?sid=${sid}&sapp=sys_company&home=1`);
  check(await page.inputValue('input[name=cmp_phone]') === '555 0101', 'the page is saved with the typed phone');

  await page.goto(`${admin}?sid=${sid}&sapp=doc_seriesi&home=1`);
  check(await page.locator('table.FmList tr', { hasText: 'Invoices' }).count() === 1, 'the series list (admin_series.sql)');
  await Promise.all([page.waitForNavigation(), page.locator('a[href*="ser:mode=201"]:visible').first().click()]);
  check((await page.content()).includes('Please choose the type of document to be created'), 'the type chooser');
  const types = page.locator('a[href*="dty_rfi="]');
  check(await types.count() >= 1, `the chooser lists the family's types (${await types.count()})`);
  // The customer invoice's row: with the language file's series identifiers every type of the family is
  // listed, so the row is found by its designation.
  const invoice = page.locator('table.FmList tr')
    .filter({ has: page.locator('td', { hasText: /^Invoice$/ }) })
    .locator('a[href*="dty_rfi="]').first();
  await Promise.all([page.waitForNavigation(), invoice.click()]);
  check(await page.inputValue('input[name=ser_typcod]') === 'Ic', 'the new series form, filled from the chosen type');
  await page.fill('input[name=ser_id]', 'B-2');
  await page.fill('input[name=ser_title]', 'Browser series');
  await submit(page, 'input[name=aSave]');
  check(await page.inputValue('input[name=ser_id]') === 'B2', 'the identifier is reduced on the first save');
  await submit(page, 'input[name=aSave]');
  const row = page.locator('table.FmList tr', { hasText: 'Browser series' });
  check(await row.count() === 1, 'the second save stores the series');

  await Promise.all([page.waitForNavigation(), row.locator('a[href*="ser:mode=202"]').first().click()]);
  check(await page.locator('input[name=ser_title]').count() === 1, 'the modify form');
  await page.fill('input[name=ser_title]', 'Browser series 2');
  await submit(page, 'input[name=aSave]');
  check(await page.locator('table.FmList tr', { hasText: 'Browser series 2' }).count() === 1, 'the edit is stored');
  noProblemsButMissingIcons(page, 'series list');
});
finish();
