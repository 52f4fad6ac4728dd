'use strict';
// The answer of "api/klineData.do": bars of one instrument, named by market id only. A spot
// coin's market id ("0" BTC, "3" LTC) is answered from the site of the host asked; a contract's
// names the contract listed under it now (./contracts.js), whose own walk its bars are, from
// whichever period it is listed under, beginning at its listing. A market id that names
// nothing now is refused.

const market = require('./market');
const contracts = require('./contracts');

// A contract's rows have seven columns: time, open, high, low, close, then its volume in
// contracts and in coins.
function klineData(params, host) {
  const period = market.PERIODS[params.type];
  const t = market.now();
  const spot = market.SPOT_MARKETS[params.marketFrom];
  const contract = spot === undefined ? contracts.ofMarket(params.marketFrom, t) : null;
  if (period === undefined || (spot === undefined && contract === null)) return { result: false, errorCode: 10001 };
  const key = contract ? market.contractKey(contract.coin, contract.deliveryAt) : `${market.siteOfHost(host)}.${spot}`;
  const since = Number.isFinite(Number(params.since)) ? Number(params.since) : -1;
  let limit = Number(params.limit);
  if (!Number.isInteger(limit) || limit <= 0 || limit > 1000) limit = 1000;
  const rows = market.bars(key, period.length, since, limit, t, contract ? contracts.listingAt(contract.contractId) : -Infinity);
  if (!rows) return { result: false, errorCode: 10001 };
  return contract ? rows.map((r) => [r[0], r[1], r[2], r[3], r[4], r[6], r[5]]) : rows;
}

module.exports = { klineData };
