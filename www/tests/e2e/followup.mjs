// The customer follow-up in the browser, after a sign-in: the list shows the customer of an open
// quote without running its markup, a click on its row opens the call page with the contact, and a
// new task registered there leads back to the list.
// usage: node followup.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/followup_host.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  await open('setup=1&demo=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables are laid out');

  await open('selectmode=1&dt1=&dt2=');
  const row = page.locator('div.outbound tr[onclick]');
  check(await row.count() === 1, 'the customer with an open quote is listed');
  check(await page.locator('div.outbound b').count() === 0, 'the markup of its name ran nowhere');
  noProblemsButMissingIcons(page, 'the list');

  await Promise.all([page.waitForNavigation(), row.first().click()]);
  check((await page.content()).includes('ann@alpha.test'), 'the call page shows the contact');
  check(await page.locator('[name=act_descr]').count() === 1, 'with the new-task form');
  noProblemsButMissingIcons(page, 'the call page');

  await page.fill('[name=act_descr]', 'Call back on Monday');
  await Promise.all([page.waitForNavigation(), page.locator('[name=aRegister_New_Task]').first().click()]);
  check(await page.locator('input[name=crm_ent_crit]').count() === 1, 'the list follows the registered task');
  noProblemsButMissingIcons(page, 'the list after the new task');
});
finish();
