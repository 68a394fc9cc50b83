// The import screens in the browser: a layout saved with an uploaded file is scanned into column
// mappings, the mappings get their destinations, and the layout is tested and then run.
// usage: node import_screens.mjs BASEURL
import { withBrowser, watchedPage, check, noProblemsButMissingIcons as screenProblems, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/import_screens.cgi`;
const input = 'Code;Name;Amount\r\nW1;"Web; One";1,5\r\nW2;Web Two;2\r\n';

const click = (page, name) =>
  Promise.all([page.waitForNavigation(), page.locator(`input[name=${name}]`).first().click()]);

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  page.on('dialog', (dialog) => dialog.accept());

  // A new layout with its input file: saving it scans the file's first line.
  await page.goto(`${program}?imp:mode=201`);
  await page.fill('#imp_id', 'WEB');
  await page.fill('#imp_descr', 'Browser layout');
  await page.selectOption('#imp_sepchar', ';');
  await page.check('#imp_nign');
  await page.selectOption('#imp_fmt_dec', ',');
  await page.setInputFiles('#imp_file', { name: 'web.csv', mimeType: 'text/csv', buffer: Buffer.from(input) });
  await click(page, 'aSave');
  check((await page.textContent('body')).includes('WEB'), 'the list shows the new layout');
  screenProblems(page, 'list page');

  // The mapping editor: a destination table for every column, then the fields.
  await page.goto(`${program}?imp:mode=120&imp:rfi=1`);
  const tables = page.locator('select[id^=iit_tab_]');
  check(await tables.count() === 3, `one mapping per column (${await tables.count()})`);
  for (let i = 0; i < 3; i++) await tables.nth(i).selectOption('tst_imp');
  await click(page, 'aUpdate');
  const fields = page.locator('select[id^=iit_col_]');
  const wanted = ['tim_code', 'tim_name', 'tim_amount'];
  for (let i = 0; i < 3; i++) await fields.nth(i).selectOption(wanted[i]);
  await click(page, 'aUpdate');
  check(await page.locator('input[name=aImport_File]').count() === 1, 'every column mapped: the run is offered');
  screenProblems(page, 'mapping editor');

  await click(page, 'aTest');
  const tested = await page.textContent('body');
  check(tested.includes('Web; One') && tested.includes('Rows processed: 3'), 'the test run shows the rows');
  check(tested.includes('New Items: 2'), 'the test run counts what it would import');

  await page.goto(`${program}?imp:mode=120&imp:rfi=1`);
  await click(page, 'aImport_File');
  const done = await page.textContent('body');
  check(done.includes('Rows processed: 3') && done.includes('New Items: 2'), 'the run imports both rows');
  screenProblems(page, 'run page');
});
finish();
