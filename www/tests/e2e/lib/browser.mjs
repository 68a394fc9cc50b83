// Headless Debian chromium for the browser tests, with every page problem collected: script
// errors, console errors and failed requests (a missing script, style sheet or image).
import { chromium } from 'playwright-core';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const ARGS = ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync'];

export async function withBrowser(run) {
  const profile = mkdtempSync(join(tmpdir(), 'kelm-e2e-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium', headless: true, args: ARGS,
    viewport: { width: 1024, height: 700 }, acceptDownloads: true });
  try {
    return await run(context);
  } finally {
    await context.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

// A new page whose problems gather in page.problems.
export async function watchedPage(context) {
  const page = await context.newPage();
  page.problems = [];
  page.on('pageerror', (e) => page.problems.push(`script error: ${e.message}`));
  // A failed load is reported with its address by the response handler below; the console line
  // without the address is left out (the browser's own favicon request gives one too).
  page.on('console', (m) => {
    if (m.type() === 'error' && !m.text().startsWith('Failed to load resource'))
      page.problems.push(`console: ${m.text()}`);
  });
  // A request the browser itself cancelled because the page moved on (net::ERR_ABORTED: a style sheet
  // still loading when a click leaves the page, on a loaded machine) is no fault of the page.
  page.on('requestfailed', (r) => {
    if (r.failure()?.errorText !== 'net::ERR_ABORTED') page.problems.push(`request failed: ${r.url()}`);
  });
  page.on('response', (r) => { if (r.status() >= 400) page.problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  return page;
}

let failures = 0;
export function check(condition, what) {
  if (condition) { console.log(`ok   ${what}`); return; }
  failures++;
  console.log(`FAIL ${what}`);
}

export function noProblems(page, what) {
  check(page.problems.length === 0, `${what}: no page problems${page.problems.length ? ' (' + page.problems.join('; ') + ')' : ''}`);
  page.problems.length = 0;
}

// noProblems, leaving out the icons a screen names that are not in www/images (or its folder of a
// layout) yet: their 404s are not the screen's problems.
export function noProblemsButMissingIcons(page, what) {
  page.problems = page.problems.filter((p) => !/^HTTP 404: .*\/images\/(\d+\/)?[a-z_]+\.png$/.test(p));
  noProblems(page, what);
}

export function finish() {
  if (failures) { console.log(`${failures} check(s) failed`); process.exit(1); }
  console.log('all checks passed');
}

// Signs the development company's first user in through a program's sign-in form (the password
// from KELM_DEFAULT_PW, as run.sh --seed sets it) and answers the session number of the new session.
export async function signIn(page, program) {
  await page.goto(program);
  await page.fill('#lUser', 'User');
  await page.fill('#lPassword', process.env.KELM_DEFAULT_PW);
  await Promise.all([page.waitForNavigation(), page.locator('#aLogin').click()]);
  return page.inputValue('input[name=sid]');
}

// Clicks the first element `selector` finds and waits for the page it sends.
export async function submit(page, selector) {
  await Promise.all([page.waitForNavigation(), page.locator(selector).first().click()]);
}

// Signs in at kelm-app (signIn) and opens kelm-admin's home page as kelm-app's administration link does;
// answers the session number.
export async function openAdministration(page, base) {
  const sid = await signIn(page, `${base}/cgi-bin/kelm-app.cgi`);
  check(Number(sid) > 0, 'signed in to kelm-app');
  await page.goto(`${base}/cgi-bin/kelm-admin.cgi?app=0&call=kelm&caller=kelm-app.cgi&sid=${sid}`);
  return sid;
}

// Runs `act` (a click, a key) and answers the one dialog it opens; gives the dialog's text. An
// accepted dialog is expected to send the page, so the navigation is awaited too.
export async function answerDialog(page, act, accept) {
  let text = null;
  page.once('dialog', async (dialog) => {
    text = dialog.message();
    if (accept) await dialog.accept(); else await dialog.dismiss();
  });
  if (accept) await Promise.all([page.waitForNavigation(), act()]);
  else await act();
  return text;
}

// Clicks something in a pop-up that closes itself from the click's own handler and waits until
// it is gone. The click may then report its page closed mid-action, which is the expected end.
export async function clickClosing(popup, target) {
  const closed = popup.waitForEvent('close');
  const locator = typeof target === 'string' ? popup.locator(target) : target;
  await locator.click({ noWaitAfter: true }).catch((e) => { if (!popup.isClosed()) throw e; });
  await closed;
}
