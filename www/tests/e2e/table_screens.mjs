// The table screens in the browser: a list page searched and paged with its record count, and an
// edit page whose form is filled, checked and saved.
// usage: node table_screens.mjs BASEURL
import { withBrowser, watchedPage, check, noProblems, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/table_screens.cgi`;

const rowCodes = (page) => page.locator('tr.item td:first-child').allTextContents();
const recordCount = (page) => page.locator('#RecCnt').textContent();

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  page.on('dialog', (dialog) => dialog.accept());
  await page.goto(`${program}?screen=seed&n=25`);
  check(await page.locator('#seeded').textContent() === '25', 'the test rows are stored');

  // The list: a search, then the pages.
  await page.goto(`${program}?screen=list&lst:stt=102`);
  await page.fill('#q', 'Item');
  await Promise.all([page.waitForNavigation(), page.locator('input[name=aSearch]').click()]);
  let codes = await rowCodes(page);
  check(codes.length === 10 && codes[0] === 'A01', `the first page lists A01 to A10 (${codes.join(' ')})`);
  check(await recordCount(page) === 'Records 1 to 10', `the count shows the first page (${await recordCount(page)})`);
  await Promise.all([page.waitForNavigation(), page.locator('#next').click()]);
  await Promise.all([page.waitForNavigation(), page.locator('#next').click()]);
  codes = await rowCodes(page);
  check(codes.length === 5 && codes[0] === 'A21', `the last page lists A21 to A25 (${codes.join(' ')})`);
  check(await recordCount(page) === 'Records 21 to 25 of 25', `the count knows the last row (${await recordCount(page)})`);
  await Promise.all([page.waitForNavigation(), page.locator('#prev').click()]);
  check(await recordCount(page) === 'Records 11 to 20 of 25', `back one page (${await recordCount(page)})`);
  noProblems(page, 'list page');

  // The edit page of the first row.
  await page.goto(`${program}?screen=form&itm:mode=202&itm:rfi=1`);
  check(await page.locator('table.FmTab.edit').count() === 1, 'the edit form is drawn');
  check(await page.inputValue('#itm_name') === 'Item 1', 'the name control holds the stored name');
  check(await page.locator('span.Reqrd', { hasText: 'Name' }).count() === 1, 'the name is marked as required');
  check(await page.locator('#itm_internal').count() === 0, 'a column kept out of the form is absent');
  check(await page.evaluate(() => document.activeElement && document.activeElement.id) === 'itm_code',
    'the first field has the focus');
  await page.fill('#itm_name', 'Renamed in the browser');
  await page.fill('#itm_day', '31-12-2014');
  await page.selectOption('#itm_kind', 'B');
  await Promise.all([page.waitForNavigation(), page.locator('input[name=aSave]').click()]);
  check((await page.locator('#result').textContent()) === 'saved 1', 'the form is saved');
  check(await page.inputValue('#itm_name') === 'Renamed in the browser', 'the saved name is shown again');
  check(await page.inputValue('#itm_day') === '31-12-2014', 'the saved date is shown in the company format');
  noProblems(page, 'edit page');

  await page.goto(`${program}?screen=form&itm:mode=110&itm:rfi=1`);
  check(await page.locator('table.FmTab.view').count() === 1, 'the view form is drawn');
  check((await page.textContent('table.FmTab')).includes('Renamed in the browser'), 'the view shows the saved name');
  check(await page.locator('table.FmTab input[type=text]').count() === 0, 'the view has no text controls');
  noProblems(page, 'view page');
});
finish();
