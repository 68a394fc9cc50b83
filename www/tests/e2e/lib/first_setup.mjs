// A company created from nothing in the browser, as a newcomer's first visit makes it: kelm-app finds
// no database and hands over to kelm-admin, the first-time wizard takes the company (Portugal) and the
// first user, the message pages of the creation steps pass on their own, the main program's sign-in
// follows, the typed password signs in and lands in the configuration wizard, whose Finish ends the
// first configuration. The installation is one run.sh --no-database lays out (KELM_CREATEOK set).
import { check, noProblemsButMissingIcons } from './browser.mjs';

// The steps of a creation run under the sanitizers on a small machine: generous waits.
export const slow = { timeout: 120000 };

// Runs the first-time wizard and the creation up to kelm-app's sign-in form; answers the name of the
// company database the page named.
export async function createCompany(page, base, user) {
  await page.goto(`${base}/cgi-bin/kelm-app.cgi`);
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

  await page.fill('#usr_code', user.code);
  await page.fill('#usr_name', user.name);
  await page.fill('#usr_email', user.email);
  await page.fill('#usr_pw', user.password);
  await page.fill('#Xusr_pw', user.password);
  await page.locator('#aFinish').click();
  // The creation post, step 1 and step 4 each end with a redirect; the sign-in form follows.
  await page.waitForSelector('#lUser', slow);
  check(new URL(page.url()).pathname.endsWith('/kelm-app.cgi'), `the main program's page follows (${page.url()})`);
  return db;
}

// Signs the new company's first user in on the sign-in form createCompany left and runs the
// configuration wizard (the default tax rate typed) to its Finish, back at kelm-app.
export async function firstConfiguration(page, user, defaultTax) {
  await page.fill('#lUser', user.code);
  await page.fill('#lPassword', user.password);
  await page.locator('#aLogin').click();
  await page.waitForSelector('#setup-config', slow);
  check(new URL(page.url()).pathname.endsWith('/kelm-admin.cgi'), 'the first sign-in lands in the configuration wizard');
  noProblemsButMissingIcons(page, 'configuration wizard, company');

  await page.fill('#default_tax', defaultTax);
  await Promise.all([page.waitForNavigation(), page.locator('#aNext').click()]);
  await page.waitForSelector('#setup-print', slow);
  noProblemsButMissingIcons(page, 'configuration wizard, print');
  await page.locator('#aFinish').click();
  await page.waitForURL(/kelm-app\.cgi/, slow);
}
