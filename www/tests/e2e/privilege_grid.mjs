// The privilege grid of a profile in the browser: the heading "Add" clears every add box of the
// profile (all were ticked) and ticks them all again, never touching the administrator box beside
// them; saving stores what the boxes show, as the profile's view then shows.
// usage: node privilege_grid.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, signIn } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/privileges_host.cgi`;

const addBoxes = (page) => page.locator('input.multisel[name$="_a"]');
const ticked = async (locator) => (await locator.evaluateAll((boxes) => boxes.filter((b) => b.checked).length));
const submitWith = (page, click) => Promise.all([page.waitForNavigation(), click()]);

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);
  await open('setup=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables are laid out');

  await open('screen=priv&pri:mode=202&pri:rfi=1');
  const boxes = await addBoxes(page).count();
  check(boxes === 22, `one add box per module (${boxes})`);
  check(await ticked(addBoxes(page)) === 22, 'all ticked in the first profile');
  const heading = page.locator('table.Priv2 a', { hasText: 'Add' });
  await heading.click();
  check(await ticked(addBoxes(page)) === 0, '"Add" clears them when all are ticked');
  check(await page.locator('input[name=p_admin]').isChecked(), 'and leaves the administrator box alone');
  check(await ticked(page.locator('input.multisel[name$="_v"]')) === 22, 'and the view boxes too');
  await submitWith(page, () => page.locator('input[name=aSave]:visible').first().click());

  await open('screen=priv&pri:mode=110&pri:rfi=1');
  const cleared = await page.locator('table.Priv2 img[src$="unchecked16.png"]').count();
  check(cleared === 22, `the view shows the 22 cleared add boxes (${cleared})`);

  await open('screen=priv&pri:mode=202&pri:rfi=1');
  await heading.click();
  check(await ticked(addBoxes(page)) === 22, '"Add" ticks them all again');
  check(await page.locator('input[name=p_admin]').isChecked(), 'the administrator box stays ticked');
  await submitWith(page, () => page.locator('input[name=aSave]:visible').first().click());
  await open('screen=priv&pri:mode=110&pri:rfi=1');
  check(await page.locator('table.Priv2 img[src$="unchecked16.png"]').count() === 0, 'and saving stores them');
  noProblemsButMissingIcons(page, 'the privilege grid');
});
finish();
