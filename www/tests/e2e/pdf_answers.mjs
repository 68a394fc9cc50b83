// PDF answers through the web server: each of five requests gets a whole PDF, and once the answers
// are in, the installation's temporary folder holds nothing of theirs (the web server may end a
// program as soon as its answer is through, so nothing may be left for a clean-up after it).
// usage: node pdf_answers.mjs BASEURL   (run.sh gives KELM_PATH, the installation root)
import { readdirSync } from 'node:fs';
import { check, finish } from './lib/browser.mjs';

const base = process.argv[2];
const temp = `${process.env.KELM_PATH}/temp`;

for (let i = 1; i <= 5; i++) {
  const answer = await fetch(`${base}/cgi-bin/framed_page.cgi?case=print&pdf=1`);
  const bytes = Buffer.from(await answer.arrayBuffer());
  check(answer.status === 200 && answer.headers.get('content-type') === 'application/pdf' &&
        bytes.subarray(0, 5).toString() === '%PDF-' && bytes.length === Number(answer.headers.get('content-length')),
    `PDF answer ${i} is a whole PDF`);
}
const left = readdirSync(temp);
check(left.length === 0, `the temporary folder is empty${left.length ? ' (' + left.join(', ') + ')' : ''}`);
finish();
