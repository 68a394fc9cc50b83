// The template page in the browser: the report chooser's script marks the chosen report and hands its
// flags to the page, a record link opens its record in a pop-up, and the handled top-menu item posts
// the page's form with its field set; the chosen report comes back on the next visit.
// usage: node template_page.mjs BASEURL
import { withBrowser, watchedPage, check, noProblems, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/template_page.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const answer = await page.goto(`${program}?screen=page`);
  check(answer && answer.status() === 200, 'the template page answers 200');
  check(await page.locator('#record #name').textContent() === 'Name: Widget <b>', 'the record form shows the record');

  // The report chooser: clicking a report's label chooses it.
  await page.locator('label[rep_rfi="13"]').click();
  check(await page.locator('#lReport13').isChecked(), 'the label checks its radio');
  check(await page.locator('label[rep_rfi="13"]').getAttribute('class') === 'DocSel', 'the chosen label is marked');
  check(await page.locator('label.DocSel').count() === 1, 'one label is marked');
  check(await page.locator('#chosen').textContent() === '13:102', 'the page gets the code and its three flags');
  await page.locator('#lReport11').click();
  check(await page.locator('#chosen').textContent() === '11:100', 'another radio hands over its own flags');
  check(await page.locator('label[rep_rfi="13"]').getAttribute('class') === 'DocType', 'the old label is unmarked');
  noProblems(page, 'report chooser');

  // A record link opens its record in a pop-up, the number appended after the parameter text.
  const [popup] = await Promise.all([context.waitForEvent('page'), page.locator('#lnk_c').click()]);
  await popup.waitForLoadState('load');
  const opened = popup.url();
  check(opened.includes('template_page.cgi?app=C&EBrw:stt=101&EDet:stt=110&EDet:step=1&pop_up=entview'),
    `the pop-up opens the customer address (${opened})`);
  check(opened.endsWith('&EDet:rfi=5'), 'the record number follows the parameter text');
  await popup.close();

  // The handled top-menu item posts the form with its field set.
  check(await page.locator('#aSave').inputValue() === '0', 'the item\'s field starts at 0');
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.locator('#TopMnu a[name=aSave]').click()]);
  const posted = await page.locator('#posted').textContent();
  check(posted.startsWith('aSave=1;lReport=11;'), `the form is posted with aSave set (${posted})`);
  noProblems(page, 'posting through the top menu');

  // The choice was stored: the next visit of the session shows it.
  const sid = await page.locator('input[name=sid]').inputValue();
  await page.goto(`${program}?screen=page&sid=${sid}`);
  check(await page.locator('#lReport11').isChecked(), 'the stored report is chosen again');
  check(await page.locator('label[rep_rfi="11"]').getAttribute('class') === 'DocSel', 'and its label is marked');
  noProblems(page, 'the page again');
});
finish();
