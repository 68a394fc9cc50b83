// The search board of kelm-app in the browser: a search lists five of six matching customers and
// the link to show more, which posts the form again and lists all six; the preferences panel hides
// the customers' figures.
// usage: node app_board.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password; KELM_PATH: the
// installation, whose cgi-bin holds app_world.cgi, the program that lays out the company's tables)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, signIn } from './lib/browser.mjs';
import { runWorld, sql } from './lib/world.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/kelm-app.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  runWorld('app_world', ['--board']);
  const customers = [1, 2, 3, 4, 5, 6].map((n) => `('ACM${n}', 'Acme ${n}', 'EUR')`).join(', ');
  sql(`INSERT INTO ent_c_ent (ent_id, ent_name, ent_cur) VALUES ${customers}`);
  const send = (act) => Promise.all([page.waitForNavigation(), act()]);

  await page.goto(`${program}?sid=${sid}&app=/1002`);
  await page.fill('#gsrch0', 'Acme');
  await send(() => page.locator('#aSearch').click());
  check(await page.locator('div.res1').count() === 5, 'the search shows five customers');
  check(await page.locator('a.show1').count() === 1, 'and the link to show more');
  noProblemsButMissingIcons(page, 'the search board');

  await send(() => page.locator('a.show1').click());
  check(await page.locator('div.res1').count() === 6, 'show more posts the search again and lists all six');
  check(await page.locator('a.show1').count() === 0, 'without the link');
  check(await page.inputValue('#gsrch0') === 'Acme', 'the text stays in its field');

  check(await page.locator('#id_shoCust').isVisible(), 'the customers\' figures are shown');
  await send(() => page.locator('#aPreferences').click());
  const panel = page.locator('#id_prefs');
  check(await panel.isVisible(), 'Preferences opens the panel');
  await panel.locator('input[name=shoCust]').uncheck();
  await send(() => panel.locator('#aUpdate').click());
  check(!(await page.locator('#id_shoCust').isVisible()), 'the panel hides the customers\' figures');
  check(await page.locator('#id_shoSupp').isVisible(), 'and keeps the suppliers\'');
});
finish();
