// The campaign page in the browser, after a sign-in: a new campaign typed into its form and saved
// appears in the list as text, a click on its row opens it with its values, and the delete asks
// first and removes it from the list.
// usage: node campaigns.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, answerDialog, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/crmcfg_host.cgi`;
const year = new Date().getFullYear();
const name = 'Spring <b>x</b>';

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  await open('setup=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables are laid out');

  await open('page=camps&call_step=0');
  const rows = () => page.locator('div.outbound table.gen-table tr:not(.ttl1)');
  check(await rows().count() === 0, 'no campaign yet');
  await Promise.all([page.waitForNavigation(), page.locator('a[href*="new=1"]').first().click()]);
  await page.fill('input[name=cmp_camp]', name);
  await page.fill('input[name=cmp_dt1]', `${year}-03-01`);
  await page.fill('input[name=cmp_dt2]', `${year}-03-31`);
  await Promise.all([page.waitForNavigation(), page.locator('#aSave').click()]);
  check(await rows().count() === 1, `the saved campaign is listed (${await rows().count()})`);
  const cells = await rows().first().locator('td').allTextContents();
  check(cells[1] === name, `its name as text (${cells[1]})`);
  check(await page.locator('div.outbound b').count() === 0, 'the markup ran nowhere');
  noProblemsButMissingIcons(page, 'the list');

  await Promise.all([page.waitForNavigation(), rows().first().click()]);
  check(await page.inputValue('input[name=cmp_camp]') === name, 'the row opens the campaign');
  check(await page.inputValue('input[name=cmp_dt2]') === `${year}-03-31`, 'with its end');
  let question = await answerDialog(page, () => page.locator('#aDelete').click(), false);
  check(question && question.includes('?'), `the delete asks first (${question})`);
  check(await page.inputValue('input[name=cmp_camp]') === name, 'a refused question keeps the campaign');
  question = await answerDialog(page, () => page.locator('#aDelete').click(), true);
  check(await rows().count() === 0, `the campaign is deleted (${await rows().count()})`);
  noProblemsButMissingIcons(page, 'the delete');
});
finish();
