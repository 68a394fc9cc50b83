// The pending order lines picker end to end with the record screen, after a sign-in: on a new
// invoice of the customer C1 the orders button opens the pop-up of C1's open order; two lines ticked
// and "Select" post the invoice being edited, which then holds both lines with their order links.
// usage: node doc_pickers.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, signIn } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/doc_record.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  await page.goto(`${program}?sid=${sid}&setup=1`);
  check(Number(await page.locator('#setup').textContent()) > 0, 'the tables are laid out');
  await page.goto(`${program}?sid=${sid}&setup=2`);
  const order = Number(await page.locator('#setup').textContent());
  const series = Number(await page.locator('#series').textContent());
  check(order > 0 && series > 0, 'the open order is laid out');

  await page.goto(`${program}?sid=${sid}&DDet:stt=201&DDet:step=1&aNew=1&DDet:_ser_rfi=${series}`);
  await page.fill('#ent_id', 'C1');
  await Promise.all([page.waitForNavigation(), page.evaluate(() => document.form1.submit())]);
  check(await page.locator('#aOrders').count() === 1, 'the invoice of C1 offers its open orders');

  const [popup] = await Promise.all([page.waitForEvent('popup'), page.click('#aOrders')]);
  popup.problems = [];
  popup.on('pageerror', (e) => popup.problems.push(`script error: ${e.message}`));
  await popup.waitForLoadState();
  const rows = await popup.locator('input.multisel').count();
  if (rows !== 2) console.log(popup.url(), await popup.content());
  check(rows === 2, `the pop-up lists the two order lines (${rows})`);
  await popup.check('#item_0_sel');
  // A click on a cell of the row (its document) ticks the row's box.
  await popup.locator(`a[onclick^="oc_selorders('item_1_sel'"]`).first().click();
  check(await popup.isChecked('#item_1_sel'), "a click on a row's cell ticks its box");
  const closed = popup.waitForEvent('close');
  await Promise.all([
    page.waitForNavigation(),
    popup.click('#aSelect', { noWaitAfter: true }).catch((e) => { if (!popup.isClosed()) throw e; }),
  ]);
  await closed;
  check(popup.problems.length === 0, `no script errors in the pop-up (${popup.problems.join('; ')})`);
  const text = await page.locator('body').innerText();
  check(text.includes('Anilha 1') && text.includes('Anilha 2'), 'the invoice shows both lines');
  noProblemsButMissingIcons(page, 'the record screen');

  await page.goto(`${program}?sid=${sid}&linked=${order}`);
  check(await page.locator('#linked').textContent() === '2', 'both lines keep the link to their order line');
});
finish();
