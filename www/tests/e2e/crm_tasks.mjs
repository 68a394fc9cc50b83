// The tasks manager and the calendar in the browser, after a sign-in: a click on a listed task opens
// its form, whose save lists the changed task again; the calendar's month grid shows the user's
// tasks, and a click on one opens the task's form in a new window.
// usage: node crm_tasks.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/tasks_host.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  await open('setup=1&demo=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables, customers and tasks are laid out');

  await open('app=/36&home=1');
  const rows = page.locator('tr.selectable');
  check(await rows.count() === 2, `the two tasks of this year are listed (${await rows.count()})`);
  check(await page.locator('i', { hasText: 'them' }).count() === 0, 'a description\'s markup runs nowhere');
  await Promise.all([page.waitForNavigation(), rows.filter({ hasText: 'Call Alpha' }).click()]);
  check(await page.inputValue('#act_descr') === 'Call Alpha', 'the row opens its task\'s form');
  await page.fill('#act_descr', 'Called Alpha');
  await Promise.all([page.waitForNavigation(), page.locator('#aSave').click()]);
  check(await page.locator('tr.selectable', { hasText: 'Called Alpha' }).count() === 1, 'the saved task is listed again');
  noProblemsButMissingIcons(page, 'the tasks manager');

  await open('app=/1001&home=1');
  const links = page.locator('#cal_grid a.Subtil[href^="#rfi"]');
  check(await links.count() >= 2, `the grid shows the user's tasks (${await links.count()})`);
  const [popup] = await Promise.all([page.waitForEvent('popup'), links.first().click()]);
  await popup.waitForLoadState();
  const described = await popup.inputValue('#act_descr');
  check(described === 'Called Alpha' || described === 'Visit <i>them</i>', `the click opens the task's form (${described})`);
  await popup.close();
  noProblemsButMissingIcons(page, 'the calendar');
});
finish();
