// The look of the main screens in the browser, over the real programs of an installation: a list,
// a record in view and in edit, an invoice of 20 lines, the dashboard, the point of sale's sale
// page and an administration page, each at 1024x768 and 1440x900. On each: the page never scrolls
// sideways, no text lies over other text or a control, and text (body, links, buttons) stands at
// least 4.5:1 from its background; the list and the invoice's lines right-align their numbers, a
// record's labels sit beside their controls, the edit form marks its required fields, and the sale
// page's touch targets are at least 44 px. The invoice's printed page and its PDF answer carry no
// toolbar or menu, black on white. Screenshots go to KELM_SCREENS_DIR.
// usage: node screens_look.mjs BASEURL   (KELM_DEFAULT_PW: the first user's password; KELM_PATH: the
// installation, whose cgi-bin holds app_world.cgi and sale_world.cgi; KELM_SCREENS_DIR: where the
// screenshots go)
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { withBrowser, watchedPage, check, noProblemsButMissingIcons, finish, signIn } from './lib/browser.mjs';
import { runWorld, sql } from './lib/world.mjs';

const base = process.argv[2];
const app = `${base}/cgi-bin/kelm-app.cgi`;
const shots = process.env.KELM_SCREENS_DIR || mkdtempSync(join(tmpdir(), 'kelm-screens-'));
mkdirSync(shots, { recursive: true });


const VIEWPORTS = [{ width: 1024, height: 768 }, { width: 1440, height: 900 }];
const navigating = (page, act) => Promise.all([page.waitForNavigation(), act()]);

// ---- what is measured in the page ----------------------------------------------------------------

// Everything the page shows as text or as a control, as boxes clipped by the boxes that scroll or
// hide what overflows them; what a fixed box shows (the warning sign) is left out.
function measure() {
  const clipped = (el, rect) => {
    let r = { left: rect.left, top: rect.top, right: rect.right, bottom: rect.bottom };
    for (let a = el; a && a !== document.body; a = a.parentElement) {
      const cs = getComputedStyle(a);
      if (cs.position === 'fixed') return null;
      if (a !== el && (cs.overflowX !== 'visible' || cs.overflowY !== 'visible')) {
        const c = a.getBoundingClientRect();
        r = { left: Math.max(r.left, c.left), top: Math.max(r.top, c.top), right: Math.min(r.right, c.right), bottom: Math.min(r.bottom, c.bottom) };
      }
    }
    return r.right - r.left > 0.5 && r.bottom - r.top > 0.5 ? r : null;
  };
  const shown = (el) => { const cs = getComputedStyle(el); return cs.visibility === 'visible' && Number(cs.opacity) > 0; };
  const boxes = [];
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const el = node.parentElement;
    if (!node.data.trim() || !el || el.closest('script, style, option, select, textarea, noscript') || !shown(el)) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    for (const rect of range.getClientRects()) {
      const r = clipped(el, rect);
      if (r) boxes.push({ owner: el, r, what: node.data.trim().slice(0, 40) });
    }
  }
  for (const el of document.querySelectorAll('input:not([type=hidden]), select, textarea, button')) {
    if (!shown(el)) continue;
    const r = clipped(el, el.getBoundingClientRect());
    if (r) boxes.push({ owner: el, r, what: `<${el.tagName.toLowerCase()} ${el.id || el.name || ''}>` });
  }
  return boxes;
}

// The pairs of boxes of different elements, neither inside the other, that cover each other by
// more than 2 px each way.
function overlaps() {
  const boxes = window.kelmMeasure();
  const found = [];
  for (let i = 0; i < boxes.length && found.length < 5; i++) {
    for (let j = i + 1; j < boxes.length; j++) {
      const a = boxes[i], b = boxes[j];
      if (a.owner === b.owner || a.owner.contains(b.owner) || b.owner.contains(a.owner)) continue;
      const w = Math.min(a.r.right, b.r.right) - Math.max(a.r.left, b.r.left);
      const h = Math.min(a.r.bottom, b.r.bottom) - Math.max(a.r.top, b.r.top);
      if (w > 2 && h > 2) { found.push(`"${a.what}" / "${b.what}"`); if (found.length >= 5) break; }
    }
  }
  return found;
}

// The contrast of every shown text, link and button against the colour behind it, as the computed
// styles give them (the background found by walking up to the first opaque colour, blending the
// translucent ones). Text over an image and disabled controls are left out.
function contrasts() {
  const rgba = (text) => { const m = text.match(/[\d.]+/g).map(Number); return [m[0], m[1], m[2], m.length > 3 ? m[3] : 1]; };
  const lum = ([r, g, b]) => [r, g, b].map((v) => { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; })
    .reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
  const over = (top, below) => [0, 1, 2].map((i) => top[i] * top[3] + below[i] * (1 - top[3])).concat(1);
  const behind = (el) => {
    const layers = [];
    for (let a = el; a; a = a.parentElement) {
      const cs = getComputedStyle(a);
      if (cs.backgroundImage !== 'none') return null;
      const c = rgba(cs.backgroundColor);
      if (c[3] > 0) layers.push(c);
      if (c[3] >= 1) break;
    }
    return layers.reverse().reduce((acc, c) => over(c, acc), [255, 255, 255, 1]);
  };
  const owners = new Set();
  const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode())
    if (node.data.trim() && node.parentElement && !node.parentElement.closest('script, style, option, select, textarea, noscript'))
      owners.add(node.parentElement);
  document.querySelectorAll('input[type=submit], input[type=button], button').forEach((b) => owners.add(b));
  const poor = [];
  let checked = 0;
  for (const el of owners) {
    const cs = getComputedStyle(el);
    if (cs.visibility !== 'visible' || !el.getClientRects().length || el.disabled) continue;
    const bg = behind(el);
    if (!bg) continue;
    const fg = over(rgba(cs.color), bg);
    const [hi, lo] = [lum(fg), lum(bg)].sort((x, y) => y - x);
    const ratio = (hi + 0.05) / (lo + 0.05);
    checked++;
    if (ratio < 4.5) poor.push(`${el.tagName.toLowerCase()}.${el.className} "${(el.value || el.textContent).trim().slice(0, 30)}" ${ratio.toFixed(2)}`);
  }
  return { checked, poor: poor.slice(0, 5) };
}

// Cells of the lists whose text is a number, and how they are aligned.
function numberCells() {
  const cells = [...document.querySelectorAll('table.iLst td, table.ItRows td')]
    .filter((td) => /^-?[\d.,]+%?$/.test(td.textContent.trim()) && td.getClientRects().length);
  return { count: cells.length, left: cells.filter((td) => !/right|end/.test(getComputedStyle(td).textAlign))
    .map((td) => td.textContent.trim()).slice(0, 5) };
}

// Each label cell of a record (td.fTtl, td.lbl, td.ent_data) and the first thing shown in the cell
// after it: the label ends left of it, on the same line.
function labelsBeside() {
  const pairs = [];
  for (const label of document.querySelectorAll('td.fTtl, td.lbl, td.ent_data')) {
    const data = label.nextElementSibling;
    if (!label.textContent.trim() || !data || !label.getClientRects().length) continue;
    const range = document.createRange();
    range.selectNodeContents(label);
    const l = [...range.getClientRects()].filter((r) => r.width > 0).pop();
    const shown = (selector) => [...data.querySelectorAll(selector)].find((e) => e.getClientRects().length);
    const thing = shown('input:not([type=hidden]), select, textarea') || shown('span, img');
    if (!l || !thing) continue;
    const d = thing.getBoundingClientRect();
    const centre = (l.top + l.bottom) / 2;
    pairs.push({ text: label.textContent.trim(), ok: l.right <= d.left + 1 && centre >= d.top - 2 && centre <= d.bottom + 2 });
  }
  return { count: pairs.length, wrong: pairs.filter((p) => !p.ok).map((p) => p.text).slice(0, 5) };
}

function requiredMarks() {
  const marks = [...document.querySelectorAll('span.Reqrd')].filter((s) => s.getClientRects().length);
  return { count: marks.length, unmarked: marks.filter((s) => !getComputedStyle(s, '::after').content.includes('*')).length };
}

// The sale page's touch targets smaller than 44 px either way.
function smallTargets() {
  const targets = [...document.querySelectorAll('a.product, a.service, #item_ctrls input, #kit_bc1, #dit_qty, #irows tr[onclick]')]
    .filter((e) => e.getClientRects().length);
  return { count: targets.length, small: targets.map((e) => e.getBoundingClientRect())
    .filter((r) => r.width < 43.5 || r.height < 43.5).map((r) => `${Math.round(r.width)}x${Math.round(r.height)}`) };
}

// ---- the checks every screen passes --------------------------------------------------------------

async function checkScreen(page, name, size, extra) {
  const at = `${name} at ${size.width}x${size.height}`;
  await page.evaluate(`window.kelmMeasure = ${measure.toString()}`);
  const widths = await page.evaluate(() => [document.documentElement.scrollWidth, document.documentElement.clientWidth]);
  check(widths[0] <= widths[1], `${at}: no sideways scroll of the page (${widths[0]} in ${widths[1]})`);
  const overlapping = await page.evaluate(overlaps);
  check(overlapping.length === 0, `${at}: no text over other text or a control${overlapping.length ? ': ' + overlapping.join('; ') : ''}`);
  const contrast = await page.evaluate(contrasts);
  check(contrast.checked > 10 && contrast.poor.length === 0,
    `${at}: text, links and buttons at 4.5:1 or more (${contrast.checked} checked${contrast.poor.length ? ': ' + contrast.poor.join('; ') : ''})`);
  for (const kind of extra) {
    if (kind === 'numbers') {
      const numbers = await page.evaluate(numberCells);
      check(numbers.count > 0 && numbers.left.length === 0, `${at}: the list's ${numbers.count} numbers right-aligned ${numbers.left.join(' ')}`);
    } else if (kind === 'labels') {
      const labels = await page.evaluate(labelsBeside);
      check(labels.count > 5 && labels.wrong.length === 0, `${at}: ${labels.count} labels beside their values ${labels.wrong.join(', ')}`);
    } else if (kind === 'required') {
      const marks = await page.evaluate(requiredMarks);
      check(marks.count > 0 && marks.unmarked === 0, `${at}: ${marks.count} required fields marked with *`);
    } else if (kind === 'touch') {
      const touch = await page.evaluate(smallTargets);
      check(touch.count > 5 && touch.small.length === 0, `${at}: ${touch.count} touch targets of 44 px or more ${touch.small.join(' ')}`);
    }
  }
  await page.screenshot({ path: join(shots, `${name}-${size.width}.png`), fullPage: true });
}

// The invoice's printed page (kelmprint.css) and its PDF answer, from the invoice's screen: the
// document without the screen's toolbar and menus, black on white.
async function checkPrinted(page, context) {
  const address = (id) => page.locator(id).first().getAttribute('onclick').then((o) => o.match(/'([^']+)'/)[1].replace(/&amp;/g, '&'));
  const printAddress = await address('#aPrint');
  const pdfAddress = await address('#aPDF');
  const printed = await context.newPage();
  // The printed page opens the browser's print dialog itself; the test prints it to a PDF instead.
  await printed.addInitScript(() => { window.print = () => {}; });
  await printed.goto(printAddress);
  await printed.emulateMedia({ media: 'print' });
  const frame = await printed.evaluate(() => {
    const seen = (selector) => [...document.querySelectorAll(selector)].some((e) => e.getClientRects().length > 0);
    const body = getComputedStyle(document.body);
    return { sheet: [...document.querySelectorAll('link[rel=stylesheet]')].some((l) => /kelmprint\.css$/.test(l.href)),
      bars: seen('#tb_up, #tb_down, div.tb2it, img.tb-ctrl, input.tb-ctrl'), menus: seen('td#rightmnu, td#leftmnu, div.mainmenu, table.AppTtl, div#TopMnu'),
      colours: [body.color, body.backgroundColor], text: document.body.innerText };
  });
  check(frame.sheet, 'the printed invoice links kelmprint.css');
  check(!frame.bars && !frame.menus, 'the printed invoice shows no toolbar or menu');
  check(frame.colours[0] === 'rgb(0, 0, 0)' && frame.colours[1] === 'rgb(255, 255, 255)',
    `black on white (${frame.colours.join(' on ')})`);
  check(frame.text.includes('Parafuso sextavado M20'), 'with all its lines');
  const work = mkdtempSync(join(tmpdir(), 'kelm-print-'));
  try {
    writeFileSync(join(work, 'printed.pdf'), await printed.pdf({ format: 'A4' }));
    const answer = await page.request.get(pdfAddress);
    writeFileSync(join(work, 'answer.pdf'), await answer.body());
    for (const [file, what] of [['printed.pdf', 'the printed page as the browser prints it'], ['answer.pdf', 'the PDF answer']]) {
      const text = execFileSync('pdftotext', ['-layout', join(work, file), '-'], { encoding: 'utf8' });
      const frameWords = ['Dashboard', 'Task Manager', 'Global Scope', 'Webshop Invoicing', 'Void', 'Modify'].filter((w) => text.includes(w));
      check(text.includes('Parafuso sextavado M20') && frameWords.length === 0,
        `${what} holds the invoice's lines and no toolbar or menu ${frameWords.join(', ')}`);
    }
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
  await printed.close();
}

// ---- the company ---------------------------------------------------------------------------------

// The tables of kelm-app and the point of sale's world both name a warehouse W1 and a customer C1:
// the first ones are renamed before the sale's world is laid out over them.
function layOutCompany() {
  runWorld('app_world', ['--board']);
  sql("UPDATE ent_c_ent SET ent_id='C0'; UPDATE stk_warehouse SET kwh_id='W0'; DELETE FROM stk_wh_stt");
  runWorld('sale_world', []);
  sql("INSERT INTO ent_c_ent (ent_id, ent_name, ent_taxid, ent_cur) SELECT CONCAT('K', seq), CONCAT('Cliente numero ', seq, ' Lda'), " +
      "500000000 + seq, 'EUR' FROM seq_1_to_30");
  // FT 100 (row 11) with 20 lines.
  sql("INSERT INTO doc_c_dit (dit_dhd, dit_typcod, dit_type, dit_s_stt, dit_kit_id, dit_descr, dit_qty, dit_unit, dit_up, dit_tliq, " +
      "dit_pos) SELECT 11, 'Ic', 'P', 'P00000', 'A1', CONCAT('Parafuso sextavado M', seq), seq, 'UN', 2.5, seq * 2.5, seq " +
      'FROM seq_1_to_20');
}

// The screens, each opened from a signed-in page: how to reach it and what it checks beyond the
// common checks.
const SCREENS = [
  { name: 'list', extra: [], readme: true, async open(page, sid) {
    await page.goto(`${app}?sid=${sid}&app=C`);
    await navigating(page, () => page.locator('#aSearch').first().click());
    check(await page.locator('table.iLst tr.ln0, table.iLst tr.ln1').count() >= 30, 'the customers list shows its rows');
  } },
  { name: 'record-view', extra: ['labels'], async open(page, sid) {
    await page.goto(`${app}?sid=${sid}&app=C&EDet:stt=110&EDet:rfi=1`);
  } },
  { name: 'document', extra: ['numbers', 'labels'], readme: true, async open(page, sid) {
    // Through invoicing's home, as a user comes to an invoice.
    await page.goto(`${app}?sid=${sid}&app=B&home=1`);
    await page.goto(`${app}?sid=${sid}&app=B&DDet:stt=110&DDet:rfi=11`);
    check(await page.locator('table.ItRows tr[id^="row-"]').count() === 20, 'the invoice shows its 20 lines');
  } },
  { name: 'dashboard', extra: [], async open(page, sid) {
    await page.goto(`${app}?sid=${sid}&app=/1002&home=1`);
    check(await page.locator('table.diagram').count() > 0, 'the dashboard shows its chart');
  } },
  { name: 'sale', extra: ['touch'], async open(page, sid) {
    await page.goto(`${base}/cgi-bin/kelm-pos.cgi?sid=${sid}&boffice=1`);
    if (await page.locator('#posseries a.sale_ctrl').count() === 0) {
      await navigating(page, () => page.locator('#posmenu3 a#aEnter_Begin_Cash').click());
      await page.fill('#pj_begin', '50');
      await navigating(page, () => page.locator('input[name=_aSave], input#_aSave, input#aSave').first().click());
    }
    await navigating(page, () => page.locator('#posseries a.sale_ctrl').first().click());
    await page.locator('#products_view a.product').first().waitFor();
    await page.fill('#kit_bc1', 'AG1');
    await page.press('#kit_bc1', 'Enter');
    await page.waitForFunction(() => document.querySelectorAll('#irows tr[onclick]').length === 1);
  } },
  { name: 'admin', extra: [], async open(page, sid) {
    await page.goto(`${base}/cgi-bin/kelm-admin.cgi?app=0&call=kelm&caller=kelm-app.cgi&sid=${sid}`);
    await navigating(page, () => page.locator('div.mainmenu a[href*="sapp=sys_priv"]').click());
    check(await page.locator('table.priv').count() > 0, 'the administration page shows the privileges');
  } },
  // Last: the session keeps the record in edit until it is saved or cancelled.
  { name: 'record-edit', extra: ['labels', 'required'], async open(page, sid) {
    await page.goto(`${app}?sid=${sid}&app=C&EDet:stt=110&EDet:rfi=1`);
    await navigating(page, () => page.locator('#aModify').first().click());
  } },
];

await withBrowser(async (context) => {
  const page = await watchedPage(context);
  const sid = await signIn(page, app);
  layOutCompany();
  for (const screen of SCREENS) {
    await page.setViewportSize(VIEWPORTS[0]);
    await screen.open(page, sid);
    // The README's pictures (www/screenshots): a list and a document as the top of a 1024 px wide
    // screen shows them.
    if (screen.readme) await page.screenshot({ path: join(shots, `readme-${screen.name}.png`), clip: { x: 0, y: 0, width: 1024, height: 600 } });
    for (const size of VIEWPORTS) {
      await page.setViewportSize(size);
      await checkScreen(page, screen.name, size, screen.extra);
    }
    noProblemsButMissingIcons(page, screen.name);
    if (screen.name === 'document') await checkPrinted(page, context);
  }
});
console.log(`screenshots in ${shots}`);
finish();
