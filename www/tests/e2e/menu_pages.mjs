// kelm-menu in the browser: the sign-in through the menu program, the five menu pages switched by
// their cells (each page's template, its cell marked current, its items as the side menu), and the
// customers opened from the sales page, shown without a side menu.
// usage: node menu_pages.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password; KELM_PATH: the
// installation, whose cgi-bin holds menu_world.cgi, the program that lays out the company's tables)
import { withBrowser, watchedPage, check, noProblems, finish, signIn } from './lib/browser.mjs';
import { runWorld } from './lib/world.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/kelm-menu.cgi`;

// Items without an icon of their own show the image ".png", which the server does not serve.
const iconless = (page) => { page.problems = page.problems.filter((p) => !/\/images\/(\d+\/)?\.png$/.test(p)); };

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  check(/^[1-9][0-9]*$/.test(sid), `signed in through kelm-menu (${sid})`);
  runWorld('menu_world', ['--no-invoice']);
  const send = (act) => Promise.all([page.waitForNavigation(), act()]);

  check(await page.locator('.v51-pages .v51-menucell').count() === 5, 'the signed-in page offers the five pages');
  const pages = [['2', 'agenda'], ['3', 'sales'], ['5', 'products'], ['6', 'purchases'], ['7', 'finance']];
  for (const [number, name] of pages) {
    await send(() => page.locator(`.v51-pages a[href*="cpage_kelmMenu=${number}"]`).first().click());
    check(await page.locator(`.v51-front.${name}`).isVisible(), `the ${name} page shows its template`);
    const current = page.locator('.v51-pages .v51-menucell.current a');
    check((await current.getAttribute('href')).includes(`cpage_kelmMenu=${number}`), `its cell is the current one`);
    check(await page.locator('#rightmnu .v51-menucell').count() > 0, `its items are the side menu`);
  }
  iconless(page);
  noProblems(page, 'the five pages');

  await send(() => page.locator('.v51-pages a[href*="cpage_kelmMenu=3"]').first().click());
  await send(() => page.locator('#rightmnu a[href*="app=C&"]').first().click());
  check((await page.locator('body').innerText()).includes('Customers Listing'), 'the sales page opens the customers');
  check(await page.locator('#rightmnu').count() === 0, 'shown without a side menu');
  iconless(page);
  noProblems(page, 'the customers');
});

finish();
