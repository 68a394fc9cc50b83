// kelm-admin in the browser: the system log lists the administrator's own sign-in; a click on its
// row opens the record page and "Back" returns to the list. The automatic payments page opens the
// gateway's preferences and returns from them, and its ATM switch shows and hides the ATM part.
// usage: node admin_log_payments.mjs BASEURL   (run.sh --seed: KELM_DEFAULT_PW)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, submit, openAdministration } from './lib/browser.mjs';

const base = process.argv[2];

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  await openAdministration(page, base);
  await Promise.all([page.waitForNavigation(), page.locator('div.mainmenu a[href*="sapp=sys_log"]').click()]);
  const rows = page.locator('div.trnslt table.gen-table tr[onclick]');
  check(await rows.count() >= 1, `the log lists today's sign-in (${await rows.count()} rows)`);
  noProblemsButMissingIcons(page, 'system log');

  await Promise.all([page.waitForNavigation(), rows.first().click()]);
  check(await page.locator('div.logrec').count() === 1, 'a click on a row opens its record page');
  await submit(page, 'input[name=aCancel]');
  check(await page.locator('div.logpage').count() === 1, '"Back" returns to the list');
  check(await rows.count() >= 1, 'with its rows');

  await Promise.all([page.waitForNavigation(), page.locator('div.mainmenu a[href*="sapp=apayments"]').click()]);
  check(await page.locator('div.apayments').count() === 1, 'the automatic payments page');
  await submit(page, 'input[name=aATM_Preferences]');
  check(await page.locator('div.epsetup').count() === 1, '"ATM Preferences" opens the gateway account');
  noProblemsButMissingIcons(page, 'gateway account');
  await submit(page, 'input[name=aBack]');
  check(await page.locator('div.apayments').count() === 1, '"Back" returns to the main page');

  for (const on of [true, false]) {
    await page.locator('input[type=checkbox][name=epc_enable]').setChecked(on);
    await submit(page, 'input[name=aUpdate]');
    const shown = await page.locator('#ATMPart').evaluate((part) => part.style.visibility);
    check(shown === (on ? 'visible' : 'hidden'), `the ATM part follows the switch (${on}: ${shown})`);
  }
});
finish();
