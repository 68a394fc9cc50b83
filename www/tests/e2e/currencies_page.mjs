// The currencies page in the browser, in a language whose texts hold apostrophes, quotes and
// ampersands: the confirmation of a delete and of a cancelled change show those texts whole, and
// the buttons do what the answer to them says; the link that makes a currency the base one posts.
// usage: node currencies_page.mjs BASEURL
import { withBrowser, watchedPage, check, noProblems, finish, answerDialog } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/shell_pages.cgi`;

const deleteQuestion = 'Apagar moeda. Os dados d\'esta moeda perdem-se: "tudo" & mais';
const cancelQuestion = 'As alteracoes nao ficam d\'aqui & "nunca"';
const listedCodes = (page) => page.locator('td.list tr td:nth-child(2) a').allTextContents();

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  await page.goto(`${program}?seed=1&lang=PT.PT`);
  check((await listedCodes(page)).join(' ') === 'EUR GBP USD', 'the list shows the three currencies');
  noProblems(page, 'the currencies page');

  // The record of USD, from its row of the list, and its delete.
  await Promise.all([page.waitForNavigation(), page.locator('td.list a.subtil', { hasText: 'USD' }).click()]);
  check(await page.locator('table.FmTab.view').count() === 1, 'the record of USD is shown');
  let question = await answerDialog(page, () => page.locator('#aDelete').click(), false);
  check(question === deleteQuestion, `the delete asks the whole translated question (${question})`);
  check((await listedCodes(page)).includes('USD'), 'a refused confirmation deletes nothing');
  question = await answerDialog(page, () => page.locator('#aDelete').click(), true);
  check(question === deleteQuestion, 'the same question once more');
  check((await listedCodes(page)).join(' ') === 'EUR GBP', `USD is deleted (${(await listedCodes(page)).join(' ')})`);
  noProblems(page, 'the delete');

  // A change of GBP, cancelled.
  await Promise.all([page.waitForNavigation(), page.locator('td.list a.subtil', { hasText: 'GBP' }).click()]);
  await Promise.all([page.waitForNavigation(), page.locator('#aModify').click()]);
  check(await page.locator('input#cur_name').count() === 1, 'the change form of GBP is shown');
  await page.fill('#cur_name', 'Not saved');
  question = await answerDialog(page, () => page.locator('#curbuttons #aCancel').click(), false);
  check(question === cancelQuestion, `the cancel asks the whole translated question (${question})`);
  check(await page.inputValue('#cur_name') === 'Not saved', 'a refused confirmation keeps the form');
  await answerDialog(page, () => page.locator('#curbuttons #aCancel').click(), true);
  check(await page.locator('input#cur_name').count() === 0, 'the confirmed cancel leaves the form');
  check((await page.textContent('td.list')).includes('Pound'), 'the name is not changed');
  noProblems(page, 'the cancel');

  // "Set as Base Currency" posts its link with the page's action number.
  await Promise.all([page.waitForNavigation(), page.locator('td.list a.subtil', { hasText: 'GBP' }).click()]);
  const setBase = page.locator('a.iLnk[onclick*="set_base_cur=1"]');
  check(await setBase.count() === 1, 'the record of GBP offers to make it the base currency');
  await Promise.all([page.waitForNavigation(), setBase.click()]);
  check((await page.innerHTML('td.list')).includes('<b>GBP</b>'), `GBP is the base currency (${await page.innerHTML('td.list')})`);
  noProblems(page, 'the base currency');
});
finish();
