// The lead manager in the browser, after a sign-in: the list opens a lead on a row's click; the lead
// form converts one lead into a new customer and forwards another to an existing customer, whose
// list must be chosen first; both then show their state and customer instead of the controls.
// usage: node leads.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/crm_host.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);
  const send = (locator) => Promise.all([page.waitForNavigation(), locator.dispatchEvent('click')]);
  const state = async () => (await page.locator('#LeadState').textContent()).replace(/\s+/g, ' ').trim();

  await open('setup=1&demo=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables, customer and leads are laid out');

  await open('app=/37&home=1');
  const rows = page.locator('#outbound tr[onclick]');
  check(await rows.count() === 2, 'the list shows the two leads');
  noProblemsButMissingIcons(page, 'the list');

  // The first lead: a click on its row, then the conversion.
  await Promise.all([page.waitForNavigation(), rows.filter({ hasText: 'One Ltd' }).click()]);
  check(await page.locator('#fwdexp').count() === 1, 'an open lead offers conversion and forwarding');
  await send(page.locator('[name=aNew_Customer]'));
  check((await state()).includes('New Customer') && (await state()).includes('One Ltd'),
    `the converted lead names its new customer (${await state()})`);
  check(await page.locator('#fwdexp').count() === 0, 'a converted lead offers no conversion');
  noProblemsButMissingIcons(page, 'the conversion');

  // The second lead: forwarding asks for a customer first.
  await open('app=/37&home=1');
  await Promise.all([page.waitForNavigation(), rows.filter({ hasText: 'Two Ltd' }).click()]);
  await page.locator('[name=aAssign_Lead]').click();
  check(await page.locator('#fwdexp').count() === 1, 'without a customer chosen nothing is sent');
  // The customer is named by its code in the box beside the button.
  await page.fill('[name=lea_cust_code]', 'C1');
  await send(page.locator('[name=aAssign_Lead]'));
  check((await state()).includes('Forwarded') && (await state()).includes('Alpha Shop'),
    `the forwarded lead names its customer (${await state()})`);
  noProblemsButMissingIcons(page, 'the forwarding');
});
finish();
