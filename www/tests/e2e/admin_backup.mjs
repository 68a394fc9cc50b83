// kelm-admin's backup page in the browser: reached from the side menu, it offers the demonstration
// data for the empty company, its log rotation and the clearing of usage data answer "Done", and
// "Create Backup" answers a download of the .kbk file while the page stays where it was.
// usage: node admin_backup.mjs BASEURL   (run.sh --seed: KELM_DEFAULT_PW)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, submit, openAdministration } from './lib/browser.mjs';

const base = process.argv[2];

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  await openAdministration(page, base);
  await Promise.all([page.waitForNavigation(), page.locator('div.mainmenu a[href*="sapp=02"]').click()]);
  check(await page.locator('div.backup').count() === 1, 'the side menu opens the backup page');
  check(await page.locator('#democtrl input[name=aGenerate_Examples]').count() === 1, 'the empty company is offered examples');
  check(await page.locator('#democtrl').evaluate((e) => getComputedStyle(e).visibility) === 'visible', 'the block is shown');
  noProblemsButMissingIcons(page, 'backup page');

  for (const button of ['aErase_System_Log', 'aClear_Usage_Data']) {
    await submit(page, `input[name=${button}]`);
    check(await page.locator('#telluser').innerText().then((t) => t.includes('Done'), () => false), `${button} answers Done`);
    check(await page.locator('div.backup').count() === 1, `${button} draws the page again`);
    noProblemsButMissingIcons(page, button);
  }

  const [download] = await Promise.all([page.waitForEvent('download'), page.locator('input[name=aCreate_Backup]').click()]);
  check(/^kelm-.*\.kbk$/.test(download.suggestedFilename()), `the backup downloads ${download.suggestedFilename()}`);
  page.problems = page.problems.filter((p) => !/^request failed: /.test(p));
  check(await page.locator('div.backup').count() === 1, 'the page stays');
});
finish();
