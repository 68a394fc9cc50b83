// The life of a small company in the browser, over the installed programs only (no test program lays
// out a row): sign in; a 6% sales tax; a customer with a Portuguese tax number and a supplier; articles
// at 23% and 6% (one with an all-digit code, the form's own proposal) and a service; an invoice of
// three lines, the customer chosen with the picker, saved final and its PDF read; a credit note and a
// receipt; a quotation turned into an order and the order into an invoice; a purchase invoice that
// keeps the supplier's number; the article's stock; a cash day at the point of sale with a sale paid
// by each default payment type its cash drawer takes; a backup; the month's audit file, valid against
// the published schema, in which every signature verifies with the installation's signing key. Every
// page is checked for page problems and for resource keys shown as text.
//
// tradingRoad(base, mode) runs it against the installation served at `base`; mode is
//   installed: the company an installation of `scripts/run` leaves (run.sh --installed: user "User",
//              KELM_DEFAULT_PW);
//   created:   a company created from nothing in the browser by kelm-admin's creation road and
//              configuration wizard (run.sh --installed --no-database, KELM_CREATEOK set).
// KELM_PATH: the installation, whose settings file names the company database and the signing key.
import { execFileSync } from 'node:child_process';
import { createPublicKey, verify } from 'node:crypto';
import { mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { withBrowser, watchedPage, check, finish, clickClosing } from './browser.mjs';
import { createCompany, firstConfiguration } from './first_setup.mjs';
import { sql } from './world.mjs';

const settingsFile = `${process.env.KELM_PATH}/www/cgi-bin/.htquorin`;
const setting = (name) => readFileSync(settingsFile, 'utf8').match(new RegExp(`^${name} (.*)$`, 'm'))?.[1]?.trim();
const schemas = join(dirname(fileURLToPath(import.meta.url)), '../../../../../shared/saft-xsd');

// A resource key written as text: "_s" and a word ("_sAny", "_scents"), a key of another kind
// ("_aSave", "_lFrom", "_eInvalid_date", "_dInvoice"), or a class word of the forms' hidden fields
// ("dontcare...").
const resourceKey = /(^|[^A-Za-z0-9_])(_s[A-Za-z][A-Za-z0-9_]*|_[aled][A-Z][A-Za-z0-9_]*)|dontcare/;
function rawKey(text) {
  const found = text.match(resourceKey);
  return found ? found[0].trim() : '';
}

// A step of the road: its failure (a wait that timed out, a missing element) is reported with the
// step's name and the page the browser was on, and the road goes on with the next step.
let stepName = '';
async function step(name, page, run) {
  stepName = name;
  console.log(`---- ${name}`);
  try {
    await run();
  } catch (e) {
    check(false, `${name}: ${e.message.split('\n')[0]} (at ${page.url()})`);
    const body = await page.locator('body').innerText().catch(() => '');
    const said = body.split('\n').filter((l) => /error|invalid|please|unexpected|failure/i.test(l)).slice(0, 5);
    if (said.length) console.log(`     the page says: ${said.join(' / ')}`);
  }
}

// English words of the screens and prints, which a Portuguese company and user must not see (the road's
// own parties, items and notes are Portuguese).
const english = /\b(Date|Pay Before|Taxable Amount|Processed by|Certified Program|Customers?|Suppliers?|Articles?|Invoices?|Receipts?|Credit Memo|Quantity|Description|Unit Price|Discount|Amount|Search|Save|Cancel|Delete)\b/;
// The first English word of the text, with the line it stands on; '' when there is none.
const englishWord = (text) => {
  const line = text.split('\n').find((l) => english.test(l));
  return line ? `${line.match(english)[0]}" in "${line.trim().slice(0, 80)}` : '';
};

// The page's problems (script and console errors, failed requests, answers of 400 and more) and the
// resource keys on its text and in its inputs' visible values; both are then forgotten.
async function scanned(page, what) {
  const text = await page.locator('body').innerText().catch(() => '');
  const values = await page.locator('input[type=text]:visible, input[type=submit]:visible, button:visible')
    .evaluateAll((es) => es.map((e) => e.value || e.textContent).join('\n')).catch(() => '');
  const key = rawKey(`${text}\n${values}`);
  check(key === '', `${what}: no resource key shown${key ? ` (${key})` : ''}`);
  const word = englishWord(`${text}\n${values}`);
  check(word === '', `${what}: shown in Portuguese${word ? ` (not "${word}")` : ''}`);
  const failure = text.split('\n').find((line) => /Unexpected database response|ID generator failure/.test(line));
  check(!failure, `${what}: no failure reported${failure ? ` (${failure.trim()})` : ''}`);
  // The icons a screen names that are not among the images yet are not the screen's fault.
  const problems = page.problems.filter((p) => !/^HTTP 404: .*\/images\/(\d+\/)?[a-z_]+\.png$/.test(p));
  check(problems.length === 0, `${what}: no page problems${problems.length ? ` (${problems.join('; ')})` : ''}`);
  page.problems.length = 0;
}

// The text of a PDF, as pdftotext lays it out.
function pdfText(bytes) {
  const work = mkdtempSync(join(tmpdir(), 'kelm-road-'));
  try {
    writeFileSync(join(work, 'doc.pdf'), bytes);
    return execFileSync('pdftotext', ['-layout', join(work, 'doc.pdf'), '-'], { encoding: 'utf8' });
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// The signed documents of an audit file (invoices, working documents, payments), each verified with
// `key` over the signed message of its kind: date, system entry time, number, gross total and the
// previous signature of its series. Answers the numbers verified and the numbers that did not.
function verifiedSignatures(xml, key) {
  const field = (block, name) => block.match(new RegExp(`<${name}>([^<]*)</${name}>`))?.[1] ?? '';
  const kinds = [['Invoice', 'InvoiceNo', 'InvoiceDate'], ['WorkDocument', 'DocumentNumber', 'WorkDate'],
    ['Payment', 'PaymentRefNo', 'TransactionDate']];
  const verified = [];
  const failed = [];
  for (const [element, numberName, dateName] of kinds) {
    const previous = new Map();   // by type and series
    for (const [block] of xml.matchAll(new RegExp(`<${element}>[\\s\\S]*?</${element}>`, 'g'))) {
      const hash = field(block, 'Hash');
      if (!hash || hash === '0') continue;
      const number = field(block, numberName);
      const series = number.slice(0, number.indexOf('/'));
      const message = `${field(block, dateName)};${field(block, 'SystemEntryDate')};${number};${field(block, 'GrossTotal')};${previous.get(series) ?? ''}`;
      if (verify('RSA-SHA1', Buffer.from(message, 'latin1'), key, Buffer.from(hash, 'base64'))) verified.push(number);
      else failed.push(number);
      previous.set(series, hash);
    }
  }
  return { verified, failed };
}

const navigating = (page, act) => Promise.all([page.waitForNavigation(), act()]);

// The road's parties and items; the codes the forms propose are noted as they are taken.
const customer = { name: 'Cliente Exemplo Lda', taxid: '508332095' };
const supplier = { name: 'Fornecedor Geral SA', taxid: '503504564', invoice: 'FT 2026/481' };
const articles = [
  { descr: 'Cadeira de pinho', tax: '23', fields: { kup_up_1: '100' } },
  { code: 'LIVRO-1', descr: 'Livro técnico', tax: '6', fields: { kup_up_1: '20' } },
];
const service = { descr: 'Montagem ao domicílio', tax: '23', fields: { srv_up: '40' } };

export async function tradingRoad(base, mode) {
  const app = `${base}/cgi-bin/kelm-app.cgi`;
  const work = mkdtempSync(join(tmpdir(), 'kelm-road-files-'));
  await withBrowser(async (context) => {
    const page = await watchedPage(context);
    page.setDefaultTimeout(15000);
    // Every question a page asks is answered yes; the road reads what was asked.
    const dialogs = [];
    page.on('dialog', async (dialog) => {
      dialogs.push(dialog.message());
      await dialog.accept().catch(() => {});
    });
    const keyFile = setting('KELM_SIGN_KEY_FILE');
    let user;
    let sid;
    const open = async (query) => {
      await page.goto(`${app}?sid=${sid}&${query}`);
      await scanned(page, query);
    };

    // ---- the company and the sign-in
    if (mode === 'created') {
      user = { code: 'boss', name: 'Ana Patrão', email: 'ana@example.pt', password: `Pw-${process.pid}-road` };
      await step('the company created', page, async () => {
        await createCompany(page, base, user);
        await firstConfiguration(page, user, '23');
      });
    } else {
      user = { code: 'User', password: process.env.KELM_DEFAULT_PW };
    }
    await step('sign in', page, async () => {
      await page.goto(app);
      if (await page.locator('#lUser').count()) {
        await page.fill('#lUser', user.code);
        await page.fill('#lPassword', user.password);
        // The user works in Portuguese, as the company prints.
        await page.selectOption('select[name=lang]', 'PT');
        await navigating(page, () => page.locator('#aLogin').click());
      }
      sid = await page.inputValue('input[name=sid]');
      check(Number(sid) > 0, `signed in at kelm-app (session ${sid})`);
      await scanned(page, 'the dashboard');
    });

    check(!!keyFile, `the installation names its signing key (${keyFile})`);
    const send = (act) => navigating(page, act);
    const admin = async (sapp) => {
      await page.goto(`${base}/cgi-bin/kelm-admin.cgi?app=0&call=kelm&caller=kelm-app.cgi&sid=${sid}`);
      await send(() => page.locator(`div.mainmenu a[href*="sapp=${sapp}&"], div.mainmenu a[href$="sapp=${sapp}"]`).first().click());
      await scanned(page, `administration, ${sapp}`);
    };

    // ---- master data
    await step('a sales tax of 6%', page, async () => {
      await admin('doc_taxes');
      await send(() => page.locator('a#aNew').first().click());
      // The new row is the form's; the page may list the existing rows below it.
      await page.locator('#tax_id').first().fill('6');
      await page.locator('#tax').first().fill('6');
      await page.locator('#tax_code').first().selectOption('RED');
      await send(() => page.locator('#aSave').first().click());
      await scanned(page, 'the saved sales tax');
      check(sql("SELECT CONCAT(tax_code, '|', tax_dft) FROM doc_taxes WHERE tax=6") === 'RED|0', 'the 6% rate is stored, not as the default');
      check(sql("SELECT CONCAT(tax_code, '|', tax_dft) FROM doc_taxes WHERE tax=23") === 'NORM|1', 'the 23% rate stays the default');
    });

    // The party forms of kelm-app's Customers and Suppliers: New, the typed fields, Save.
    const newParty = async (area, party) => {
      await open(`app=${area}&home=1`);
      await send(() => page.locator('#aNew').click());
      await scanned(page, `new party (${area})`);
      for (const [field, value] of Object.entries(party)) await page.fill(`#${field}`, value);
      await send(() => page.locator('#aSave').first().click());
      await scanned(page, `the saved party (${area})`);
    };
    await step('a customer with a Portuguese tax number', page, async () => {
      await newParty('C', { ent_name: customer.name, adr_1: 'Rua das Flores 10', adr_3: '4000-123 Porto',
        ent_taxid: customer.taxid, ent_email: 'compras@example.pt' });
      const row = sql(`SELECT CONCAT(rfi, '|', ent_id, '|', ent_taxid) FROM ent_c_ent WHERE ent_name='${customer.name}'`);
      const [rfi, id, taxid] = row.split('|');
      customer.rfi = rfi;
      check(/^ *[0-9]+$/.test(id) && taxid === customer.taxid, `the customer is stored with the form's code and the tax number (${row})`);
      // The address typed on the form is the business address (B1), kept in the same table as the
      // shipping addresses; the blank shipping address forms, which come with the country chosen, store nothing.
      const addresses = sql(`SELECT IFNULL(GROUP_CONCAT(CONCAT(TRIM(adr_type), ':', adr_1, ':', adr_4) ORDER BY rfi), '') FROM ent_c_adr WHERE adr_ent=${rfi}`);
      check(addresses === 'B1:Rua das Flores 10:PT', `its business address is stored and no blank shipping address (${addresses})`);
    });
    await step('a supplier', page, async () => {
      await newParty('V', { ent_name: supplier.name, adr_1: 'Avenida da Liberdade 5', adr_3: '1250-096 Lisboa',
        ent_taxid: supplier.taxid });
      const row = sql(`SELECT CONCAT(rfi, '|', ent_taxid) FROM ent_s_ent WHERE ent_name='${supplier.name}'`);
      check(row.endsWith(`|${supplier.taxid}`), `the supplier is stored (${row})`);
    });

    // An item of a form of kelm-app (articles, services): New, the code the form proposes (all digits,
    // stored right-aligned) unless one is given, the typed fields, the rate, Save.
    const newItem = async (query, prefix, item) => {
      await open(query);
      await send(() => page.locator('#aNew').first().click());
      await scanned(page, `new item (${item.descr})`);
      if (item.code) await page.fill(`#${prefix}_id`, item.code);
      else item.code = (await page.inputValue(`#${prefix}_id`)).trim();
      await page.fill(`#${prefix}_descr`, item.descr);
      await page.locator(`#${prefix}_tax`).selectOption({ label: item.tax });
      for (const [field, value] of Object.entries(item.fields)) await page.fill(`#${field}`, value);
      await send(() => page.locator('#aSave').first().click());
      await scanned(page, `the saved item (${item.descr})`);
    };
    await step('an article at 23% with an all-digit code', page, async () => {
      await newItem('app=A&home=1&fam=0', 'kit', articles[0]);
      check(/^[0-9]+$/.test(articles[0].code), `the form proposes an all-digit code (${articles[0].code})`);
      const row = sql(`SELECT CONCAT('[', i.kit_id, ']|', ROUND(i.kit_tax), '|', IFNULL(f.kit_descr, '-')) FROM stk_item i LEFT JOIN stk_item f ON f.rfi=i.kit_f_rfi WHERE i.kit_descr='${articles[0].descr}'`);
      // The first family is made in the user's language.
      check(row === `[${articles[0].code.padStart(15)}]|23|Geral`, `stored right-aligned at 23% in the family Geral (${row})`);
    });
    await step('an article at 6%', page, async () => {
      await newItem('app=A&home=1&fam=0', 'kit', articles[1]);
      const row = sql(`SELECT CONCAT(TRIM(kit_id), '|', ROUND(kit_tax)) FROM stk_item WHERE kit_descr='${articles[1].descr}'`);
      check(row === `${articles[1].code}|6`, `stored at 6% (${row})`);
    });
    await step('a service', page, async () => {
      await newItem('app=srv_item&home=1', 'srv', service);
      const row = sql(`SELECT CONCAT(TRIM(srv_id), '|', ROUND(srv_tax), '|', ROUND(srv_up)) FROM srv_item WHERE srv_descr='${service.descr}'`);
      check(row === `${service.code}|23|40`, `the service is stored (${row})`);
    });

    // ---- sales
    // A new document of the first series of the type `typcod` (its button on the home page of
    // kelm-app's area; the buttons' values are the series' records).
    const newDocument = async (area, typcod) => {
      await open(`app=${area}&home=1`);
      const series = sql(`SELECT MIN(rfi) FROM doc_series WHERE ser_typcod='${typcod}'`);
      await page.locator(`#lDocument${series}`).check();
      await send(() => page.locator('#aNew').click());
      check(await page.locator('input[name=bFmDoc]').count() === 1, `New opens the edit page of a ${typcod} document`);
      await scanned(page, `a new ${typcod} document`);
    };
    // The party of the document being edited, chosen in the picker pop-up by its name.
    const pickParty = async (name) => {
      const fresh = page.locator('#ent_new');
      if (await fresh.count() && await fresh.isChecked()) await fresh.uncheck();
      const [popup] = await Promise.all([page.waitForEvent('popup'), page.locator('#aSearch').click()]);
      await popup.waitForLoadState();
      await Promise.all([page.waitForNavigation(), clickClosing(popup, popup.locator('td.name a.Subtil', { hasText: name }).first())]);
      check(await page.inputValue('#ent_name') === name, `the picked party is the document's (${await page.inputValue('#ent_name')})`);
      await scanned(page, `the document with ${name}`);
    };
    // A line of the document being edited: the code typed, the line filled from the item, the quantity.
    const addLine = async (item, quantity) => {
      await page.fill('#kit_bc1', item.code);
      await send(() => page.locator('#aSave_Row').click());
      check(await page.inputValue('#dit_descr') === item.descr, `the code ${item.code} fills the line (${await page.inputValue('#dit_descr')})`);
      await page.fill('#dit_qty', quantity);
      await send(() => page.locator('#aSave_Row').click());
      check((await page.locator('#docdetails-edit').innerText()).includes(item.descr), `${item.descr} is a line of the document`);
      await scanned(page, `the line of ${item.descr}`);
    };
    // Verify, then Save final (the user's password when asked for), confirmed when asked; answers the
    // stored header's record and number (side: the tables' letter, c for sales, s for purchases).
    const saveFinal = async (typcod, side = 'c') => {
      const bar = page.locator('#tb_up');
      await send(() => bar.locator('#aVerify').click());
      await scanned(page, 'the verified document');
      // The installation may ask for the user's password with a final save.
      if (await bar.locator('#doc_pw').count()) await bar.locator('#doc_pw').fill(user.password);
      dialogs.length = 0;
      await send(() => bar.locator('#aSave').click());
      // A document of a signed kind (G and R, and on the sales side every letter from B to Y but F, H,
      // L, P, U, V and X: not a receipt) is confirmed first, since its final save cannot be undone;
      // any other document is saved without a question.
      const letter = typcod[0];
      if ('GR'.includes(letter) || (side === 'c' && /^[B-Y]$/.test(letter) && !'FHLPUVX'.includes(letter)))
        check(dialogs.length === 1, `Save asks to confirm the final save (${dialogs.join(' / ')})`);
      else
        check(dialogs.length === 0, `Save of the ${typcod} document asks nothing (${dialogs.join(' / ')})`);
      check(await page.locator('input[name=bFmDoc]').count() === 0, 'the saved document is shown');
      await scanned(page, 'the saved document');
      const row = sql(`SELECT CONCAT(rfi, '|', dhd_ser, ' ', TRIM(dhd_sqno)) FROM doc_${side}_dhd WHERE dhd_typcod='${typcod}' AND dhd_s_tmp='0' ORDER BY rfi DESC LIMIT 1`);
      const [rfi, number] = row.split('|');
      check(Number(rfi) > 0 && (await page.locator('body').innerText()).includes(number), `the document is stored final and shown with its number (${row})`);
      return { rfi, number };
    };

    let invoice;
    await step('an invoice of three lines, finalized', page, async () => {
      await newDocument('B', 'Ic');
      await pickParty(customer.name);
      check(await page.inputValue('#ent_taxid') === customer.taxid, 'with the customer\'s tax number');
      await addLine(articles[0], '2');
      await addLine(articles[1], '3');
      await addLine(service, '1');
      invoice = await saveFinal('Ic');
    });

    // The text of the PDF of the document shown, checked to be printed in Portuguese.
    const printed = async (what) => {
      const bar = page.locator('#tb_up');
      const [pdf] = await Promise.all([context.waitForEvent('page'), bar.locator('#aPDF').click()]);
      const answer = await page.request.get(pdf.url());
      await pdf.close();
      check(answer.ok() && answer.headers()['content-type'] === 'application/pdf', `PDF answers a PDF (${answer.headers()['content-type']})`);
      const text = pdfText(await answer.body());
      check(/\bData\b/.test(text) && /\bTotal\b/.test(text), `the ${what} is printed with "Data" and "Total"`);
      const word = englishWord(text);
      check(word === '', `the ${what} is printed in Portuguese${word ? ` (not "${word}")` : ''}`);
      return text;
    };
    await step('the invoice\'s PDF', page, async () => {
      const text = await printed('invoice');
      check(/Processado por programa certificado n\.º/.test(text), 'the invoice says it was processed by a certified program');
      // The words may be laid out over two lines beside other text.
      const spelled = text.match(/\(([^)]*euros?[^)]*)\)/)?.[1] ?? '';
      check(/trezentos\s+e\s+cinquenta\s+e\s+oito\s+euros\s+e\s+oitenta\s[\s\S]*cêntimos/.test(text), `the invoice spells its total in Portuguese words (${spelled.replace(/\s+/g, ' ')})`);
      const [series, number] = invoice.number.split(' ');
      const fingerprint = sql(`SELECT dhd_fprint FROM doc_c_dhd WHERE rfi=${invoice.rfi}`);
      check(new RegExp(`${series} *[ /] *${number}\\b`).test(text), `the PDF names the invoice ${invoice.number}`);
      check(fingerprint.length === 4 && text.includes(fingerprint), `the PDF holds the signature's 4 characters (${fingerprint})`);
      for (const amount of ['300,00', '58,80', '358,80'])
        check(text.includes(amount) || text.includes(amount.replace(',', '.')), `the PDF holds the total ${amount}`);
      // The VAT summary: each rate with its base and its tax.
      for (const [rate, baseAmount, tax] of [['23', '240,00', '55,20'], ['6', '60,00', '3,60']]) {
        const line = text.split('\n').find((l) => new RegExp(`(^|\\s)${rate}([,.]0+)? ?%?\\s`).test(l) && l.includes(baseAmount.slice(0, -3)) && l.includes(tax.slice(0, -3)));
        check(!!line, `the PDF's VAT summary has ${rate}%: ${baseAmount} and ${tax}${line ? ` (${line.trim()})` : ''}`);
      }
      const key = rawKey(text);
      check(key === '', `the PDF shows no resource key${key ? ` (${key})` : ''}`);
    });

    // The document picker of the document being edited: the documents of its party whose text holds
    // one of `numbers` ticked, Select, the edited page sent again with them.
    const pickDocuments = async (...numbers) => {
      const [popup] = await Promise.all([page.waitForEvent('popup'), page.locator('#aDocument').click()]);
      await popup.waitForLoadState();
      for (const number of numbers) await popup.locator('a.Subtil', { hasText: number }).first().click();
      await Promise.all([page.waitForNavigation(), clickClosing(popup, '#aSelect')]);
      const text = await page.locator('body').innerText();
      for (const number of numbers) check(text.includes(number), `the picked ${number} is on the document`);
      await scanned(page, `the document referring to ${numbers.join(', ')}`);
    };
    let credit;
    await step('a credit note on the invoice', page, async () => {
      await newDocument('B', 'Cc');
      await pickParty(customer.name);
      await pickDocuments(invoice.number);
      await page.fill('#dci_reason', 'Desconto acordado');
      await page.fill('#dit_descr', 'Desconto comercial');
      await page.fill('#dit_up', '10');
      await page.selectOption('#dit_tax', '23');
      await send(() => page.locator('#aSave_Row').click());
      credit = await saveFinal('Cc');
      check(sql(`SELECT ROUND(dhd_tot, 2) FROM doc_c_dhd WHERE rfi=${credit.rfi}`) === '12.30', 'the credit note credits 12.30');
      await printed('credit note');
    });
    await step('a receipt of the invoice', page, async () => {
      await newDocument('B', 'Pc');
      await pickParty(customer.name);
      // What is still owed: the invoice less its credit note, each an open document of the customer.
      await pickDocuments(invoice.number, credit.number);
      // The first payment type, money.
      const payment = page.locator('#dhd_pay_type').first();
      await payment.selectOption(await payment.locator('option').evaluateAll((os) => os.find((o) => o.value.trim() === '1').value));
      const receipt = await saveFinal('Pc');
      const paid = sql(`SELECT ROUND(dhd_tot, 2) FROM doc_c_dhd WHERE rfi=${receipt.rfi}`);
      check(paid === '346.50', `the receipt takes what is still owed (${paid})`);
      const settled = sql(`SELECT GROUP_CONCAT(LEFT(dhd_s_stt, 1) ORDER BY rfi) FROM doc_c_dhd WHERE rfi IN (${invoice.rfi}, ${credit.rfi})`);
      check(settled === '1,1', `the invoice and its credit note are settled (${settled})`);
      const receiptText = await printed('receipt');
      check(/trezentos\s+e\s+quarenta\s+e\s+seis\s+euros\s+e\s+cinquenta\s[\s\S]*cêntimos/.test(receiptText), 'the receipt spells its total in Portuguese words');
    });
    await step('a quotation turned into an order and the order into an invoice', page, async () => {
      await newDocument('S', 'Qc');
      await pickParty(customer.name);
      await addLine(articles[1], '5');
      const quote = await saveFinal('Qc');
      await send(() => page.locator('#tb_up #aOrder').click());
      await scanned(page, 'the order of the quotation');
      check((await page.locator('#docdetails-edit').innerText()).includes(articles[1].descr), 'the order holds the quotation\'s line');
      const order = await saveFinal('Oc');
      await send(() => page.locator('#tb_up #aInvoice').click());
      await scanned(page, 'the invoice of the order');
      const ordered = await saveFinal('Ic');
      check(sql(`SELECT CONCAT(COUNT(*), '|', ROUND(SUM(dit_qty)), '|', ROUND(MAX(h.dhd_tot), 2)) FROM doc_c_dhd h JOIN doc_c_dit ON dit_dhd=h.rfi WHERE h.rfi=${ordered.rfi}`) === '1|5|106.00',
        `the invoice of the order holds its line (${quote.number} -> ${order.number} -> ${ordered.number})`);
    });

    // ---- purchases and stock
    await step('a purchase invoice keeping the supplier\'s number', page, async () => {
      await newDocument('P', 'Is');
      await pickParty(supplier.name);
      await page.fill('#dhd_yref', supplier.invoice);
      await addLine(articles[0], '10');
      check(await page.inputValue('#dhd_yref') === supplier.invoice, `the supplier's number stays on the form (${await page.inputValue('#dhd_yref')})`);
      const bought = await saveFinal('Is', 's');
      check(sql(`SELECT dhd_yref FROM doc_s_dhd WHERE rfi=${bought.rfi}`) === supplier.invoice, 'the supplier\'s number is stored');
      check((await page.locator('body').innerText()).includes(supplier.invoice), 'and shown');
    });
    await step('the article\'s stock', page, async () => {
      await open('app=A&home=1&fam=0');
      await page.fill('#lSearch_for', articles[0].descr);
      await send(() => page.locator('#aSearch').click());
      await scanned(page, 'the articles found');
      await send(() => page.locator('a', { hasText: articles[0].descr }).first().click());
      await scanned(page, 'the article\'s record');
      // 10 bought, 2 sold.
      const shown = (await page.locator('body').innerText()).match(/Qtd\. disponível:\s*([0-9.,]+)/)?.[1];
      check(shown === '8', `the record shows the stock left (${shown})`);
    });

    // ---- the point of sale: a cash day with a sale paid by each default payment type
    await step('the point of sale\'s cash day', page, async () => {
      const pos = `${base}/cgi-bin/kelm-pos.cgi`;
      const button = (name) => page.locator(`input[name=_${name}], input#_${name}, input#${name}`).first();
      await page.goto(`${pos}?sid=${sid}&boffice=1`);
      await scanned(page, 'the point of sale\'s home');
      await send(() => page.locator('#posmenu3 a#aEnter_Begin_Cash').click());
      await page.fill('#pj_begin', '50');
      await send(() => button('aSave').click());
      await scanned(page, 'the begin cash');
      // The point of sale offers the payment types that go into the cash drawer, one button each.
      const drawer = sql("SELECT GROUP_CONCAT(TRIM(pay_id) ORDER BY pay_id) FROM doc_pay_types WHERE pay_s_drawer='1'");
      // The simplified invoice's button: a sale to the final consumer, whose tax number is not asked for.
      const simplified = sql("SELECT MIN(rfi) FROM doc_series WHERE ser_typcod='Sc'");
      const said = () => page.locator('#pos_msg').textContent().catch(() => '');
      let offered = 1;
      for (let n = 1; n <= offered; ++n) {
        await send(() => page.locator(`#posseries a.sale_ctrl[onclick*="lDocument=${simplified}&"]`).click());
        await page.locator('#products_view a.product').first().waitFor();
        await page.fill('#kit_bc1', articles[1].code);
        await page.press('#kit_bc1', 'Enter');
        await page.locator('#irows tr[onclick]').first().waitFor();
        await button('aPayment').click();
        await page.locator('#pay_ctrl_1').waitFor();
        offered = await page.locator('[id^="pay_ctrl_"]').count();
        const type = `${n} (${(await page.locator(`#pay_ctrl_${n}`).first().evaluate((e) => e.value || e.textContent)).trim()})`;
        await page.locator(`#pay_ctrl_${n}`).click();
        // The cashier types the amount tendered, here the sale's total; Finish comes when it covers it.
        await page.locator('#dhd_tendered').waitFor().catch(async (e) => { throw new Error(`payment type ${type}: ${await said()}`); });
        await page.fill('#dhd_tendered', await page.inputValue('input#total'));
        await page.press('#dhd_tendered', 'Enter');
        await button('aFinish').waitFor().catch(async (e) => { throw new Error(`payment type ${type}, tendered: ${await said()}`); });
        const [ticket] = await Promise.all([context.waitForEvent('page'), button('aFinish').click()]);
        await ticket.close();
        await page.waitForURL(/reld=1/);
        await scanned(page, `the sale paid by payment type ${type}`);
        await page.goto(`${pos}?sid=${sid}&boffice=1`);
      }
      const paid = sql("SELECT GROUP_CONCAT(DISTINCT TRIM(dhd_pay_type) ORDER BY dhd_pay_type) FROM doc_c_dhd WHERE dhd_s_tmp='0' AND dhd_typcod='Sc'");
      check(paid === drawer, `a final sale of each payment type of the drawer (${paid}; offered ${offered})`);
      await send(() => page.locator('#posmenu3 a#sReconcile_Cash_Drawer').click());
      await scanned(page, 'the end of day');
      await page.fill('#pj_end', '75').catch(() => {});
      await send(() => button('aSave').click());
      check(await page.locator('#posmenu3 a#aEnter_Begin_Cash').count() === 1, 'the end of day closes the day');
      await scanned(page, 'the closed day');
    });

    // ---- backup and audit file
    await step('a backup', page, async () => {
      await admin('02');
      const [download] = await Promise.all([page.waitForEvent('download'), page.locator('input[name=aCreate_Backup]').click()]);
      const saved = join(work, 'backup.kbk');
      await download.saveAs(saved);
      check(/^kelm-.*\.kbk$/.test(download.suggestedFilename()) && statSync(saved).size > 0,
        `the backup downloads ${download.suggestedFilename()} (${statSync(saved).size} bytes)`);
      // The download leaves the page where it was; its own request is no page problem.
      page.problems = page.problems.filter((p) => !/^request failed: /.test(p));
      await scanned(page, 'the backup page after the download');
    });
    await step('the audit file of the month', page, async () => {
      await open('app=/15&home=1');
      const today = new Date();
      const month = today.toISOString().slice(0, 8);
      const last = new Date(Date.UTC(today.getUTCFullYear(), today.getUTCMonth() + 1, 0)).toISOString().slice(0, 10);
      await page.fill('#saft_dt1', `${month}01`);
      await page.fill('#saft_dt2', last);
      await page.check('#xmlv_saft0');
      const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#aDownload_SAFT').click()]);
      const file = join(work, 'saft.xml');
      await download.saveAs(file);
      page.problems = page.problems.filter((p) => !/^request failed: /.test(p));
      await scanned(page, 'the audit page after the download');
      const xml = readFileSync(file, 'latin1');
      check(xml.includes('urn:OECD:StandardAuditFile-Tax:PT_1.03_01'), 'the audit file is of version 1.03_01');
      let valid = '';
      try {
        execFileSync('xmllint', ['--noout', '--schema', join(schemas, 'SAFTPT1.03_01.xsd'), file], { stdio: 'pipe' });
      } catch (e) {
        valid = String(e.stderr).split('\n').slice(0, 5).join(' / ');
      }
      check(valid === '', `the audit file validates against the published schema${valid ? ` (${valid})` : ''}`);
      const { verified, failed } = verifiedSignatures(xml, createPublicKey(readFileSync(keyFile)));
      // Every signed document the file lists, by its number as the file writes it, each verified from
      // the file alone. Quotations, pro-formas, orders and cost estimates are signed as well, but a file
      // of this version has no working-documents section: the road's quotation and order are not in it.
      const signed = sql("SELECT CONCAT(dsg_typcod, ' ', dsg_ser, '/', TRIM(dsg_sqno)) FROM doc_c_dsg WHERE LEFT(dsg_typcod, 1) NOT IN ('E', 'J', 'O', 'Q') ORDER BY rfi")
        .split('\n').filter(Boolean);
      const unverified = signed.filter((number) => !verified.includes(number));
      check(signed.length >= 3 && failed.length === 0 && unverified.length === 0 && verified.length === signed.length,
        `every signature (${signed.length}) of the file verifies with the installation's key (${verified.length} verified${failed.length ? `; failed: ${failed.join(', ')}` : ''}${unverified.length ? `; not in the file: ${unverified.join(', ')}` : ''})`);
      for (const party of [customer.taxid, supplier.taxid])
        check(xml.includes(`<CustomerTaxID>${party}</CustomerTaxID>`) || xml.includes(`<SupplierTaxID>${party}</SupplierTaxID>`), `the file names the party ${party}`);
    });
  });
  rmSync(work, { recursive: true, force: true });
  finish();
}
