// The document record screen in the browser, after a sign-in: on a displayed open invoice the
// reference takes a new value in place (the shell's "dy1" service) and a new page shows it stored;
// the texts stored with quotes and a script element (the series' title, the notes, a line's unit,
// the customer's e-mail in its row and its link) show as typed and run nothing.
// usage: node doc_record.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, signIn } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/doc_record.cgi`;
const markup = `'"<script>ran=1</script>`;

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  await page.goto(`${program}?sid=${sid}&setup=1`);
  const invoice = Number(await page.locator('#setup').textContent());
  check(invoice > 0, 'the tables and the invoice are laid out');
  const show = () => page.goto(`${program}?sid=${sid}&DDet:stt=110&DDet:rfi=${invoice}`);
  const reference = page.locator(`#dhd_ref_${invoice}_data`);

  await show();
  check((await reference.textContent()).trim() === 'first', 'the invoice shows its reference');
  const typed = `O'Neil "<b>2</b>"`;
  await page.click(`#dhd_ref_${invoice}_img`);
  await reference.locator('input').fill(typed);
  await reference.locator('input').press('Enter');
  await page.waitForFunction((id) => !document.querySelector(`#dhd_ref_${id}_data input`), invoice);
  await show();
  check((await reference.textContent()).trim() === typed, `a new page shows the stored reference (${await reference.textContent()})`);

  const text = await page.locator('body').innerText();
  for (const [what, shown] of [['the subtitle with the series title', `FT ${markup} Nº FT 1`],
    ['the notes', `Entregar ${markup}`],
    ["the line's unit", 'm"<script>']])
    check(text.includes(shown), `${what} shows as text`);
  check((await page.locator('#ent_email').inputValue()) === `c1${markup}@example.pt`, "the customer's e-mail shows as typed");
  const mail = page.locator('a.iEml');
  check((await mail.getAttribute('href')) === `mailto:c1${markup}@example.pt`, 'the e-mail link holds the address');
  check((await mail.locator('img').getAttribute('title')) === `c1${markup}@example.pt`, 'its title is the address');
  check(await page.evaluate(() => typeof window.ran === 'undefined'), 'no stored text ran as a script');
  check((await page.locator('script', { hasText: 'ran=1' }).count()) === 0, 'no stored text became a script element');
  noProblemsButMissingIcons(page, 'the record screen');
});
finish();
