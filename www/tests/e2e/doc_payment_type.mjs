// Documents that carry a payment type in the browser, after a sign-in, on the document list's program:
// an invoice-receipt and the receipt of an invoice are saved with the payment type chosen on their
// edit page, which holds that field once; the pages show no resource key nor class word as text.
// usage: node doc_payment_type.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, signIn, answerDialog } from './lib/browser.mjs';
import { sql } from './lib/world.mjs';
import { execFileSync } from 'node:child_process';

const base = process.argv[2];
const program = `${base}/cgi-bin/doc_list.cgi`;

// Resource keys ("_sAny") and the screen's class words that a page shows as text.
const rawTexts = async (page) =>
  ((await page.locator('body').innerText()).match(/(?<![\w])(_[a-z][A-Za-z]\w*|dontcare|dhd_hidden)/g) || []).join(' ');

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  let sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);
  const send = (act) => Promise.all([page.waitForNavigation(), act()]);
  const bar = page.locator('#tb_up');
  // Save with the confirmation password, accepting the confirmation of a final save where one is asked;
  // answers the refusal the page showed instead of sending itself (null: none).
  const save = async () => {
    const accept = (dialog) => dialog.accept();
    page.on('dialog', accept);
    await bar.locator('#doc_pw').fill(process.env.KELM_DEFAULT_PW);
    await Promise.race([send(() => bar.locator('#aSave').click()), page.locator('#qvAlertBox').waitFor()]);
    page.off('dialog', accept);
    const box = page.locator('#qvAlertBox');
    return (await box.count()) ? box.locator('.qvBoxText').textContent() : null;
  };

  await open('setup=1&road=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables and the road world are laid out');

  // An invoice, then its receipt from the Payment link.
  await open('DDet:stt=201&DDet:step=1&lDocument=7');
  await page.fill('#ent_id', 'C1');
  await send(() => page.evaluate(() => document.getElementById('ent_id').form.submit()));
  await page.fill('#kit_bc1', 'A1');
  await send(() => page.locator('#aSave_Row').click());
  await page.fill('#dit_qty', '1');
  await page.fill('#dit_up', '10');
  await send(() => page.locator('#aSave_Row').click());
  await send(() => bar.locator('#aVerify').click());
  let refusal = await save();
  check(refusal === null, `Save saves the invoice (${refusal})`);
  check((await page.locator('body').innerText()).includes('FT 1'), 'the invoice is saved');
  await send(() => bar.locator('#aPayment').click());
  check(await page.locator('input[name=bFmDoc]').count() === 1, 'Payment opens the edit page of its receipt');
  check(await page.locator('[name=dhd_pay_type]').count() === 1, 'which holds one payment type');
  check(await rawTexts(page) === '', `and no raw text (${await rawTexts(page)})`);
  await page.selectOption('#dhd_pay_type', { label: 'Numerario' });
  refusal = await save();
  check(refusal === null, `Save takes the chosen payment type (${refusal})`);
  check((await page.locator('body').innerText()).includes('RC 1'), 'the receipt is saved with its number');
  check(sql("SELECT CONCAT('[', dhd_pay_type, ']') FROM doc_c_dhd WHERE dhd_ser='RC' AND dhd_s_tmp='0'") === '[       1]',
    'with the payment type\'s code as stored');
  check(await rawTexts(page) === '', `the saved receipt shows no raw text (${await rawTexts(page)})`);
  noProblemsButMissingIcons(page, 'the receipt');

  // An invoice-receipt, in a session of its own: customer, a line, the payment type, Save.
  sid = await signIn(page, program);
  await open('DDet:stt=201&DDet:step=1&lDocument=9');
  check(await rawTexts(page) === '', `the new document's page shows no raw text (${await rawTexts(page)})`);
  await page.fill('#ent_id', 'C1');
  await send(() => page.evaluate(() => document.getElementById('ent_id').form.submit()));
  await page.fill('#kit_bc1', 'A1');
  await send(() => page.locator('#aSave_Row').click());
  await page.fill('#dit_qty', '2');
  await page.fill('#dit_up', '10');
  await send(() => page.locator('#aSave_Row').click());
  await send(() => bar.locator('#aVerify').click());
  check(await page.locator('[name=dhd_pay_type]').count() === 1, 'the invoice-receipt\'s page holds one payment type');
  check(await rawTexts(page) === '', `nor any raw text (${await rawTexts(page)})`);
  await page.selectOption('#dhd_pay_type', { label: 'Cartao' });
  refusal = await save();
  check(refusal === null, `Save takes the chosen payment type (${refusal})`);
  check((await page.locator('body').innerText()).includes('FR 1'), 'the invoice-receipt is saved with its number');
  check(sql("SELECT CONCAT('[', dhd_pay_type, ']') FROM doc_c_dhd WHERE dhd_ser='FR' AND dhd_s_tmp='0'") === '[       2]',
    'with the payment type\'s code as stored');
  check(await rawTexts(page) === '', `the saved invoice-receipt shows no raw text (${await rawTexts(page)})`);
  noProblemsButMissingIcons(page, 'the invoice-receipt');

  // Its PDF, with the currency's hundredth named as the company's creation stores it (a resource key):
  // the total is labelled and the amount in words names the cents, no key shows.
  sql("UPDATE sys_currencies SET cur_cents='_sCents' WHERE cur_id='EUR'");
  const [pdf] = await Promise.all([context.waitForEvent('page'), bar.locator('#aPDF').click()]);
  const answer = await page.request.get(pdf.url());
  await pdf.close();
  const text = execFileSync('pdftotext', ['-layout', '-', '-'], { input: await answer.body(), encoding: 'utf8' });
  check(/Total Amount: 24\.60/.test(text), `the PDF labels the total (${text.match(/.*24\.60.*/g)})`);
  check(/sixty cents/i.test(text), `and spells the cents (${text.match(/\(.*\)/g)})`);
  const keys = (text.match(/(?<![\w])_[a-z][A-Za-z]\w*/g) || []).join(' ');
  check(keys === '', `and shows no resource key (${keys})`);
});
finish();
