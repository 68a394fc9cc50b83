// The trading road (lib/trading_road.mjs) over the company an installation of `scripts/run` leaves.
// usage: node trading_road_installed.mjs BASEURL   (run.sh --installed: KELM_DEFAULT_PW, KELM_PATH)
import { tradingRoad } from './lib/trading_road.mjs';

await tradingRoad(process.argv[2], 'installed');
