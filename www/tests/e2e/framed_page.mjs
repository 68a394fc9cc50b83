// The page frame in the browser: the framed test page loads with no script error, its error box
// shows and closes, the warning icon repeats the message, and the printed variant runs DoPrint.
// usage: node framed_page.mjs BASEURL
import { withBrowser, watchedPage, check, noProblems, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/framed_page.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const answer = await page.goto(`${program}?case=page&error=1`);
  check(answer && answer.status() === 200, 'the framed page answers 200');
  await page.waitForLoadState('load');
  const box = page.locator('#errbox');
  await box.waitFor({ state: 'visible', timeout: 5000 });
  check((await box.textContent()).includes('Test error shown in the box'), 'the error box shows the recorded error');
  check(await page.locator('#bodytext').isVisible(), 'the body is inside the frame');
  check(await page.locator('form#form1 input[name=bFmDat]').getAttribute('value') === '1618', 'form1 carries bFmDat');
  check(await page.locator('#reloadbox').count() === 0, 'client files and build agree: no reload prompt');
  check(await page.evaluate(() => typeof $ === 'function' && typeof document.observe === 'function'),
    'prototype.js is loaded');
  await box.locator('button').first().click();
  check(await page.locator('#errbox').count() === 0, 'Continue closes the error box');
  await page.locator('div.Warning input#Warning').click();
  await page.locator('#qvAlertBox').waitFor({ state: 'visible', timeout: 5000 });
  check((await page.locator('#qvAlertBox').textContent()).includes('Test error shown in the box'),
    'the warning icon repeats the message');
  noProblems(page, 'framed page');

  const printed = await watchedPage(context);
  await printed.addInitScript(() => { window.print = () => { window.__printCalls = (window.__printCalls || 0) + 1; }; });
  await printed.goto(`${program}?case=print`);
  await printed.waitForLoadState('load');
  await printed.waitForFunction(() => window.__printCalls === 1, null, { timeout: 5000 }).catch(() => {});
  check(await printed.evaluate(() => window.__printCalls === 1), 'the printed page runs DoPrint once');
  check((await printed.textContent('body')).includes('PDFWORDS'), 'the printed page shows the body');
  noProblems(printed, 'printed page');

  const pdf = await page.request.get(`${program}?case=print&pdf=1`);
  const bytes = await pdf.body();
  check(pdf.headers()['content-type'] === 'application/pdf' && bytes.subarray(0, 5).toString() === '%PDF-',
    'the PDF variant answers a PDF');
});
finish();
