// Another site cannot make a signed-in browser save. Its page posts the program's own edit form,
// with the session and action numbers of the user's page copied in, but the browser keeps the
// session's key cookie (HttpOnly, SameSite=Lax) out of that post, so the program finds no session
// of the user and saves nothing. The same form posted from the program's own site saves.
// usage: node cross_site.mjs BASEURL
import { withBrowser, watchedPage, check, noProblems, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/table_screens.cgi`;
const otherSite = 'http://other-site.test';

// A page of its own holding the edit form of row 1 with the session and action numbers of `page`.
async function handMadeForm(page, name) {
  const fields = {
    screen: 'form', 'itm:mode': '202', 'itm:rfi': '1', bFmDat: '1618', aSave: 'Save', itm_code: 'A01', itm_name: name,
    sid: await page.inputValue('input[name=sid]'), aCx: await page.inputValue('input[name=aCx]'),
  };
  const inputs = Object.entries(fields).map(([n, v]) => `<input type="hidden" name="${n}" value="${v}">`).join('');
  return `<form id="f" method="post" enctype="multipart/form-data" action="${program}">${inputs}</form>`;
}

async function submit(page) {
  await Promise.all([page.waitForURL(`${program}*`), page.evaluate(() => document.getElementById('f').submit())]);
}

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  await page.goto(`${program}?screen=seed&n=1`);
  const key = (await context.cookies(base)).find((c) => c.name === 'QuorinSKey');
  check(key && key.httpOnly && key.sameSite === 'Lax' && key.path === '/' && key.expires === -1,
    `the key cookie is an HttpOnly, SameSite=Lax session cookie of the whole site (${JSON.stringify(key)})`);
  check(!(await page.evaluate(() => document.cookie)).includes('QuorinSKey'), 'page scripts cannot read the key');

  // The other site's page, with the numbers of the user's open edit form.
  await page.goto(`${program}?screen=form&itm:mode=202&itm:rfi=1`);
  const forged = await handMadeForm(page, 'Forged');
  await context.route(`${otherSite}/**`, (route) => route.fulfill({ contentType: 'text/html', body: forged }));
  const other = await context.newPage();
  await other.goto(`${otherSite}/page.html`);
  await submit(other);
  check(await other.locator('#result').count() === 0, 'the post from the other site is not carried out');
  await other.close();
  await page.goto(`${program}?screen=form&itm:mode=110&itm:rfi=1`);
  check((await page.textContent('table.FmTab')).includes('Item 1'), 'the row keeps its name');

  // The same hand-made form from a page of the program's own site.
  await page.goto(`${program}?screen=form&itm:mode=202&itm:rfi=1`);
  await page.setContent(await handMadeForm(page, 'Saved on the site'));
  await submit(page);
  check((await page.locator('#result').textContent()) === 'saved 1', 'the same post from the site itself saves');
  check(await page.inputValue('#itm_name') === 'Saved on the site', 'the saved name is shown');
  noProblems(page, 'pages of the site');
});
finish();
