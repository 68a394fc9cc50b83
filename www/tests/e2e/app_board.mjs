// The search board of kelm-app in the browser: a search lists five of six matching customers and
// the link to show more, which posts the form again and lists all six; the preferences panel hides
// the customers' figures.
// usage: node app_board.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password; KELM_PATH: the
// installation, whose cgi-bin holds app_world.cgi, the program that lays out the company's tables)
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, signIn } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/kelm-app.cgi`;
const cgiBin = `${process.env.KELM_PATH}/www/cgi-bin`;
const database = readFileSync(`${cgiBin}/.htquorin`, 'utf8').match(/^KELM_DB_NAME (\S+)/m)[1];

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  execFileSync(`${cgiBin}/app_world.cgi`, ['--board'],
    { env: { ...process.env, KELM_DB_NAME: database }, stdio: ['ignore', 'ignore', 'inherit'] });
  const { KELM_DB_HOST: host = '127.0.0.1', KELM_DB_PORT: port = '3306', KELM_DB_USER: user = 'kelm', KELM_DB_PW: pw } = process.env;
  const customers = [1, 2, 3, 4, 5, 6].map((n) => `('ACM${n}', 'Acme ${n}', 'EUR')`).join(', ');
  execFileSync('mariadb', ['--no-defaults', '-h', host, '-P', port, '-u', user, ...(pw ? [`-p${pw}`] : []),
    '-e', `INSERT INTO ent_c_ent (ent_id, ent_name, ent_cur) VALUES ${customers}`, database]);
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
