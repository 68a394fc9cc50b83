// The trading road (lib/trading_road.mjs) over a Portuguese company created in the browser through
// kelm-admin's creation road and configuration wizard.
// usage: node trading_road_created.mjs BASEURL   (run.sh --installed --no-database, KELM_CREATEOK set)
import { tradingRoad } from './lib/trading_road.mjs';

await tradingRoad(process.argv[2], 'created');
