// The documents home page in the browser, after a sign-in: picking another series and pressing New
// opens the record screen in that series; on a user report's parameter page a stored value holding
// quotes, a script end and "&" runs nothing and reaches the report page's address whole.
// usage: node doc_home.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, signIn, finish } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/dochome_host.cgi`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  await open('setup=1&demo=1');
  check((await page.locator('#setup').textContent()) === '1', 'the tables, series and report are laid out');

  await open('home=1');
  check(await page.locator('#lDocument7').isChecked(), 'the first series is the chosen one');
  check((await page.locator('#lDocument8').getAttribute('ser_imp')) === '0', 'a credit-note series imports nothing');
  await page.locator('label[for=lDocument8]').click();
  check(await page.locator('#lDocument8').isChecked(), 'its label picks the credit-note series');
  check(/DocSel/.test(await page.locator('label[for=lDocument8]').getAttribute('class')), 'the picked series stands out');
  noProblemsButMissingIcons(page, 'the home page');
  await Promise.all([page.waitForNavigation(), page.locator('input[name=aNew]:visible').first().click()]);
  const record = await page.locator('#record').textContent();
  check(record === 'ser=8', `New opens the record screen in the picked series (${record})`);
  check((await page.locator('input[name=bFmDoc]').count()) === 1, 'the record screen shows its edit page');
  noProblemsButMissingIcons(page, 'the new document');

  const value = "';</script>&x";
  await open(`home=1&repmenu=Vendas&regiao=${encodeURIComponent(value)}`);
  await open('home=1&repmenu=Vendas');
  check((await page.locator('#regiao').inputValue()) === value, 'the parameter shows the value used last');
  check(await page.evaluate(() => typeof submit_req === 'function'), 'the page script is whole');
  noProblemsButMissingIcons(page, 'the report page');

  let address = null;
  await context.route('**/includes/kelm_report.php**', (route) => {
    address = route.request().url();
    return route.fulfill({ status: 200, contentType: 'text/html', body: '<p>report</p>' });
  });
  const [report] = await Promise.all([context.waitForEvent('page'), page.locator('#sGo, input[name=sGo]').first().click()]);
  await report.waitForLoadState();
  const url = new URL(address || report.url());
  check(url.searchParams.get('regiao') === value, `the value reaches the report page whole (${url.search})`);
  check(url.searchParams.get('title') === 'Vendas por região', `the title is the description (${url.searchParams.get('title')})`);
  check(/\/documents\/reports\/vendas\.php$/.test(url.searchParams.get('report')), 'the report file is under documents/reports');
  noProblemsButMissingIcons(page, 'the report page after Go');
});
finish();
