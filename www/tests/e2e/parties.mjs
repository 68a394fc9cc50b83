// The entity modules in the browser, after a sign-in: the customers' chooser shows the criteria of the
// chosen report, the entity picker lists the recently used customers or at once the result of
// "ent_search", and a click hands the record number to the opener's sel_ent, which puts it into the
// record-number field (never into the code box, which it empties); the occasional-customer
// picker lists the one-off data of two heads once, with the later head's negated number, and short
// data leave the address empty.
// usage: node parties.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, clickClosing, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/parties_host.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  await open('setup=1&demo=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables and customers are laid out');

  await open('home=1&area=C');
  check(await page.isChecked('#lReport11'), 'the listing is the chosen report');
  check(await page.locator('#crLabels').isVisible(), 'the listing shows its labels');
  check(!(await page.locator('#crPeriod').isVisible()), 'the listing needs no period');
  await page.click('#lReport21');
  check(await page.locator('#crPeriod').isVisible(), 'the receivables show their period');
  check(await page.locator('#crDueDate').isVisible(), 'and their due-date box');
  check(!(await page.locator('#crLabels').isVisible()), 'but no labels');
  noProblemsButMissingIcons(page, 'the home page');

  // The opener: a page of the same site with the document's record-number field and code box, a
  // code typed earlier in the box.
  await page.evaluate(() => {
    const number = document.createElement('input');
    number.type = 'hidden';
    number.id = 'ent_rfi';
    number.value = '0';
    document.body.appendChild(number);
    const code = document.createElement('input');
    code.id = 'ent_id';
    code.value = 'typed';
    document.body.appendChild(code);
  });
  const pick = async (query) => {
    const [popup] = await Promise.all([
      page.waitForEvent('popup'),
      page.evaluate((url) => { window.open(url); }, `${program}?sid=${sid}&${query}`),
    ]);
    await popup.waitForLoadState();
    return popup;
  };

  let popup = await pick('wEnt=1');
  let names = await popup.locator('td.name a.Subtil').allTextContents();
  check(names.join('|') === 'Alpha', `without a search the recent customers (${names.join('|')})`);
  await popup.close();

  popup = await pick('wEnt=1&ent_search=Brien');
  names = await popup.locator('td.name a.Subtil').allTextContents();
  check(names.join('|') === "O'Brien <b>x</b>", `the search's result at once (${names.join('|')})`);
  await clickClosing(popup, popup.locator('td.name a.Subtil').first());
  check(await page.locator('#ent_rfi').inputValue() === '2', `the record number arrives (${await page.locator('#ent_rfi').inputValue()})`);
  check(await page.locator('#ent_id').inputValue() === '', `the code box is emptied (${await page.locator('#ent_id').inputValue()})`);
  check(await page.locator('b').filter({ hasText: 'x' }).count() === 0, 'the markup ran nowhere');

  popup = await pick('wEnt=1&ent_new2=1');
  names = await popup.locator('td.name a.Subtil').allTextContents();
  check(names.join('|') === 'Walk In|Walk Out', `each one-off customer once (${names.join('|')})`);
  const address = await popup.locator('td.addr').first().textContent();
  check(address.trim() === '', `short data leave the address empty (${JSON.stringify(address)})`);
  const second = await popup.locator('td.addr').nth(1).textContent();
  check(second.trim() === 'Line one Line two', `the address lines of full data (${JSON.stringify(second)})`);
  await clickClosing(popup, popup.locator('td.name a.Subtil', { hasText: 'Walk In' }));
  check(await page.locator('#ent_rfi').inputValue() === '-9', `the later head's negated number (${await page.locator('#ent_rfi').inputValue()})`);
  noProblemsButMissingIcons(page, 'the opener');
});
finish();
