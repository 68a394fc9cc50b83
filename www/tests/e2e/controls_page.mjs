// Toolbars, menus and form fields in the browser: the toolbar's parts move into their places, the
// form check stops a submit on a missing or bad field and focuses it, the date picker writes the
// company's date format, a submit-on-change list and the cancel button post the form.
// usage: node controls_page.mjs BASEURL
import { withBrowser, watchedPage, check, noProblems, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/controls_page.cgi`;

const pad = (n) => String(n).padStart(2, '0');
const activeId = (page) => page.evaluate(() => document.activeElement ? (document.activeElement.id || document.activeElement.tagName + '.' + document.activeElement.className) : '');
const posted = async (page) => (await page.locator('#posted').count()) ? await page.locator('#posted').textContent() : '';

async function submitBlocked(page, what, fieldId) {
  await page.locator('input[type=submit][name=aSave]').click();
  const box = page.locator('#qvAlertBox');
  await box.waitFor({ state: 'visible', timeout: 5000 });
  check(await page.locator('#posted').count() === 0, `${what}: the form is not sent`);
  const focused = await activeId(page);
  check(focused === fieldId, `${what}: the focus is on ${fieldId} (${focused})`);
  await box.locator('button').click();
}

async function pickDay(page, format, expected) {
  await page.goto(`${program}?case=form&fmt=${format}`);
  await page.locator('#btn_dt').click();
  const picker = page.locator('.qvcal');
  await picker.waitFor({ state: 'visible', timeout: 5000 });
  const today = new Date();
  const iso = `${today.getFullYear()}-${pad(today.getMonth() + 1)}-15`;
  await picker.locator(`td[data-date="${iso}"]`).click();
  check(await page.inputValue('#dt') === expected(today), `the date picker writes ${format}`);
  check(await page.locator('.qvcal').count() === 0, 'the date picker closes after the pick');
}

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  page.on('dialog', (dialog) => dialog.accept());
  const answer = await page.goto(`${program}?case=form`);
  check(answer && answer.status() === 200, 'the controls page answers 200');

  // The toolbar: upper part into tbc1, lower part into tbc2.
  check(await page.locator('#tbc1 #tb_up .tbtip1').count() === 2, 'the upper part with its tips is in tbc1');
  check(await page.locator('#tbc1 input#find').count() === 1, 'the toolbar input is in tbc1');
  check(await page.locator('#tb1data').innerHTML() === '', 'the upper part left its hidden place');
  check(await page.locator('#tbc2 .tb2it').count() === 3, 'the lower part is in tbc2');
  check(await page.locator('#tbc2 .tbtip1').count() === 0, 'the lower part has no tips');
  check(await page.locator('#tb_down').innerHTML() === '', 'the lower part left its place');

  // The menu: a link entry and a handled entry that runs its script.
  check(await page.locator('a.menu1#aHome').count() === 1, 'the standout menu entry is a menu1 link');
  await page.locator('input#aCheck').click();
  check(await page.locator('#menuran').textContent() === 'yes', 'the handled menu entry runs its script');

  // The form check.
  await submitBlocked(page, 'a required empty field', 'nm');
  await page.fill('#nm', "O'Hara");
  await page.fill('#mail', 'not-an-address@');
  await submitBlocked(page, 'a bad e-mail', 'mail');
  await page.fill('#mail', 'ann@example.com');
  await page.fill('#amt', '1.234,56');
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.locator('input[type=submit][name=aSave]').click()]);
  const sent = await posted(page);
  check(sent.includes("nm=O'Hara;mail=ann@example.com;"), `the checked form is sent (${sent})`);
  check(sent.includes('amt=1234.56;'), 'the localized amount arrives as a number');
  noProblems(page, 'form page');

  // A submit-on-change list posts the form without its checks.
  await page.goto(`${program}?case=form`);
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.selectOption('#colour', 'g')]);
  const changed = await posted(page);
  check(changed.includes('colour=g;') && changed.includes('src=colour'), `the changed list posts the form (${changed})`);
  check(await page.inputValue('#colour') === 'g', 'the list shows the posted choice');

  // The cancel button asks, then sends the form without its checks.
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.locator('#tbc1 input#aCancel').click()]);
  check((await posted(page)).includes('cancel=1'), 'the cancel button posts the form past the checks');
  noProblems(page, 'posting controls');

  // The date picker in two company formats.
  await pickDay(page, 'dd-mm-yyyy', (d) => `15-${pad(d.getMonth() + 1)}-${d.getFullYear()}`);
  await pickDay(page, 'mm-dd-yyyy', (d) => `${pad(d.getMonth() + 1)}-15-${d.getFullYear()}`);
  noProblems(page, 'date picker');

  // A toolbar of inputs only has no lower part; a second toolbar is not written.
  await page.goto(`${program}?case=inputs`);
  check(await page.locator('#tb_down').count() === 0, 'a toolbar of inputs has no lower part');
  check(await page.locator('#tbc1 select#size').count() === 1 && await page.locator('#tbc1 input#all').count() === 1,
    'its inputs are in tbc1');
  check(await page.locator('#tbc2').innerHTML() === '', 'tbc2 stays empty');
  await page.goto(`${program}?case=two`);
  check(await page.locator('#tbc1 #aFirst').count() === 1, 'the first toolbar is written');
  check(await page.locator('#aSecond').count() === 0, 'the second toolbar is not');
  check(await page.locator('[id=tb1data]').count() === 1, 'one toolbar place in the page');
  noProblems(page, 'toolbar pages');
});
finish();
