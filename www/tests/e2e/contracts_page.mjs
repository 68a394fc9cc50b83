// The contracts page in the browser, in a language whose texts hold apostrophes, quotes, ampersands
// and markup: the list, and the first two states of an invoicing run, where "Select All" ticks and
// clears every box and a refused invoice's alert shows its message as text.
// usage: node contracts_page.mjs BASEURL
import { withBrowser, watchedPage, check, noProblemsButMissingIcons as pageProblems, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/contracts_page.cgi`;
const refusal = 'O valor d\'este documento <b>"tem"</b> & deve ser positivo';

// A day from today as the page writes dates (day first).
const pageDate = (days) => {
  const d = new Date();
  d.setDate(d.getDate() + days);
  const two = (n) => String(n).padStart(2, '0');
  return `${two(d.getDate())}-${two(d.getMonth() + 1)}-${d.getFullYear()}`;
};

const boxes = (page) => page.locator('input[id^=ctf_bill_]');
const ticked = async (page) => {
  const states = [];
  for (let i = 0; i < await boxes(page).count(); i++) states.push(await boxes(page).nth(i).isChecked());
  return states;
};

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  await page.goto(`${program}?seed=1&lang=PT.PT`);
  const list = await page.textContent('table.FmList');
  check(list.includes('CT1') && list.includes('CT2'), 'the list shows both contracts');
  pageProblems(page, 'the contracts list');

  // The plain run's criteria, then its list: one box per pending week of CT1; CT2's invoices are
  // refused.
  await page.goto(`${program}?run_ctf=231&home=1&lang=PT.PT`);
  check(await boxes(page).count() === 0, 'the first visit shows the criteria alone');
  await page.fill('#lBetween', pageDate(-30));
  await page.fill('#lAnd', pageDate(31));
  await Promise.all([page.waitForNavigation(), page.locator('input[name=aRefresh]').click()]);
  const count = await boxes(page).count();
  check(count >= 8, `a box per pending week (${count})`);
  check((await ticked(page)).every((on) => on), 'every box is ticked at first');
  await boxes(page).nth(1).uncheck();
  const selectAll = page.locator('a[title="Select All"]');
  await selectAll.click();
  check((await ticked(page)).every((on) => on), '"Select All" ticks every box');
  await selectAll.click();
  check((await ticked(page)).every((on) => !on), 'a second click clears every box');
  pageProblems(page, 'the run list');

  // A refused invoice: its alert shows the message whole, as text.
  const errors = page.locator('a.subtil[style="color:red"]');
  check(await errors.count() >= 1, 'the refused invoices are marked');
  await errors.first().click();
  const alert = page.locator('#qvAlertBox .qvBoxText');
  const shown = await alert.textContent();
  check(shown.includes(refusal), `the alert shows the message as text (${shown})`);
  check(await alert.locator('b').count() === 0, 'the message\'s markup is not markup');
  await page.locator('#qvAlertBox button').click();
  pageProblems(page, 'the alert');

  // Two periods chosen: the next state builds only those.
  await boxes(page).nth(0).check();
  await boxes(page).nth(2).check();
  await Promise.all([page.waitForNavigation(), page.locator('input[name=aGenerate]').click()]);
  check(await boxes(page).count() === 2, `only the chosen periods are built (${await boxes(page).count()})`);
  check(await page.locator('input[name=aSave]').count() >= 1, 'the save is offered');
  pageProblems(page, 'the chosen periods');
});
finish();
