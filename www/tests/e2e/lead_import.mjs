// The lead import wizard in the browser, after a sign-in: from the top menu's data import entry
// through the file, its preview and the import to its end.
// usage: node lead_import.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/leadimport_host.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);
  // The page's reload prompt (client files of another build) lies over the controls of these short
  // pages: the click goes to the control itself.
  const send = (locator) => Promise.all([page.waitForNavigation(), locator.dispatchEvent('click')]);

  await open('setup=1');
  check((await page.locator('#setup').textContent()) === '1', 'the lead table is laid out');

  await open('home=1');
  await send(page.locator('a[name=aData_Import]'));
  check(await page.locator('#EntImport1').count() === 1, 'the first step');
  const record = (contact, email) => Array.from({ length: 16 }, (_, i) => (i === 4 ? contact : i === 6 ? email : ''))
    .map((v) => `"${v}"`).join(',');
  await page.setInputFiles('input[name=imp_file]', {
    name: 'leads.csv', mimeType: 'text/csv',
    buffer: Buffer.from(`${record('Ann Web', 'ann@web.example')}\r\n${record('Bob Web', 'bob@web.example')}\r\n`),
  });
  await send(page.locator('[name=aNext]'));
  check(await page.locator('#EntImport2').count() === 1, 'the preview step');
  check((await page.locator('#InputFile').textContent()).trim() === 'leads.csv', 'the preview names the file');
  await send(page.locator('[name=aNext]'));
  check(await page.locator('#EntImport3').count() === 1, 'the imported step');
  check((await page.locator('#Created').textContent()).trim() === '2', 'two leads created');
  await send(page.locator('[name=aFinish]'));
  check(await page.locator('#leadpage').count() === 1, 'Finish returns to the lead page');
  noProblemsButMissingIcons(page, 'the lead import wizard');
});
finish();
