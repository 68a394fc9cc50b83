// A touch-screen sale at kelm-pos in the browser, its user signed in at kelm-app and sent over by a
// back-office call, over the sale's world (sale_world.cgi): the begin cash, the series button of the
// home page, two codes scanned (one twice: one line of quantity 2), a money payment with 50
// tendered, Finish, the ticket's PDF, the next sale empty.
// usage: node pos_sale.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password; KELM_PATH: the
// installation, whose cgi-bin holds sale_world.cgi)
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { withBrowser, watchedPage, check, finish, signIn } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/kelm-pos.cgi`;
const main = `${base}/cgi-bin/kelm-app.cgi`;
const cgiBin = `${process.env.KELM_PATH}/www/cgi-bin`;
const database = readFileSync(`${cgiBin}/.htquorin`, 'utf8').match(/^KELM_DB_NAME (\S+)/m)[1];

const navigating = (page, act) => Promise.all([page.waitForNavigation(), act()]);
const button = (name) => `input[name=_${name}], input#_${name}, input#${name}`;
const lineCount = (page) => page.locator('#irows tr[onclick]').count();

async function scan(page, code, lines, quantity) {
  await page.fill('#kit_bc1', code);
  await page.press('#kit_bc1', 'Enter');
  await page.waitForFunction(([n, q]) => {
    const rows = document.querySelectorAll('#irows tr[onclick]');
    return rows.length === n && (!q || rows[n - 1].querySelector('td.q2').textContent.trim().startsWith(q));
  }, [lines, quantity]).catch(async (e) => {
    const message = await page.locator('#pos_msg').textContent().catch(() => '');
    const items = await page.locator('#items_view').innerHTML().catch(() => '');
    throw new Error(`scan of ${code}: ${message} ${items.slice(0, 600)} (${e.message.split('\n')[0]})`);
  });
}

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, main);
  execFileSync(`${cgiBin}/sale_world.cgi`, ['--no-cash-day'],
    { env: { ...process.env, KELM_DB_NAME: database }, stdio: ['ignore', 'ignore', 'inherit'] });
  await page.goto(`${program}?sid=${sid}&boffice=1`);
  check(await page.locator('#posseries a.sale_ctrl').count() === 0, 'no series button before the begin cash');

  await navigating(page, () => page.locator('#posmenu3 a#aEnter_Begin_Cash').click());
  await page.fill('#pj_begin', '50');
  await navigating(page, () => page.locator(button('aSave')).first().click());
  const series = page.locator('#posseries a.sale_ctrl');
  check(await series.count() === 1, 'the begin cash offers the series button');

  await navigating(page, () => series.first().click());
  check(await page.locator('#pontovenda').count() === 1, 'the series button opens the sale page');
  await page.locator('#products_view a.product').first().waitFor();
  check((await page.locator('#family_title').textContent()) === 'Bebidas', 'the first family is chosen');

  await scan(page, 'AG1', 1, '1');
  await scan(page, 'SU1', 2);
  await scan(page, 'AG1', 2, '2');
  check(await lineCount(page) === 2, 'the same code twice makes one line of quantity 2');

  await page.locator(button('aPayment')).first().click();
  await page.locator('#pay_ctrl_1').waitFor();
  await page.locator('#pay_ctrl_1').click();
  await page.locator('#dhd_tendered').waitFor();
  await page.fill('#dhd_tendered', '50');
  await page.press('#dhd_tendered', 'Enter');
  const finishButton = page.locator(button('aFinish'));
  await finishButton.first().waitFor();

  const [ticket] = await Promise.all([context.waitForEvent('page'), finishButton.first().click()]);
  const ticketUrl = ticket.url();
  check(/doc_prt=\d+/.test(ticketUrl), `Finish opens the ticket (${ticketUrl})`);
  const pdf = await context.request.get(`${ticketUrl}&pdf=1`);
  check(pdf.status() === 200 && (pdf.headers()['content-type'] || '').startsWith('application/pdf'),
    `the ticket's PDF answers 200 application/pdf (${pdf.status()} ${pdf.headers()['content-type']})`);
  await ticket.close();
  await page.waitForURL(/reld=1/);
  await page.locator('#irows').waitFor();
  check(await lineCount(page) === 0, 'the next sale starts empty');
});
finish();
