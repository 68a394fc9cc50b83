// The entity record screen in the browser, after a sign-in: a customer is added with a contact and a
// further address, the module's home page follows, the record shows its contacts and hides the empty
// block of the firm's phones, Modify saves back into the view without running the typed markup, the
// account tab shows its criteria, and the record and the statement print as PDF.
// usage: node entrecord.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/parties_host.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  await open('setup=1&demo=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables are laid out');

  await open('home=1&area=C');
  await Promise.all([page.waitForNavigation(), page.locator('[name=aNew]').first().click()]);
  check(await page.locator('input[name=ent_name]').count() === 1, 'New gives the editable record');
  check(await page.locator('input[name=cnt_name_3]').count() === 1, 'with three empty contact forms');
  await page.fill('input[name=ent_id]', 'W1');
  await page.fill('input[name=ent_name]', 'Web <b>x</b>');
  await page.fill('input[name=cnt_name_1]', 'Ann');
  await page.fill('input[name=adr_1_1]', 'Dock 1');
  await Promise.all([page.waitForNavigation(), page.locator('[name=aSave]').first().click()]);
  check(await page.locator('.BrwHmL').count() === 1, 'the module home page follows the add');
  noProblemsButMissingIcons(page, 'the home page after the add');

  await Promise.all([page.waitForNavigation(), page.locator('a.Subtil', { hasText: 'W1' }).first().click()]);
  check(await page.locator('input[name=ent_name]').count() === 0, 'the record is shown, not edited');
  check(await page.locator('#PersonalContacts').isVisible(), 'the contacts show');
  check(!(await page.locator('#FirmContacts').isVisible()), 'the empty phones block is hidden');
  check(await page.locator('b').filter({ hasText: 'x' }).count() === 0, 'the markup ran nowhere');
  noProblemsButMissingIcons(page, 'the record');

  await Promise.all([page.waitForNavigation(), page.locator('a[href*="EDet:stt=202"]').first().click()]);
  await page.fill('input[name=ent_name]', 'Web two');
  await Promise.all([page.waitForNavigation(), page.locator('[name=aSave]').first().click()]);
  check(await page.locator('input[name=ent_name]').count() === 0, 'Save returns to the view');
  check((await page.content()).includes('Web two'), 'the view shows the saved name');
  const printed = await (await page.request.get(`${program}?sid=${sid}&print=1&pdf=1`)).body();
  check(printed.subarray(0, 5).toString() === '%PDF-', `the record prints as a PDF (${printed.subarray(0, 20).toString()})`);

  await Promise.all([page.waitForNavigation(), page.locator('a[href*="EDet:step=3"]').first().click()]);
  check(await page.locator('select[name=aDisplay]').count() === 1, 'the account tab shows its criteria');
  noProblemsButMissingIcons(page, 'the account tab');
  const statement = await (await page.request.get(`${program}?sid=${sid}&print=1&pdf=1`)).body();
  check(statement.subarray(0, 5).toString() === '%PDF-', `the statement prints as a PDF (${statement.subarray(0, 20).toString()})`);
});
finish();
