// The client functions of the document toolbar on the toolbar_host page of a cash sale, in a
// language whose texts hold quotes of both kinds, an ampersand and a "<": Save refuses a sale
// without payment type before anything is sent, then asks to confirm the final save, both texts
// whole; Enter in the password box saves through the same checks; Cancel (onQuit) leaves a page
// whose required field is empty.
// usage: node doc_toolbar.mjs BASEURL
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, answerDialog } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/toolbar_host.cgi`;

const missingType = 'Falta o "tipo" d\'pagamento & <i>';
const confirmSave = 'Gravar o "final"? d\'vez & <u>';

const alertText = async (page) => {
  const box = page.locator('#qvAlertBox');
  if (await box.count() === 0) return null;
  const text = await box.locator('.qvBoxText').textContent();
  await box.locator('button').click();
  return text;
};
const posted = async (page) => (await page.locator('#posted').count()) ? page.textContent('#posted') : null;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  await page.goto(`${program}?typcod=Sc&askpw=1&quotes=1`);
  check(await page.locator('#errbox').count() === 0, 'the page shows no error box');
  const bar = page.locator('#tbc1');
  check(await bar.locator('#doc_pw').count() === 1, 'the password box is in the page head\'s toolbar');
  check(await bar.locator('#doc_pw').inputValue() === '', 'and empty');

  await page.fill('#dci_reason', 'why');
  await bar.locator('#aSave').click();
  let text = await alertText(page);
  check(text === missingType, `Save without payment type tells so (${text})`);
  check(await posted(page) === null, 'and sends nothing');

  await page.selectOption('#dhd_pay_type', 'NU');
  text = await answerDialog(page, () => bar.locator('#aSave').click(), false);
  check(text === confirmSave, `Save asks to confirm the final save (${text})`);
  check(await posted(page) === null, 'a refused confirmation sends nothing');

  await bar.locator('#doc_pw').fill('pw1');
  text = await answerDialog(page, () => bar.locator('#doc_pw').press('Enter'), true);
  check(text === confirmSave, 'Enter in the password box asks the same');
  text = await posted(page);
  check(text === 'save=1 cancel=0 pay=NU pw=3', `and saves with the password (${text})`);
  check(await page.locator('#tbc1 #doc_pw').inputValue() === '', 'the next page\'s password box is empty');

  // The required reason left empty holds Save back; Cancel goes through.
  await page.selectOption('#dhd_pay_type', 'NU');
  await answerDialog(page, () => page.locator('#tbc1 #aSave').click(), false);
  check(await posted(page) === text, 'a refused confirmation stays on the page');
  page.once('dialog', (dialog) => dialog.accept());
  await page.locator('#tbc1 #aSave').click();
  check(await alertText(page) !== null, 'an empty required reason keeps Save on the page');
  await Promise.all([page.waitForNavigation(), page.locator('#sCancel').click()]);
  text = await posted(page);
  check(text !== null && text.startsWith('save=0 cancel=1'), `Cancel leaves without the reason (${text})`);
  noProblemsButMissingIcons(page, 'the toolbar page');
});
finish();
