// The company database run.sh laid out for a browser test (named in the installation's settings
// file): the installed test programs that add a test's rows run over it, and so do its statements.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

const cgiBin = `${process.env.KELM_PATH}/www/cgi-bin`;
export const database = readFileSync(`${cgiBin}/.htquorin`, 'utf8').match(/^KELM_DB_NAME (\S+)/m)[1];

// Runs the installed test program `program` ("app_world", "sale_world") with `args` over the database.
export function runWorld(program, args) {
  execFileSync(`${cgiBin}/${program}.cgi`, args,
    { env: { ...process.env, KELM_DB_NAME: database }, stdio: ['ignore', 'ignore', 'inherit'] });
}

const { KELM_DB_HOST: host = '127.0.0.1', KELM_DB_PORT: port = '3306', KELM_DB_USER: user = 'kelm', KELM_DB_PW: pw } =
  process.env;
// Runs one statement on the database with the mariadb client; answers its rows as tab-separated text.
export function sql(statement) {
  return execFileSync('mariadb', ['--no-defaults', '-h', host, '-P', port, '-u', user, ...(pw ? [`-p${pw}`] : []),
    '-N', '-B', '-e', statement, database], { encoding: 'utf8' }).trim();
}
