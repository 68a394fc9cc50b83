// A touch-screen sale at kelm-pos in the browser, its user signed in at kelm-app and sent over by a
// back-office call, over the sale's world (sale_world.cgi): the begin cash, the series button of the
// home page, two codes scanned (one twice: one line of quantity 2), the customer found by name, a
// money payment with 50 tendered, Finish, the ticket's PDF, the next sale empty; texts with quotes
// and markup on the item buttons reach the page's functions unchanged and show as text; a sale left
// in another session is resumed with "recover".
// usage: node pos_sale.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password; KELM_PATH: the
// installation, whose cgi-bin holds sale_world.cgi)
import { withBrowser, watchedPage, check, finish, signIn } from './lib/browser.mjs';
import { runWorld, sql } from './lib/world.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/kelm-pos.cgi`;
const main = `${base}/cgi-bin/kelm-app.cgi`;

const quoted = (text) => `'${text.replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`;

// A family and its article whose texts would end a script string, an attribute or a script block
// if they were written as they stand.
const hostile = 'O\'Brien & "X" &#39;</script><b>';
const hostileUnit = 'U\'"&';

const navigating = (page, act) => Promise.all([page.waitForNavigation(), act()]);
const button = (name) => `input[name=_${name}], input#_${name}, input#${name}`;
const lineCount = (page) => page.locator('#irows tr[onclick]').count();
// A sale page that is drawn asks for its family buttons and then for the first family's articles;
// a touch before that answer would race with it.
const settled = (page) => page.locator('#products_view a.product').first().waitFor();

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

// Signs in at kelm-app (a session of its own) and opens the point of sale's home page.
async function posHome(page) {
  const sid = await signIn(page, main);
  await page.goto(`${program}?sid=${sid}&boffice=1`);
  return sid;
}

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, main);
  runWorld('sale_world', ['--no-cash-day']);
  sql(`INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_s_blk) VALUES ('F', 'QX', ${quoted(hostile)}, '0')`);
  sql('INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_f_rfi, kit_unit, kit_tax, kit_stock, kit_s_sn, ' +
      `kit_s_blk, kit_s_chk) SELECT 'R', 'QX1', ${quoted(hostile)}, rfi, ${quoted(hostileUnit)}, 23, 100, '0', '0', ` +
      "'1' FROM stk_item WHERE kit_id='QX' AND kit_type='F'");
  sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) SELECT i.rfi, w.rfi, 100 FROM stk_item i, stk_warehouse w " +
      "WHERE i.kit_id='QX1'");
  sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_up, kup_cur, kup_s_dft, kup_s_taxinc) SELECT rfi, 'PV1', 3, 'EUR', " +
      "'1', '0' FROM stk_item WHERE kit_id='QX1'");
  const hostileFamily = Number(sql("SELECT rfi FROM stk_item WHERE kit_id='QX' AND kit_type='F'"));
  const hostileArticle = Number(sql("SELECT rfi FROM stk_item WHERE kit_id='QX1'"));

  await page.goto(`${program}?sid=${sid}&boffice=1`);
  check(await page.locator('#posseries a.sale_ctrl').count() === 0, 'no series button before the begin cash');

  await navigating(page, () => page.locator('#posmenu3 a#aEnter_Begin_Cash').click());
  await page.fill('#pj_begin', '50');
  await navigating(page, () => page.locator(button('aSave')).first().click());
  const series = page.locator('#posseries a.sale_ctrl');
  check(await series.count() === 1, 'the begin cash offers the series button');

  await navigating(page, () => series.first().click());
  check(await page.locator('#pontovenda').count() === 1, 'the series button opens the sale page');
  await settled(page);
  check((await page.locator('#family_title').textContent()) === 'Bebidas', 'the first family is chosen');

  await scan(page, 'AG1', 1, '1');
  await scan(page, 'SU1', 2);
  await scan(page, 'AG1', 2, '2');
  check(await lineCount(page) === 2, 'the same code twice makes one line of quantity 2');

  // The customer, searched by a part of the name and picked from the list.
  await page.locator(button('aCustomer')).first().click();
  await page.locator('#ent_name').waitFor();
  await page.fill('#ent_name', 'Cliente');
  await page.locator(button('aContinue')).first().click();
  const found = page.locator('#products_view a.Subtil', { hasText: 'Cliente Um' });
  await found.first().waitFor();
  await navigating(page, () => found.first().click());
  await settled(page);
  check((await page.locator('#cust_id').textContent()).includes('(C1)'), 'the customer found by name is the sale\'s');
  check(await lineCount(page) === 2, 'the sale keeps its lines with its customer');

  await page.locator(button('aPayment')).first().click();
  await page.locator('#pay_ctrl_1').waitFor();
  await page.locator('#pay_ctrl_1').click();
  await page.locator('#dhd_tendered').waitFor().catch(async (e) => {
    const message = await page.locator('#pos_msg').textContent().catch(() => '');
    const controls = await page.locator('#operations').innerHTML().catch(() => '');
    throw new Error(`payment form: ${message} ${controls.slice(0, 1500)} (${e.message.split('\n')[0]})`);
  });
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
  await settled(page);
  check(await lineCount(page) === 0, 'the next sale starts empty');
  check(sql("SELECT COUNT(*) FROM doc_c_dhd WHERE dhd_s_tmp='0' AND dhd_ent_id='C1'") === '1',
    'the finished sale is one final document of the customer');

  // The item buttons of a family and an article whose texts hold quotes, an entity and markup.
  await page.locator(`#fam_${hostileFamily}`).waitFor();
  check((await page.locator(`#fam_${hostileFamily} td.idescr`).textContent()) === hostile,
    'the family button shows its description as text');
  await page.evaluate(() => {
    window.articleCalls = [];
    const chosen = window.select_article;
    window.select_article = function (el, article, price, unit, quantity) {
      window.articleCalls.push([article, price, unit, quantity]);
      return chosen.apply(this, arguments);
    };
  });
  await page.locator(`#fam_${hostileFamily}`).click();
  await page.waitForFunction((text) => document.getElementById('family_title').textContent === text, hostile);
  const article = page.locator('#products_view a.product', { hasText: 'Brien' });
  await article.first().waitFor();
  check((await article.first().locator('td.idescr').textContent()) === hostile,
    'the article button shows its description as text');
  check(await page.locator('#families_view b, #products_view b, #families_view script, #products_view script').count() === 0,
    'the descriptions add no element');
  await article.first().click();
  await page.waitForFunction(() => document.querySelectorAll('#irows tr[onclick]').length === 1);
  const calls = await page.evaluate(() => window.articleCalls);
  check(calls.length === 1 && calls[0][0] === hostileArticle && calls[0][2] === hostileUnit && calls[0][3] === '1',
    `select_article gets the article, its unit and quantity unchanged (${JSON.stringify(calls)})`);
  check((await page.locator('#irows td.d2').first().textContent()) === hostile.slice(0, 30),
    'the line shows the description as text');
  check(await page.locator('#items_view b').count() === 0, 'the line adds no element');

  // The sale is left with its line; another session begins a sale and resumes that one. "recover"
  // is an action of the sale page (only a session with a series reaches the sale; the home page
  // answers every other request), so it is sent from the new session's sale page.
  const row = sql("SELECT rfi FROM pos_dashboard");
  check(/^\d+$/.test(row), `the sale in progress is on the dashboard (${row})`);
  const other = await watchedPage(context);
  await posHome(other);
  await navigating(other, () => other.locator('#posseries a.sale_ctrl').first().click());
  await settled(other);
  check(await lineCount(other) === 0, 'a new session begins an empty sale');
  await navigating(other, () => other.evaluate((n) => posRecover(n), Number(row)));
  await settled(other);
  check(await lineCount(other) === 1 &&
        (await other.locator('#irows td.d2').first().textContent()) === hostile.slice(0, 30),
    'recover resumes the sale left with its line');
  check(page.problems.length === 0 && other.problems.length === 0,
    `no page problems (${[...page.problems, ...other.problems].join('; ')})`);
});
finish();
