// The serial-number picker in the browser: the ticked numbers and "Select" go into the empty
// serial-number inputs of the document screen that opened it, "Select All" every number, and the
// article link of its heading hands back the article, whose code holds both kinds of quote. And the
// print of a saved sale, which the client function DocPrint opens in a window of its own.
// usage: node sn_picker.mjs BASEURL
import { withBrowser, watchedPage, check, noProblemsButMissingIcons as pageProblems, finish, clickClosing } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/sn_screens.cgi`;
const code = 'A\'1"X';
const pick = 'screen=picker&ksn_kit=1&snrmin=1&snrmax=4&nSNMovFlag=S&nSNLocation=1';

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  await page.goto(`${program}?seed=1&screen=opener`);
  await page.goto(`${program}?screen=opener&pick=${encodeURIComponent(pick)}`);
  const inputs = async () => {
    const values = [];
    for (let n = 1; n <= 4; n++) values.push(await page.inputValue(`#dsn_${n}`));
    return values.join(',');
  };
  const open = async () => {
    const [popup] = await Promise.all([page.waitForEvent('popup'), page.click('#pick')]);
    popup.problems = [];
    popup.on('pageerror', (e) => popup.problems.push(`script error: ${e.message}`));
    await popup.waitForLoadState();
    return popup;
  };
  // The picker closes itself inside the click, which may then report its page gone.
  const press = async (popup, selector, what) => {
    await clickClosing(popup, selector);
    check(popup.problems.length === 0, `${what}: no script errors in the picker (${popup.problems.join('; ')})`);
  };

  let popup = await open();
  check(await popup.locator('input[id^=sn_][type=checkbox]').count() === 3, 'the picker lists the three numbers');
  check(await popup.inputValue('#sn_rowmax') === '2', 'the hidden row count names the last row');
  await popup.check('#sn_0');
  await popup.click('table.ksn a:text("SN-3")');
  check(await popup.isChecked('#sn_2'), 'a number\'s link ticks its box');
  await press(popup, '#aSelect', '"Select"');
  check(await inputs() === 'SN-1,SN-3,,', `the ticked numbers fill the first empty inputs (${await inputs()})`);

  popup = await open();
  await press(popup, '#aSelect_All', '"Select All"');
  check(await inputs() === 'SN-1,SN-3,SN-1,SN-2', `every number fills the inputs still empty (${await inputs()})`);

  popup = await open();
  await press(popup, 'table.ksn a.Subtil', 'the article link');
  check(await page.inputValue('#kit_id') === code, `the article's code comes back whole (${await page.inputValue('#kit_id')})`);
  check(await page.inputValue('#ksn_kit') === '1', 'with its record number');
  pageProblems(page, 'the document screen');

  // A saved sale's print: DocPrint opens it in a window of its own, the link with plain "&" (the
  // window the page asks for at load is noted here, as a browser may block it).
  const printing = await watchedPage(context);
  await printing.addInitScript(() => { window.open = (url) => { window.openedUrl = String(url); return null; }; });
  await printing.goto(`${program}?screen=printed`);
  const address = await printing.evaluate(() => window.openedUrl || '');
  check(/[?&]print=\d+&doc_prt=7(&|$)/.test(address) && !address.includes('&amp;'),
    `DocPrint opens the print of the document (${address})`);
  pageProblems(printing, 'the saved sale');
});
finish();
