// The main road of a document in the browser, after a sign-in, on the document list's program: the
// New link of the invoice series, the customer and an article typed, Verify, then Save from the
// toolbar with the confirmation password, the number shown; Print opens the document's print and PDF
// answers a PDF; then the invoice is voided with a reason.
// usage: node doc_road.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, signIn, answerDialog } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/doc_list.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);
  const send = (act) => Promise.all([page.waitForNavigation(), act()]);
  const text = () => page.locator('body').innerText();

  await open('setup=1&road=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables and the road world are laid out');

  await open('DDet:stt=201&DDet:step=1&lDocument=7');
  check(await page.locator('input[name=bFmDoc]').count() === 1, 'New opens the edit page of the series');
  // The customer's code typed, the page is sent as the customer picker sends it (sel_ent: the form of
  // the code's box), the picker pop-up itself (wEnt) having no page yet.
  await page.fill('#ent_id', 'C1');
  await send(() => page.evaluate(() => document.getElementById('ent_id').form.submit()));
  check(await page.inputValue('#ent_name') === 'Cliente Um', `the typed customer is the document's (${await page.inputValue('#ent_name')})`);

  await page.fill('#kit_bc1', 'A1');
  await send(() => page.locator('#aSave_Row').click());
  check(await page.inputValue('#dit_descr') === 'Parafuso', `the typed code picks the article (${await page.inputValue('#dit_descr')})`);
  await page.fill('#dit_qty', '2');
  await page.fill('#dit_up', '10');
  await send(() => page.locator('#aSave_Row').click());
  check((await page.locator('#docdetails-edit').innerText()).includes('Parafuso'), 'the saved row is a line of the document');
  noProblemsButMissingIcons(page, 'the edit page');

  // Save is offered once the copy validates: Verify checks it.
  const bar = page.locator('#tb_up');
  await send(() => bar.locator('#aVerify').click());
  await bar.locator('#doc_pw').fill(process.env.KELM_DEFAULT_PW);
  const asked = await answerDialog(page, () => bar.locator('#aSave').click(), true);
  check(asked !== null, `Save asks to confirm the final save (${asked})`);
  check(await page.locator('input[name=bFmDoc]').count() === 0, 'the saved invoice is shown');
  check((await text()).includes('FT 1'), 'with its number');
  noProblemsButMissingIcons(page, 'the saved invoice');

  const [print] = await Promise.all([context.waitForEvent('page'), bar.locator('#aPrint').click()]);
  await print.waitForLoadState('domcontentloaded');
  check((await print.locator('body').innerText()).includes('Parafuso'), 'Print opens the document\'s print');
  await print.close();
  const [pdf] = await Promise.all([context.waitForEvent('page'), bar.locator('#aPDF').click()]);
  const answer = await page.request.get(pdf.url());
  const bytes = await answer.body();
  check(answer.ok() && answer.headers()['content-type'] === 'application/pdf' && bytes.subarray(0, 5).toString() === '%PDF-',
    `PDF answers a PDF (${answer.headers()['content-type']})`);
  await pdf.close();

  const confirmVoid = await answerDialog(page, () => bar.locator('#aVoid').click(), true);
  check(confirmVoid !== null, `Void asks first (${confirmVoid})`);
  await page.fill('#dci_reason', 'Preço errado');
  await send(() => page.locator('#aVoid_Only').click());
  check(await bar.locator('#aVoid').count() === 0, 'the voided invoice offers no Void');
  noProblemsButMissingIcons(page, 'the voided invoice');
});
finish();
