// Accented texts at the touch-screen sale, in the installation's character set (ISO-8859-1, or
// UTF-8 when KELM_UTF8 is 1): the family and article buttons and the sale's line that the sale
// page's asynchronous answers bring show the stored texts as written, the line is stored with the
// article's text unchanged, and a customer searched by a typed accented name is found.
// usage: node pos_accents.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password; KELM_PATH: the
// installation, whose cgi-bin holds sale_world.cgi; KELM_UTF8: the installation's mode)
import { withBrowser, watchedPage, check, finish, signIn } from './lib/browser.mjs';
import { runWorld, sql } from './lib/world.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/kelm-pos.cgi`;
const main = `${base}/cgi-bin/kelm-app.cgi`;
const utf8 = process.env.KELM_UTF8 === '1';

// A text as the installation stores it: its bytes in the installation's character set.
const bytes = (text) => Buffer.from(text, utf8 ? 'utf8' : 'latin1').toString('hex').toUpperCase();
const stored = (text) => `X'${bytes(text)}'`;

const family = 'Pães';
const article = 'Pão de Forma';
const customer = 'João Ninguém';

const navigating = (page, act) => Promise.all([page.waitForNavigation(), act()]);
const button = (name) => `input[name=_${name}], input#_${name}, input#${name}`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, main);
  runWorld('sale_world', []);
  sql(`INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_s_blk) VALUES ('F', 'PA', ${stored(family)}, '0')`);
  sql('INSERT INTO stk_item (kit_type, kit_id, kit_descr, kit_f_rfi, kit_unit, kit_tax, kit_stock, kit_s_sn, ' +
      `kit_s_blk, kit_s_chk) SELECT 'R', 'PA1', ${stored(article)}, rfi, 'UN', 23, 100, '0', '0', '1' FROM stk_item ` +
      "WHERE kit_id='PA' AND kit_type='F'");
  sql("INSERT INTO stk_wh_stt (kwi_kit, kwi_kwh, kwi_stock) SELECT i.rfi, w.rfi, 100 FROM stk_item i, stk_warehouse w " +
      "WHERE i.kit_id='PA1'");
  sql("INSERT INTO stk_prices (kup_kit, kup_id, kup_up, kup_cur, kup_s_dft, kup_s_taxinc) SELECT rfi, 'PV1', 2, 'EUR', " +
      "'1', '0' FROM stk_item WHERE kit_id='PA1'");
  sql(`INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid, ent_cur) VALUES ('C2', ${stored(customer)}, '', 'EUR')`);
  const familyRow = Number(sql("SELECT rfi FROM stk_item WHERE kit_id='PA' AND kit_type='F'"));

  await page.goto(`${program}?sid=${sid}&boffice=1`);
  await navigating(page, () => page.locator('#posseries a.sale_ctrl').first().click());
  check(await page.locator('#pontovenda').count() === 1, 'the series button opens the sale page');
  // The drawn page asks for its family buttons and then for the first family's articles; a touch
  // before that answer would race with it.
  await page.locator('#products_view a.product').first().waitFor();
  const familyButton = page.locator(`#fam_${familyRow}`);
  check((await familyButton.locator('td.idescr').textContent()) === family,
    `the family button shows "${family}" (${await familyButton.locator('td.idescr').textContent()})`);

  await familyButton.click();
  const articleButton = page.locator('#products_view a.product', { hasText: 'Forma' });
  await articleButton.first().waitFor();
  check((await page.locator('#family_title').textContent()) === family, 'the family title is the family\'s text');
  const shown = await articleButton.first().locator('td.idescr').textContent();
  check(shown === article, `the article button shows "${article}" (${shown})`);

  await articleButton.first().click();
  await page.waitForFunction(() => document.querySelectorAll('#irows tr[onclick]').length === 1);
  const line = await page.locator('#irows td.d2').first().textContent();
  check(line === article, `the sale's line shows "${article}" (${line})`);
  const lineBytes = sql("SELECT HEX(dit_descr) FROM doc_c_dit WHERE dit_kit_id='PA1'");
  check(lineBytes === bytes(article), `the line is stored with the article's text (${lineBytes})`);

  // The typed name travels in the page's character set: the stored customer is found by it.
  await page.locator(button('aCustomer')).first().click();
  await page.locator('#ent_name').waitFor();
  await page.fill('#ent_name', 'João');
  await page.locator(button('aContinue')).first().click();
  const found = page.locator('#products_view a.Subtil', { hasText: customer });
  const listed = await found.first().waitFor({ timeout: 10000 }).then(() => true, () => false);
  check(listed, `the customer searched by "João" is listed as "${customer}" ` +
    `(${listed ? '' : await page.locator('#products_view').innerText().catch(() => '')})`);
  check(page.problems.length === 0, `no page problems (${page.problems.join('; ')})`);
});
finish();
