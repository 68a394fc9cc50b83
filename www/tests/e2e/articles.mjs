// The articles module in the browser, after a sign-in: the report chooser shows the criteria of the
// chosen report (the listing's on load, the label sheet's after a click on the labels report), and
// the article picker hands a clicked row to its opener's sel_itm, a description with quotes and
// markup arriving exactly as stored, a blocked article never offered; the labels of one article reach
// the client control "ctrl1" (a stub here) as its control file, and the sheet prints as a PDF. The
// record of an article opens in view from its list link, the toolbar's Modify gives the editable form,
// Save stores the typed description and returns to the view with it as text; the record prints as a PDF.
// usage: node articles.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, clickClosing, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/articles_host.cgi`;

await withBrowser(async (context) => {
  // The label printer's control, as the page would carry it: it records what it is handed.
  await context.addInitScript(() => {
    document.addEventListener('DOMContentLoaded', () => {
      // The page carries the element (the customer display's); the stub gives it the method.
      let control = document.getElementById('ctrl1');
      if (!control) {
        control = document.createElement('div');
        control.id = 'ctrl1';
        document.body.appendChild(control);
      }
      control.WriteControlFile = (name, text) => { window.qvWritten = { name, text }; };
    });
  });
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  await open('setup=1&demo=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables and articles are laid out');

  await open('home=1');
  check(await page.isChecked('#lReport11'), 'the listing is the chosen report');
  check(await page.locator('#crPrices').isVisible(), 'the listing shows its price list');
  check(!(await page.locator('#crLabels').isVisible()), 'the label sheet is hidden for the listing');
  await page.click('#lReport111');
  check(await page.locator('#crLabels').isVisible(), 'the labels report shows its sheet');
  check(!(await page.locator('#crPrices').isVisible()), 'and hides the listing\'s price list');
  noProblemsButMissingIcons(page, 'the home page');

  // The opener: a page of the same site with the line-entry fields sel_itm fills.
  await page.evaluate(() => {
    for (const name of ['dit_type', 'dit_itm', 'kit_bc1', 'dit_descr', 'dit_up', 'dit_unit', 'dit_tax', 'dit_tax2']) {
      const input = document.createElement('input');
      input.id = name;
      document.body.appendChild(input);
    }
  });
  const [popup] = await Promise.all([
    page.waitForEvent('popup'),
    page.evaluate((url) => { window.open(url); }, `${program}?sid=${sid}&wArt=1&item_search=1`),
  ]);
  await popup.waitForLoadState();
  const offered = await popup.locator('a.Subtil').allTextContents();
  check(!offered.join(' ').includes('B1'), `the blocked article is not offered (${offered.join('|')})`);
  await clickClosing(popup, popup.locator('a.Subtil', { hasText: "Q'1" }).first());
  const value = (id) => page.locator(`#${id}`).inputValue();
  check(await value('dit_type') === 'P' && await value('dit_itm') === '2', 'the type and record arrive');
  check(await value('kit_bc1') === "Q'1", `the code arrives as stored (${await value('kit_bc1')})`);
  const descr = await value('dit_descr');
  check(descr === 'Nut "6" O\'Brien </script><b>x', `the description arrives as stored (${descr})`);
  // The two tax values are numbers of the call.
  check(await value('dit_unit') === 'KG' && await value('dit_tax') === '13' && await value('dit_tax2') === '1.5',
    `the unit and taxes arrive (${await value('dit_unit')} ${await value('dit_tax')} ${await value('dit_tax2')})`);
  check(await page.locator('b').filter({ hasText: 'x' }).count() === 0, 'the markup ran nowhere');
  noProblemsButMissingIcons(page, 'the opener');

  // Labels: three of A1 on a sheet of 2 rows of 2.
  await open('home=1');
  await page.click('#lReport111');
  await page.selectOption('select[name=price_list2]', 'PV1');
  await page.selectOption('select[name=bc_label]', '514');
  await Promise.all([page.waitForNavigation(), page.locator('input[name=aContinue]').first().click()]);
  check(await page.locator('#bc_num1').count() === 1, 'the label list offers A1');
  await page.fill('#bc_num1', '3');
  await Promise.all([page.waitForNavigation(), page.locator('[name=aPrint_Labels]').first().click()]);
  const hidden = await page.locator('#barcodeprint1').count();
  check(hidden === 1, 'the control file is in the page');
  await page.waitForFunction(() => window.qvWritten);
  const written = await page.evaluate(() => window.qvWritten);
  const record = 'kit_id\tA1\nkit_fam\t\nkit_subfam\t\nkit_descr\tBolt\nkit_descr2\t\nkit_nomen\t\nkup_cur\tEUR\n' +
    'kup_up\t2.50\nkit_tax\t23.00\nkit_unit\tUN\nkit_bc1\t\nkit_bc2\t\nkit_obs\t\nkit_i_days\t0\nkit_o_days\t0\n' +
    'kit_i_qtmin\t0.00000\n\n';
  check(written.name === 'barcodeprint.txt', `the control file's name (${written.name})`);
  check(written.text === record + record + record, `three records of 16 lines and a blank line (${JSON.stringify(written.text)})`);
  check(await page.locator('td.label').count() === 3, 'three labels on the sheet');
  const pdf = await page.request.get(`${program}?sid=${sid}&print=1&pdf=1&aPrint_Labels=1`);
  const bytes = await pdf.body();
  check(bytes.subarray(0, 5).toString() === '%PDF-', `the sheet prints as a PDF (${bytes.subarray(0, 20).toString()})`);
  noProblemsButMissingIcons(page, 'the labels');

  // The record of A1: view, modify, save.
  await open('home=1');
  await Promise.all([page.waitForNavigation(), page.locator('a.Subtil', { hasText: 'A1' }).first().click()]);
  check((await page.content()).includes('Bolt'), 'the record shows the article');
  check(await page.locator('input[name=kit_descr]').count() === 0, 'the record is shown, not edited');
  noProblemsButMissingIcons(page, 'the record');

  await Promise.all([page.waitForNavigation(), page.locator('a[href*="PDet:stt=202"]').first().click()]);
  check(await page.locator('input[name=kit_descr]').count() === 1, 'Modify gives the editable form');
  await page.fill('input[name=kit_descr]', 'Bolt "M8" <b>x');
  await Promise.all([page.waitForNavigation(), page.locator('[name=aSave]').first().click()]);
  check(await page.locator('input[name=kit_descr]').count() === 0, 'Save returns to the view');
  check((await page.locator('span.d').allTextContents()).includes('Bolt "M8" <b>x'), 'the view shows the saved text');
  check(await page.locator('b').filter({ hasText: 'x' }).count() === 0, 'the markup ran nowhere');
  noProblemsButMissingIcons(page, 'the saved record');

  const printed = await (await page.request.get(`${program}?sid=${sid}&print=1&pdf=1`)).body();
  check(printed.subarray(0, 5).toString() === '%PDF-', `the record prints as a PDF (${printed.subarray(0, 20).toString()})`);
});
finish();
