// The line entry of the record screen's edit page in the browser, after a sign-in: a new invoice
// asks for its customer first; Enter after an article's code looks the code up and moves the focus
// to the quantity (the commercial mode's field after a pick); Enter on the entry row's last field
// saves the line; reloading the page that added it adds nothing; a line's delete link removes it.
// usage: node doc_edit.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, signIn } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/doc_record.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  await page.goto(`${program}?sid=${sid}&setup=1`);
  const series = Number(await page.locator('#series').textContent());
  check(series > 0, 'the tables and the series are laid out');

  const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
  const lines = async () => Number(await page.locator('input[name=NumDocLines]').inputValue());
  const enter = (selector) => Promise.all([page.waitForNavigation(), page.press(selector, 'Enter')]);

  await page.goto(`${program}?sid=${sid}&DDet:stt=201&DDet:step=1&aNew=1&DDet:_ser_rfi=${series}`);
  check(await focused() === 'ent_id', `a new invoice asks for its customer first (${await focused()})`);
  // The customer's code typed and the page posted with it (Enter there only moves on).
  await page.fill('#ent_id', 'C1');
  await Promise.all([page.waitForNavigation(), page.evaluate(() => document.forms.form1.submit())]);
  check(await focused() === 'kit_bc1', `with its customer the focus is on the code box (${await focused()})`);

  await page.fill('#kit_bc1', 'A1');
  await enter('#kit_bc1');
  check(await focused() === 'dit_qty', `the code found moves the focus to the quantity (${await focused()})`);
  check(await page.inputValue('#dit_descr') === 'Parafuso', 'the entry row holds the article');
  check(await lines() === 0, 'a pick alone adds no line');

  await page.fill('#dit_qty', '3');
  await page.fill('#dit_up', '10');
  const last = await page.evaluate(() => {
    const row = [...document.querySelectorAll('[onkeypress*="okp_row_"]')]
      .filter((e) => e.type !== 'hidden' && !e.disabled && !e.readOnly);
    const field = row[row.length - 1];
    if (!field.id) field.id = 'last-entry-field';
    return `#${field.id}`;
  });
  await enter(last);
  check(await lines() === 1, 'Enter on the entry row\'s last field saves the line');
  const table = page.locator('#docdetails-edit');
  check((await table.innerText()).includes('Parafuso'), 'the page shows the line');

  await Promise.all([page.waitForNavigation(), page.reload()]);
  check(await lines() === 1, 'reloading the page that added the line adds nothing');

  // The edit page afresh (the reloaded one holds the reposted entry row, whose pick a post would take
  // up first).
  await page.goto(`${program}?sid=${sid}`);
  check(await lines() === 1, 'the edit page of the working copy shows the line');
  await Promise.all([page.waitForNavigation(), table.locator('a.row-del').first().click()]);
  check(await lines() === 0, 'the line\'s delete link removes it');
  check(await focused() === 'kit_bc1', `and the focus is back on the code box (${await focused()})`);
  noProblemsButMissingIcons(page, 'the edit page');
});
finish();
