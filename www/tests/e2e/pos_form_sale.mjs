// A sale on the document form at kelm-pos in the browser (no touch screen: sale_world.cgi --form,
// each typed code saved as a line at once), its user signed in at kelm-app and sent over by a
// back-office call: the series button of the home page opens the form; two codes typed, each
// posted by Enter; the payment type chosen and Save confirmed: the sale's print opens in a window
// of its own and the same answer is the empty form of the next sale; one code typed and Draft: the
// home page lists the draft.
// usage: node pos_form_sale.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password; KELM_PATH:
// the installation, whose cgi-bin holds sale_world.cgi)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, signIn } from './lib/browser.mjs';
import { runWorld } from './lib/world.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/kelm-pos.cgi`;
const main = `${base}/cgi-bin/kelm-app.cgi`;

const navigating = (page, act) => Promise.all([page.waitForNavigation(), act()]);
const lines = (page) => page.locator('#docdetails-edit tr[ditRFI]').count();
const control = (page, id) => page.locator(`input#${id}:visible`).first();

async function type(page, code, count) {
  await page.fill('#kit_bc1', code);
  await navigating(page, () => page.press('#kit_bc1', 'Enter'));
  check(await lines(page) === count, `the code ${code} makes line ${count} (${await lines(page)})`);
}

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, main);
  runWorld('sale_world', ['--form']);
  await page.goto(`${program}?sid=${sid}&boffice=1`);
  const series = page.locator('#posseries a.sale_ctrl');
  check(await series.count() === 1, 'the home page offers the series');

  await navigating(page, () => series.first().click());
  check(await page.locator('#aArticle').count() === 1, 'the series opens the document form with its pickers');
  await type(page, 'AG1', 1);
  await type(page, 'SU1', 2);
  const table = await page.locator('#docdetails-edit').innerText();
  check(table.includes('Agua') && table.includes('Sumo'), 'the lines show their articles');

  await page.selectOption('#dhd_pay_type', 'NU');
  let question = null;
  page.once('dialog', async (dialog) => { question = dialog.message(); await dialog.accept(); });
  const [print] = await Promise.all([context.waitForEvent('page'), page.waitForNavigation(),
    control(page, 'aSave').click()]);
  check(question !== null, 'Save asks to confirm the final document');
  check(/docPrintRFI=\d+/.test(print.url()), `the saved sale's print opens (${print.url()})`);
  await print.waitForLoadState();
  check((await print.content()).includes('Agua'), 'the print shows the sale');
  await print.close();
  check(await page.locator('#aArticle').count() === 1, 'the same answer is the form of the next sale');
  check(await lines(page) === 0, 'which starts empty');

  await type(page, 'AG1', 1);
  await navigating(page, () => control(page, 'aDraft').click());
  check(await page.locator('#posmenu3').count() === 1, 'Draft leads to the home page');
  check(await page.locator('div.drafts a').count() === 1, 'which lists the draft');
  noProblemsButMissingIcons(page, 'the sale on the document form');
});
finish();
