// A cash day at kelm-pos in the browser, its user signed in at kelm-app (which binds the browser to
// its workstation) and sent over by a back-office call: the begin cash counted in coins and notes (the amount
// cells follow the typing), the menu switching to the reconcile entry, and the end of day closing
// the day. On each form Cancel first leaves it without storing, then Save stores; both go through
// the page's own SubmitForm.
// usage: node pos_cash_day.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblems, finish, signIn } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/kelm-pos.cgi`;
const main = `${base}/cgi-bin/kelm-app.cgi`;

const entry = (page, id) => page.locator(`#posmenu3 a#${id}`).count();
const navigating = (page, act) => Promise.all([page.waitForNavigation(), act()]);

// Counts 3 coins of 0.01 and 2 notes of 5.00 into the drawer of the form shown.
async function countDrawer(page) {
  await page.check('#pj_s_coins');
  await page.fill('#pj_cash_qty1', '3');
  await page.fill('#pj_cash_qty13', '2');
  check(await page.inputValue('#pj_cash_amt13') === '10.00',
    `the amount cell follows the count (${await page.inputValue('#pj_cash_amt13')})`);
}

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, main);
  await page.goto(`${program}?sid=${sid}&boffice=1`);
  check(await entry(page, 'aEnter_Begin_Cash') === 1, 'the menu offers the begin cash');
  noProblems(page, 'home page');

  await navigating(page, () => page.locator('#posmenu3 a#aEnter_Begin_Cash').click());
  check(await page.locator('#posbegin').count() === 1, 'the begin cash form');
  await page.fill('#pj_begin', '55');
  await navigating(page, () => page.locator('input[name=_aCancel], input#_aCancel, input#aCancel').first().click());
  check(await entry(page, 'aEnter_Begin_Cash') === 1, 'Cancel leads home and opens no day');

  await navigating(page, () => page.locator('#posmenu3 a#aEnter_Begin_Cash').click());
  await countDrawer(page);
  noProblems(page, 'begin cash form');
  await navigating(page, () => page.locator('input[name=_aSave], input#_aSave, input#aSave').first().click());
  check(await entry(page, 'sReconcile_Cash_Drawer') === 1, 'after Save the menu offers the reconcile entry');
  check(await entry(page, 'aEnter_Begin_Cash') === 0, 'and no longer the begin cash');

  await navigating(page, () => page.locator('#posmenu3 a#sReconcile_Cash_Drawer').click());
  check(await page.locator('#poseod').count() === 1, 'the end of day form');
  check(await page.locator('#pos_begin').innerText() === '10.03', `the counted begin cash (${await page.locator('#pos_begin').innerText()})`);
  await navigating(page, () => page.locator('input[name=_aCancel], input#_aCancel, input#aCancel').first().click());
  check(await entry(page, 'sReconcile_Cash_Drawer') === 1, 'Cancel leaves the day open');

  await navigating(page, () => page.locator('#posmenu3 a#sReconcile_Cash_Drawer').click());
  await countDrawer(page);
  await navigating(page, () => page.locator('input[name=_aSave], input#_aSave, input#aSave').first().click());
  check(await entry(page, 'aEnter_Begin_Cash') === 1, 'after the end of day the menu offers the begin cash again');
  noProblems(page, 'end of day');
});
finish();
