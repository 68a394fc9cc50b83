// The projects module in the browser, after a sign-in: a project is added (its title's leading blanks
// cut), the module's home page follows, the record shows it without running its markup, Modify saves
// back into the view, and an invoice of the project opens inside the project page and closes again.
// usage: node projects.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/parties_host.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  await open('setup=1&demo=1&projects=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables are laid out');

  await open('home=1&area=W');
  check(await page.locator('#modWelcome').count() === 1, 'the home page of the module');
  await Promise.all([page.waitForNavigation(), page.locator('[name=aNew]').first().click()]);
  check(await page.locator('input[name=prj_title]').count() === 1, 'New gives the editable record');
  await page.fill('input[name=prj_id]', 'W1');
  await page.fill('input[name=prj_title]', '  Web <b>x</b>');
  await Promise.all([page.waitForNavigation(), page.locator('[name=aSave]').first().click()]);
  check(await page.locator('#modWelcome').count() === 1, 'the module home page follows the add');
  noProblemsButMissingIcons(page, 'the home page after the add');

  await Promise.all([page.waitForNavigation(), page.locator('a.Subtil', { hasText: 'W1' }).first().click()]);
  check(await page.locator('input[name=prj_title]').count() === 0, 'the record is shown, not edited');
  check((await page.content()).includes('>Web &lt;b&gt;x&lt;/b&gt;<'), 'the title is stored without its leading blanks');
  check(await page.locator('b').filter({ hasText: 'x' }).count() === 0, 'the markup ran nowhere');
  noProblemsButMissingIcons(page, 'the record');

  await Promise.all([page.waitForNavigation(), page.locator('a[href*="WDet:stt=202"]').first().click()]);
  await page.fill('input[name=prj_title]', 'Web two');
  await Promise.all([page.waitForNavigation(), page.locator('[name=aSave]').first().click()]);
  check(await page.locator('input[name=prj_title]').count() === 0, 'Save returns to the view');
  check((await page.content()).includes('Web two'), 'the view shows the saved title');

  await open('WDet:stt=110&WDet:step=1&WDet:rfi=1');
  check((await page.content()).includes('Demo'), 'the demo project');
  await open('WDet:stt=110&docrfi=11&docview=1');
  check((await page.content()).includes('Item Code'), 'the invoice shows inside the project page');
  noProblemsButMissingIcons(page, 'the hosted document');
  await open('WDet:step=1');
  const closed = await page.content();
  check(!closed.includes('Item Code') && closed.includes('Demo'), 'the step closes the document');
});
finish();
