// Signing in to kelm-app as a fresh installation's first user: a wrong password comes back to the
// login form through "failed=1"; the right one lands on the program's page with a new session
// number and a new key cookie (HttpOnly, SameSite=Lax), and a reload stays signed in. The session
// number and key from before the sign-in open nothing afterwards.
// The home page of the installation's whole company has no database fault, and the site's icon is served.
// usage: node sign_in.mjs BASEURL   (run.sh --installed; KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblems, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/kelm-app.cgi`;
const password = process.env.KELM_DEFAULT_PW;

const keyCookie = async (context) => (await context.cookies(base)).find((c) => c.name === 'QuorinSKey');
const sessionNumber = (page) => page.inputValue('input[name=sid]');
const loginForm = (page) => page.locator('table.LoginForm').count();

async function signIn(page, user, typed) {
  await page.fill('#lUser', user);
  await page.fill('#lPassword', typed);
  await Promise.all([page.waitForNavigation(), page.locator('#aLogin').click()]);
}

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  await page.goto(program);
  check(await loginForm(page) === 1, 'the first page is the login form');
  const before = { sid: await sessionNumber(page), key: (await keyCookie(context)).value };
  noProblems(page, 'login page');

  await signIn(page, 'User', `${password}-wrong`);
  await page.waitForURL(/failed=1/);
  check(await loginForm(page) === 1, `a wrong password comes back to the login form (${page.url()})`);

  await signIn(page, 'User', password);
  check(await loginForm(page) === 0, 'the right password lands on the program page');
  const sid = await sessionNumber(page);
  const key = await keyCookie(context);
  check(sid !== before.sid && Number(sid) > 0, `a new session number (${before.sid} -> ${sid})`);
  check(key.value !== before.key && key.httpOnly && key.sameSite === 'Lax',
    `a new key cookie, HttpOnly and SameSite=Lax (${JSON.stringify(key)})`);
  noProblems(page, 'signed-in page');
  // The installation's company is whole: its home page finds every table it reads.
  check(!(await page.content()).includes('Unexpected database response'), 'the home page has no database fault');
  const icon = await page.request.get(`${base}/favicon.ico`);
  check(icon.status() === 200 && icon.headers()['content-type'] === 'image/x-icon',
    `the site's icon is served (${icon.status()})`);

  await page.goto(`${program}?sid=${sid}`);
  check(await loginForm(page) === 0 && await sessionNumber(page) === sid, 'a reload stays signed in');
  await page.reload();
  check(await loginForm(page) === 0, 'and so does the browser\'s reload');

  // The numbers of the page before the sign-in, with the key the browser had then.
  await context.addCookies([{ ...key, value: before.key }]);
  await page.goto(`${program}?sid=${before.sid}`);
  check(await loginForm(page) === 1, 'the session from before the sign-in opens nothing');
  noProblems(page, 'pages after the sign-in');
});
finish();
