// kelm-app in the browser: after the sign-in the side menu folds and unfolds (ToggleMenu), its links
// open the customers and then invoicing, where a final invoice is saved; the invoice then opens in
// a "docview" pop-up window, which works on a session of its own. A clerk without the view right of
// invoicing who asks for it gets no invoice list.
// usage: node app_windows.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password; KELM_PATH: the
// installation, whose cgi-bin holds app_world.cgi, the program that lays out the company's tables)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, signIn, answerDialog } from './lib/browser.mjs';
import { runWorld, sql } from './lib/world.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/kelm-app.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  runWorld('app_world', ['--no-invoice', '--clerk']);
  const send = (act) => Promise.all([page.waitForNavigation(), act()]);
  const text = () => page.locator('body').innerText();

  await page.goto(`${program}?sid=${sid}&app=C&home=1`);
  const menu = page.locator('#rightmnu');
  check(await menu.isVisible(), 'a module page shows the side menu');
  await menu.locator('#tg0').click();
  check(!(await menu.locator('a[href*="app=B"]').first().isVisible()), 'ToggleMenu folds the side menu');
  await menu.locator('#tg0').click();
  check(await menu.locator('a[href*="app=B"]').first().isVisible(), 'and unfolds it again');

  await send(() => menu.locator('a[href*="app=C&"]').first().click());
  check((await text()).includes('Customers Listing'), 'the side menu opens the customers');
  await send(() => menu.locator('a[href*="app=B&"]').first().click());
  check(page.url().includes('app=B'), 'and then invoicing');
  noProblemsButMissingIcons(page, 'the invoicing page');

  // A new invoice of the series FT, as the documents list's New link asks for it.
  await page.goto(`${program}?sid=${sid}&app=B&DDet:stt=201&DDet:step=1&lDocument=7`);
  check(await page.locator('input[name=bFmDoc]').count() === 1, 'New opens the edit page of the series');
  await page.fill('#ent_id', 'C1');
  await send(() => page.evaluate(() => document.getElementById('ent_id').form.submit()));
  await page.fill('#kit_bc1', 'A1');
  await send(() => page.locator('#aSave_Row').click());
  await page.fill('#dit_qty', '2');
  await page.fill('#dit_up', '10');
  await send(() => page.locator('#aSave_Row').click());
  const bar = page.locator('#tb_up');
  await send(() => bar.locator('#aVerify').click());
  await bar.locator('#doc_pw').fill(process.env.KELM_DEFAULT_PW);
  const asked = await answerDialog(page, () => bar.locator('#aSave').click(), true);
  check(asked !== null, `Save asks to confirm the final save (${asked})`);
  check((await text()).includes('FT 1'), 'the saved invoice is shown with its number');
  // Its record number, as the company database holds it.
  const invoice = sql("SELECT MAX(rfi) FROM doc_c_dhd WHERE dhd_typcod='Ic' AND dhd_s_tmp='0'");
  check(/^[1-9][0-9]*$/.test(invoice), `the saved invoice is a final document (${invoice})`);

  const [popup] = await Promise.all([
    context.waitForEvent('page'),
    page.evaluate((address) => window.open(address, 'docview'),
      `${program}?sid=${sid}&app=B&pop_up=docview&typcod=Ic&view_rfi=${invoice}`),
  ]);
  await popup.waitForLoadState('domcontentloaded');
  check((await popup.locator('body').innerText()).includes('FT 1'), 'the docview window shows the invoice');
  const own = await popup.inputValue('input[name=sid]');
  check(own !== sid && Number(own) > 0, `the window works on a session of its own (${sid} -> ${own})`);
  check(await popup.locator('#rightmnu').count() === 0, 'without the side menu');
  // The window's own next request (its session's number, no view_rfi) stays on the invoice.
  await popup.goto(`${program}?sid=${own}&app=B`);
  check(await popup.inputValue('input[name=sid]') === own, 'the window\'s next request keeps its session');
  check((await popup.locator('body').innerText()).includes('FT 1'), 'and its invoice');
  await popup.close();
  check(await page.inputValue('input[name=sid]') === sid, 'the opener keeps its own');
});

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  await page.goto(program);
  await page.fill('#lUser', 'clerk');
  await page.fill('#lPassword', 'clerk-Pw-1');
  await Promise.all([page.waitForNavigation(), page.locator('#aLogin').click()]);
  const sid = await page.inputValue('input[name=sid]');
  await page.goto(`${program}?sid=${sid}&app=B`);
  const html = await page.content();
  check(!html.includes('LR_DocBrowser') && !html.includes('FT 1'), 'a clerk without the invoicing right gets no invoice list');
});
finish();
