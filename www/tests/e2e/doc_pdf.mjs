// The client function DocPDF: a document's PDF link, as a page writes it into a script, opens in a
// window of its own with its "&amp;" turned into "&".
// usage: node doc_pdf.mjs BASEURL
import { withBrowser, watchedPage, check, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/print_host.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const answer = await page.goto(`${program}?doc=0`);
  check(answer && answer.status() === 200, 'the page answers 200');
  check(await page.evaluate(() => typeof DocPDF) === 'function', 'the page has DocPDF');

  const [popup, result] = await Promise.all([
    context.waitForEvent('page'),
    page.evaluate((link) => DocPDF(link, ''), `${program}?doc=0&amp;print=1&amp;pdf=1`),
  ]);
  check(result === false, 'DocPDF keeps the page where it is');
  await popup.waitForLoadState('domcontentloaded').catch(() => {});
  check(popup.url() === `${program}?doc=0&print=1&pdf=1`, `the PDF request opens in its own window (${popup.url()})`);
  await popup.close();
});
finish();
