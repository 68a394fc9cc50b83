// A company database created from nothing in the browser: kelm-app finds no database and hands over
// to kelm-admin, the first-time wizard takes the company (Portugal) and the first user, the message
// pages of the creation steps pass on their own, the main program's sign-in follows, the typed
// password signs in and lands in the configuration wizard, whose Finish ends the first configuration.
// usage: node admin_first_setup.mjs BASEURL   (run.sh --no-database; KELM_CREATEOK set)
import { execFileSync } from 'node:child_process';
import { withBrowser, watchedPage, check, finish } from './lib/browser.mjs';
import { createCompany, firstConfiguration } from './lib/first_setup.mjs';

const base = process.argv[2];
const password = `Pw-${process.pid}`;

// One value of a query on the test server (the password reaches the client through its environment).
function sql(query) {
  return execFileSync('mariadb', ['--no-defaults', '-N', '-B', '-h', process.env.KELM_DB_HOST || '127.0.0.1',
    '-P', process.env.KELM_DB_PORT || '3306', '-u', process.env.KELM_DB_USER || 'kelm', '-e', query],
  { env: { ...process.env, MYSQL_PWD: process.env.KELM_DB_PW || '' } }).toString().trim();
}

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const db = await createCompany(page, base, { code: 'boss', name: 'The Boss', email: 'boss@example.pt', password });
  check(sql(`SELECT par_value FROM ${db}.sys_params WHERE par_name='initializing'`) === '', 'the creation ended');
  await firstConfiguration(page, { code: 'boss', password }, '23');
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
