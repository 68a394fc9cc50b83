// A company database created from nothing in the browser: kelm-app finds no database and hands over
// to kelm-admin, the first-time wizard takes the company (Portugal) and the first user, the message
// pages of the creation steps pass on their own, the main program's sign-in follows, the typed
// password signs in and lands in the configuration wizard, whose Finish ends the first configuration.
// usage: node admin_first_setup.mjs BASEURL   (run.sh --no-database; KELM_CREATEOK set)
import { execFileSync } from 'node:child_process';
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish } from './lib/browser.mjs';

const base = process.argv[2];
const app = `${base}/cgi-bin/kelm-app.cgi`;
const password = `Pw-${process.pid}`;
// The steps of a creation run under the sanitizers on a small machine: generous waits.
const slow = { timeout: 120000 };

// One value of a query on the test server (the password reaches the client through its environment).
function sql(query) {
  return execFileSync('mariadb', ['--no-defaults', '-N', '-B', '-h', process.env.KELM_DB_HOST || '127.0.0.1',
    '-P', process.env.KELM_DB_PORT || '3306', '-u', process.env.KELM_DB_USER || 'kelm', '-e', query],
  { env: { ...process.env, MYSQL_PWD: process.env.KELM_DB_PW || '' } }).toString().trim();
}

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  await page.goto(app);
  await page.waitForSelector('#setup-company', slow);
  check(new URL(page.url()).pathname.endsWith('/kelm-admin.cgi'), 'kelm-app hands a missing database to kelm-admin');
  const db = (await page.content()).match(/var sDb= '_([A-Za-z0-9_]+)'/)?.[1];
  check(!!db, `the page names the company database (${db})`);
  noProblemsButMissingIcons(page, 'first-time wizard, company');

  // A country chosen anew draws the page again with its defaults; Portugal keeps Portuguese.
  await Promise.all([page.waitForNavigation(), page.selectOption('#cmp_country', 'PT')]);
  await page.waitForSelector('#setup-company', slow);
  check(await page.locator('select#cmp_lang').count() === 0, 'a Portuguese company cannot choose another language');
  await page.fill('#F3', 'Oficina Lda');
  await page.fill('#cmp_taxid', '501 234 567');
  await page.fill('#cmp_adr_1', 'Rua Direita 1');
  await page.fill('#cmp_adr_3', '1000-001 Lisboa');
  await page.fill('#cmp_phone', '210000000');
  await page.fill('#cmp_email', 'geral@example.pt');
  await page.fill('#Xcmp_email', 'geral@example.pt');
  await Promise.all([page.waitForNavigation(), page.locator('#aNext').click()]);
  await page.waitForSelector('#setup-user', slow);
  noProblemsButMissingIcons(page, 'first-time wizard, user');

  await page.fill('#usr_code', 'boss');
  await page.fill('#usr_name', 'The Boss');
  await page.fill('#usr_email', 'boss@example.pt');
  await page.fill('#usr_pw', password);
  await page.fill('#Xusr_pw', password);
  await page.locator('#aFinish').click();
  // The creation post, step 1 and step 4 each end with a redirect; the sign-in form follows.
  await page.waitForSelector('#lUser', slow);
  check(new URL(page.url()).pathname.endsWith('/kelm-app.cgi'), `the main program's page follows (${page.url()})`);
  check(sql(`SELECT par_value FROM ${db}.sys_params WHERE par_name='initializing'`) === '', 'the creation ended');

  await page.fill('#lUser', 'boss');
  await page.fill('#lPassword', password);
  await page.locator('#aLogin').click();
  await page.waitForSelector('#setup-config', slow);
  check(new URL(page.url()).pathname.endsWith('/kelm-admin.cgi'), 'the first sign-in lands in the configuration wizard');
  noProblemsButMissingIcons(page, 'configuration wizard, company');

  await page.fill('#default_tax', '23');
  await Promise.all([page.waitForNavigation(), page.locator('#aNext').click()]);
  await page.waitForSelector('#setup-print', slow);
  await page.locator('#aFinish').click();
  await page.waitForURL(/kelm-app\.cgi/, slow);
  check(sql(`SELECT par_value FROM ${db}.sys_params WHERE par_name='FirstTimeConfig'`) === '0', 'Finish ends the first configuration');

  const one = (q) => sql(q.replaceAll('DB.', `${db}.`));
  check(one("SELECT CONCAT(cmp_name, '|', cmp_country, '|', cmp_taxid) FROM DB.sys_company") === 'Oficina Lda|PT|501234567',
    'the company row');
  check(one("SELECT CONCAT(COUNT(*), '|', MIN(usr_priv)) FROM DB.sys_users") === '1|1', 'one user of profile 1');
  check(one("SELECT CONCAT(exg_cur, '|', exg_rate=1) FROM DB.sys_cur_exchange") === 'EUR|1', 'EUR with rate 1');
  check(one("SELECT GROUP_CONCAT(tax_code ORDER BY tax) FROM DB.doc_taxes") === 'EXM,NORM', 'the EXM and NORM rates');
  check(one("SELECT tax FROM DB.doc_taxes WHERE tax_code='NORM'").startsWith('23'), 'the typed default rate');
  check(one("SELECT COUNT(*) FROM DB.sys_params WHERE par_name IN ('VersionID', 'LastDBVersion', 'VersionDate') AND par_value<>''") === '3',
    'the version parameters');
});
finish();
