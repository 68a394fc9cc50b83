// The document import's test run in the browser: the seeded invoices layout runs over an uploaded
// file and the report shows one row per document, the file's values as text, nothing stored.
// usage: node doc_import.mjs BASEURL
import { withBrowser, watchedPage, check, noProblems, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/doc_import.cgi`;
const today = new Date().toISOString().slice(0, 10);
const input = 'Doc;Item;Date;Customer;Article;Description;Qty;Price\r\n'
  + `A;1;${today};C1;A1;Parafuso;2;10\r\n`
  + `A;2;${today};C1;A1;<b>Anilha</b> & <i>co</i>;1;10\r\n`
  + `B;1;${today};C1;A1;Parafuso;1;10\r\n`;

// The toolbar icons these screens name are not all in www/images yet: their 404s are not the
// screens' problems.
const screenProblems = (page, what) => {
  page.problems = page.problems.filter((p) => !/^HTTP 404: .*\/images\/[a-z_]+\.png$/.test(p));
  noProblems(page, what);
};

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  await page.goto(`${program}?seed=1`);
  await page.goto(`${program}?imp:mode=120&imp:rfi=1`);
  check(await page.locator('input[name=aTest]').count() === 1, 'every column mapped: the test run is offered');
  screenProblems(page, 'mapping editor');

  await page.setInputFiles('#imp_file', { name: 'faturas.csv', mimeType: 'text/csv', buffer: Buffer.from(input) });
  await Promise.all([page.waitForNavigation(), page.locator('input[name=aTest]').click()]);
  const report = page.locator('table.imp_doc');
  check(await report.count() === 1, 'the test report table');
  check(await report.locator('tr.info').count() === 2, 'one report row per document');
  const text = await report.textContent();
  check(text.includes('<b>Anilha</b> & <i>co</i>'), 'the file\'s value is shown as text');
  check(await report.locator('i').count() === 0, 'no markup of the file reaches the page');
  check((await page.textContent('body')).includes('Documents examined: 2'), 'the documents are counted');
  screenProblems(page, 'test report page');
});
finish();
