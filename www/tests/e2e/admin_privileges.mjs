// kelm-admin in the browser: an administrator comes from kelm-app (the link its administration
// entry writes), opens the privilege profiles, adds a profile, marks every view box of it with the
// grid's "View" heading (select_all), saves, finds the views checked in the overview and goes back
// to kelm-app through "_aBack".
// usage: node admin_privileges.mjs BASEURL   (run.sh --seed: KELM_DEFAULT_PW)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, openAdministration } from './lib/browser.mjs';

const base = process.argv[2];
const app = `${base}/cgi-bin/kelm-app.cgi`;
const admin = `${base}/cgi-bin/kelm-admin.cgi`;

// The check images of the overview row of that label, '1' checked and '0' not, in profile order.
async function overviewRow(page, label) {
  return page.evaluate((text) => {
    const row = [...document.querySelectorAll('table.priv tr')].find((r) => r.cells[0]?.textContent.trim() === text);
    return row ? [...row.querySelectorAll('img')].map((i) => (/unchecked16/.test(i.src) ? '0' : '1')).join('') : '?';
  }, label);
}

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await openAdministration(page, base);
  check(await page.locator('div.mainmenu').count() === 1, 'kelm-admin shows its menu');
  noProblemsButMissingIcons(page, 'administration home');

  await Promise.all([page.waitForNavigation(), page.locator('div.mainmenu a[href*="sapp=sys_priv"]').click()]);
  check(await page.locator('table.priv').count() === 2, 'the profiles and the users by profile');
  check(await overviewRow(page, 'Customers') === '1', `one profile viewing customers (${await overviewRow(page, 'Customers')})`);

  await Promise.all([page.waitForNavigation(), page.locator('#sNew, [name=sNew]').first().click()]);
  await page.fill('[name=pri_priv]', 'Desk');
  const views = page.locator('table.Priv2 input[type=checkbox][name$="_v"]');
  const count = await views.count();
  check(count > 10, `the grid offers the view boxes (${count})`);
  await page.locator('table.Priv2 tr').first().locator('a').first().click();
  const ticked = await page.locator('table.Priv2 input[type=checkbox][name$="_v"]:checked').count();
  check(ticked === count, `"View" marks every view box (${ticked} of ${count})`);
  await Promise.all([page.waitForNavigation(), page.locator('input[name=aSave]:visible').first().click()]);

  check(await overviewRow(page, 'Customers') === '11', `the new profile views customers (${await overviewRow(page, 'Customers')})`);
  check(await overviewRow(page, 'Admin') === '10', 'and is no administrator profile');
  noProblemsButMissingIcons(page, 'privilege profiles');

  await Promise.all([page.waitForNavigation(), page.locator('div.mainmenu a').first().click()]);
  check(new URL(page.url()).pathname.endsWith('/kelm-app.cgi'), `"_aBack" returns to kelm-app (${page.url()})`);
});
finish();
