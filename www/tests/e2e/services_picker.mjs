// The services page in the browser: a service whose description holds quotes, an apostrophe and a
// closing script tag is made through the new-service form, picked in the picker pop-up and handed
// to the opener's line fields exactly as stored; the export buttons of the page and of the import
// page download "service-export.csv" with scripts that parse.
// usage: node services_picker.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons as screenProblems, finish, signIn, clickClosing } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/service_screens.cgi`;
const description = `Tubo 1/2" d'agua </script> & co`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  await page.goto(`${program}?sid=${sid}&tables=1&home=1`);
  screenProblems(page, 'services page');

  // A new service through the page's own link and form.
  await Promise.all([page.waitForNavigation(), page.locator('a[href*="srv:mode=201"]').first().click()]);
  await page.fill('#srv_descr', description);
  await page.fill('#srv_unit', 'M');
  await Promise.all([page.waitForNavigation(), page.locator('input[name=aSave]').first().click()]);
  check((await page.textContent('body')).includes(description), 'the list shows the new service');

  // An opener with the line fields the picker fills.
  await page.evaluate(() => {
    for (const name of ['dit_type', 'dit_itm', 'kit_bc1', 'dit_descr', 'dit_up', 'dit_unit', 'dit_tax', 'dit_tax2']) {
      const input = document.createElement('input');
      input.id = name;
      document.body.appendChild(input);
    }
  });
  const [picker] = await Promise.all([
    context.waitForEvent('page'),
    page.evaluate((url) => { window.open(url, 'wSrv'); }, `${program}?sid=${sid}&page=pick&wSrv=1`),
  ]);
  picker.problems = [];
  picker.on('pageerror', (e) => picker.problems.push(`script error: ${e.message}`));
  await picker.waitForLoadState();
  await clickClosing(picker, picker.locator('a.Subtil[onclick*="sel_itm"]').first());
  check(picker.problems.length === 0, `the picker's link runs (${picker.problems.join('; ')})`);
  check(await page.inputValue('#dit_descr') === description, `the opener gets the description intact (${await page.inputValue('#dit_descr')})`);
  check(await page.inputValue('#dit_type') === 'S', 'as a service line');
  check(await page.inputValue('#dit_unit') === 'M', 'with its unit');
  check(/^\d+$/.test(await page.inputValue('#dit_itm')) && (await page.inputValue('#kit_bc1')) !== '', 'with its record number and code');

  // The export button of the page and of the import page.
  for (const query of ['home=1', 'srvimport=1']) {
    await page.goto(`${program}?sid=${sid}&${query}`);
    const [download] = await Promise.all([page.waitForEvent('download'), page.locator('#aExport_Services').click()]);
    check(download.suggestedFilename() === 'service-export.csv', `${query}: the export downloads ${download.suggestedFilename()}`);
    // The browser reports the address that became a download as an aborted request.
    page.problems = page.problems.filter((p) => !/^request failed: .*download=1/.test(p));
    screenProblems(page, `${query}: export`);
  }
});
finish();
