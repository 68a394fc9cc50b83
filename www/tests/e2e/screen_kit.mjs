// The small screens of screenkit.h in the browser, after a sign-in: a managed form's toolbar adds a
// row, opens it from the list, modifies it and cancels the change after the confirmation; the task
// form shows its fields only while its check box is ticked and refuses an empty description with a
// translation holding an apostrophe, quotes and an ampersand, then registers the task.
// usage: node screen_kit.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password)
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, signIn } from './lib/browser.mjs';

const base = process.argv[2];
const program = `${base}/cgi-bin/screen_kit.cgi`;
const description = 'Task\'s "description" & more';

const managed = (page) => page.locator('#managed').textContent();
const control = (page, name) => page.locator(`input[name=${name}]:visible`).first();
const submitWith = (page, click) => Promise.all([page.waitForNavigation(), click()]);

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, program);
  const open = (query) => page.goto(`${program}?sid=${sid}&${query}`);

  // The managed form over the task types, starting from its list.
  await open('screen=managed&init=101&browse=1&mgf_s=101');
  check((await managed(page)) === 'answer=1 mode=101 rfi=0', 'the list is shown');
  await submitWith(page, () => control(page, 'aNew').click());
  check((await managed(page)) === 'answer=1 mode=201 rfi=0', `New opens the add form (${await managed(page)})`);
  await page.fill('#aty_id', 'CALL');
  await page.fill('#aty_title', 'Phone call');
  await submitWith(page, () => control(page, 'aSave').click());
  check((await managed(page)) === 'answer=1 mode=101 rfi=1', `Save stores the row and lists it (${await managed(page)})`);
  await submitWith(page, () => page.locator('#mgflist_aty tr', { hasText: 'Phone call' }).click());
  check((await managed(page)) === 'answer=1 mode=110 rfi=1', 'a row of the list opens its display');
  await submitWith(page, () => control(page, 'aModify').click());
  check((await managed(page)) === 'answer=1 mode=202 rfi=1', 'Modify opens the edit form');
  await page.fill('#aty_title', 'Changed');
  let question = null;
  page.once('dialog', async (dialog) => { question = dialog.message(); await dialog.accept(); });
  await submitWith(page, () => control(page, 'aCancel').click());
  check(question === 'Any changes will be ignored', `Cancel asks first (${question})`);
  check((await managed(page)) === 'answer=1 mode=101 rfi=1', 'and goes back to the list');
  check(await page.locator('#mgflist_aty tr', { hasText: 'Phone call' }).count() === 1, 'with the row unchanged');
  noProblemsButMissingIcons(page, 'the managed form');

  // The task form with its check box, in a language of its own.
  await open('screen=task&prefix=tsk&box=_sAdd_Task&init=1&letter=c&ent=1&kitlang=1');
  check(!(await page.locator('#add_action').isChecked()), 'the box starts unticked');
  check(!(await page.locator('#act_fields').isVisible()), 'the task fields are hidden while it is');
  // A company without task types: the unwanted task's empty required type must not stop the host
  // form's submit, and a wanted one's must.
  const types = await page.evaluate(() => {
    const list = document.getElementById('act_type'), options = list.innerHTML;
    list.innerHTML = '';
    return options;
  });
  check(await page.evaluate(() => ChkForm()), 'an unticked task block holds up no submit');
  await page.locator('#add_action').check();
  check(await page.locator('#act_fields').isVisible(), 'ticking the box shows them');
  check(!(await page.evaluate(() => ChkForm())), 'a ticked block with no task type is refused');
  await page.locator('#qvAlertBox button').click();
  await page.evaluate((options) => { document.getElementById('act_type').innerHTML = options; }, types);
  await page.locator('#aRegister_New_Task').click();
  const refusal = await page.locator('#qvAlertBox .qvBoxText').textContent();
  check(refusal === description, `an empty description is refused, named by its translation (${refusal})`);
  check((await page.locator('#task').textContent()) === 'saved=0', 'and the form is not sent');
  await page.locator('#qvAlertBox button').click();
  await page.fill('#act_descr', 'Call back');
  await submitWith(page, () => page.locator('#aRegister_New_Task').click());
  check((await page.locator('#task').textContent()) === 'saved=1', 'a described task is registered');
  check(await page.locator('#add_action').isChecked(), 'the box stays ticked for the next task');
  check(await page.locator('#act_fields').isVisible(), 'with its fields shown');
  noProblemsButMissingIcons(page, 'the task form');
});
finish();
