// The discount grid and the entity import wizard in the browser, after a sign-in: an empty grid
// takes its cells from an uploaded file, the grid is edited in place and saved; the import wizard
// goes from the home page's menu through the file, its preview and the import to its end.
// usage: node entity_import.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/parties_host.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);
  // The page's reload prompt (client files of another build) lies over the controls of these short
  // pages: the click goes to the control itself.
  const send = (locator) => Promise.all([page.waitForNavigation(), locator.dispatchEvent('click')]);

  await open('setup=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables are laid out');

  // The empty grid: the hint and the import form.
  await open('area=C&home=1');
  await open('sapp=dsc_cat&home=1');
  check(await page.locator('input[name=sFile]').count() === 1, 'an empty grid offers its import');
  await page.setInputFiles('input[name=sFile]', {
    name: 'grid.csv', mimeType: 'text/csv',
    buffer: Buffer.from('Group;Category;Title;Discount\nG1;K1;First;10\nG2;K1;First;5\nG1;K2;Second;7\n'),
  });
  await send(page.locator('[name=aImport_Discounts]'));
  check((await page.content()).includes('Successfully read'), 'the file was read');
  noProblemsButMissingIcons(page, 'the grid import');

  await open('sapp=dsc_cat&home=1');
  const cells = await page.locator('#DscGrid td.LstDat1, #DscGrid td.LstDat2').allTextContents();
  check(cells.map((c) => c.trim()).join('|') === '10%|5%|7%|', `the grid shows the cells (${cells.join('|')})`);
  await send(page.locator('a[href*="dct:mode=202"]').first());
  check(await page.locator('#DscGrid input').count() === 4, 'editing shows a field per cell');
  await page.fill('#dsc_dsc_10001', '12');
  await page.fill('#dsc_dsc_0', '0');
  await send(page.locator('[name=aSave]').first());
  const saved = await page.locator('#DscGrid td.LstDat1, #DscGrid td.LstDat2').allTextContents();
  check(saved.map((c) => c.trim()).join('|') === '|5%|7%|12%', `the saved grid (${saved.join('|')})`);
  noProblemsButMissingIcons(page, 'the grid');

  // The import wizard from the home page's menu.
  await open('area=C&home=1');
  await send(page.locator('a[name=aImport_File]'));
  check(await page.locator('#EntImport1').count() === 1, 'the first step');
  const record = (code, name) => Array.from({ length: 27 }, (_, i) => (i === 0 ? code : i === 1 ? name : '')).map((v) => `"${v}"`).join(';');
  await page.setInputFiles('input[name=imp_file]', {
    name: 'entities.csv', mimeType: 'text/csv',
    buffer: Buffer.from(`${record('W1', 'Web One')}\r\n${record('W2', 'Web Two')}\r\n`),
  });
  await send(page.locator('[name=aNext]'));
  check(await page.locator('#EntImport2').count() === 1, 'the preview step');
  check((await page.locator('#InputFile').textContent()).trim() === 'entities.csv', 'the preview names the file');
  await send(page.locator('[name=aNext]'));
  check(await page.locator('#EntImport3').count() === 1, 'the imported step');
  check((await page.locator('#Created').textContent()).trim() === '2', 'two entities created');
  await send(page.locator('[name=aFinish]'));
  check(await page.locator('[id^=EntImport]').count() === 0, 'Finish ends the wizard');
  noProblemsButMissingIcons(page, 'the import wizard');
});
finish();
