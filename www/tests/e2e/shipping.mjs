// The shipping manager in the browser, after a sign-in: choosing the CTT account in the toolbar's list
// offers a new picking list of the two memos waiting for it, every box ticked; Process makes the batch,
// and the page then asks the manager for the batch's import file by itself.
// usage: node shipping.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/doc_list.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  await open('setup=1&shipping=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables, the account and the memos are laid out');

  await open('hostarea=4&home=1');
  check((await page.locator('input[name=aNew_Picking_List]').count()) === 0, 'no picking list before an account is chosen');
  const accounts = page.locator('select[name=shpmod]').first();
  await Promise.all([page.waitForNavigation(), accounts.selectOption({ label: 'CTT: CTT1' })]);
  const create = page.locator('input[name=aNew_Picking_List]:visible').first();
  check((await create.count()) === 1, 'the chosen account offers a new picking list');
  noProblemsButMissingIcons(page, 'the manager');

  await Promise.all([page.waitForNavigation(), create.click()]);
  const boxes = page.locator('input[id^=shipping_]');
  check((await boxes.count()) === 2, `both waiting memos are listed (${await boxes.count()})`);
  const ticked = await boxes.evaluateAll((all) => all.filter((b) => b.checked).length);
  check(ticked === 2, `every box is ticked (${ticked})`);
  noProblemsButMissingIcons(page, 'the picking list');

  const download = page.waitForRequest((request) => request.url().includes('SBrw:stt=120'), { timeout: 10000 });
  await Promise.all([page.waitForNavigation(), page.locator('input[name=aProcess_Shipping]:visible').first().click()]);
  check((await page.content()).includes('Cliente Um'), 'the batch shows its memos');
  const request = await download;
  const answer = await request.response();
  const disposition = answer ? (answer.headers()['content-disposition'] || '') : '';
  check(/CTT-\d{4}-\d\d-\d\d\.exp/.test(disposition), `the browser asks for the batch's file (${disposition})`);
});
finish();
