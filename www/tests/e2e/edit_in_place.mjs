// A column edited in place on a record view (dyCmd and the "dy1" service of a signed-in page): the
// reference of a pending customer invoice takes a new value with an apostrophe and an ampersand
// as typed, Escape gives the old value back, a second value from the same page is stored too, and
// the stored value is what a new page shows.
// usage: node edit_in_place.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblems, finish, signIn } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/road_host.cgi`;
const reference = (page) => page.locator('#dhd_ref_1_data').textContent();

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  await page.goto(`${program}?sid=${sid}&page=doc&setup=1`);
  check((await reference(page)).trim() === 'first', 'the document shows its reference');

  await page.click('#dhd_ref_1_img');
  const input = page.locator('#dhd_ref_1_data input');
  await input.fill('changed');
  await input.press('Escape');
  check((await reference(page)).trim() === 'first', 'Escape keeps the stored reference');

  await page.click('#dhd_ref_1_img');
  await input.fill("O'Neil & Sons");
  await input.press('Enter');
  await page.waitForFunction(() => !document.querySelector('#dhd_ref_1_data input'));
  check((await reference(page)).trim() === "O'Neil & Sons", `the answer shows the stored value (${await reference(page)})`);

  // A second value from the same page: the answer gave the page its next action number.
  await page.click('#dhd_ref_1_img');
  await input.fill('second');
  await input.press('Enter');
  await page.waitForFunction(() => !document.querySelector('#dhd_ref_1_data input'));
  check((await reference(page)).trim() === 'second', `the second value is stored too (${await reference(page)})`);
  check(await page.locator('#dhd_ref_1_data input[name=aCx]').count() === 0, 'the number is not left in the value');

  await page.goto(`${program}?sid=${sid}&page=doc`);
  check((await reference(page)).trim() === 'second', 'a new page shows it as typed');
  noProblems(page, 'record view');
});
finish();
