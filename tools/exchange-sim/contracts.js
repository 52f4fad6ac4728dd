'use strict';
// The futures contracts of the loopback exchange and their deliveries, on the market's clock
// (market.js now()): what contracts are listed at a moment, when a contract is delivered, and
// the price it is delivered at.
//
// Three contracts a coin are listed at any moment: this week's, next week's and the quarter's,
// each delivered on a Friday at 16:00 on the exchange's clock (UTC+8), 08:00 UTC. A contract's
// id begins with its delivery date (YYYYMMDD), then "0", its market id (K-lines), "0" and its
// period's number (1 this week, 2 next week, 3 the quarter). At 16:00 of a delivery Friday
// the contract delivered is gone from the list and the next one is this week's.
//
// The estimated delivery price (the channel "vq_<coin>_future_estimated_price") is this week's
// contract price with a small wave of its own; a contract is delivered at the estimated
// delivery price of its delivery moment, and this week's price at that moment is the price of
// the contract delivered (every contract is this week's by the time it is delivered).

const market = require('./market');

const LOCAL_OFFSET = 8 * 3600 * 1000;  // the exchange's clock: UTC+8
const DAY = 24 * 3600 * 1000;
const DELIVERY_HOUR = 16;               // local
const WEEK = 7 * DAY;
// 1970-01-02 08:00 UTC, a Friday's delivery moment: every delivery is a whole number of weeks
// from it.
const FIRST_DELIVERY = DAY + (DELIVERY_HOUR * 3600 * 1000 - LOCAL_OFFSET);

const pad2 = (n) => (n < 10 ? '0' : '') + n;
const round = (x, d) => { const f = Math.pow(10, d); return Math.round(x * f) / f; };

// The Friday of the delivery still to come at t (its 16:00 local not yet reached), as a local
// date.
function fridayOnOrAfter(t) {
  const local = new Date(t + LOCAL_OFFSET);
  const day = local.getUTCDay();  // 0 Sunday .. 5 Friday
  let add = (5 - day + 7) % 7;
  if (add === 0 && local.getUTCHours() >= DELIVERY_HOUR) add = 7;
  return new Date(Date.UTC(local.getUTCFullYear(), local.getUTCMonth(), local.getUTCDate() + add));
}

function lastFridayOfQuarter(year, quarterEndMonth) {
  const d = new Date(Date.UTC(year, quarterEndMonth + 1, 0));  // last day of the month
  while (d.getUTCDay() !== 5) d.setUTCDate(d.getUTCDate() - 1);
  return d;
}

// The contracts of a coin ("btc", "ltc") listed at t: [{contractId, contractType}], this week,
// next week, the quarter.
function contractsAt(coin, t) {
  const thisWeek = fridayOnOrAfter(t);
  const nextWeek = new Date(thisWeek.getTime() + WEEK);
  let year = nextWeek.getUTCFullYear();
  let month = nextWeek.getUTCMonth() - (nextWeek.getUTCMonth() % 3) + 2;
  let quarter = lastFridayOfQuarter(year, month);
  if (quarter.getTime() <= nextWeek.getTime()) {
    month += 3;
    if (month > 11) { month -= 12; year += 1; }
    quarter = lastFridayOfQuarter(year, month);
  }
  // The date, the contract's market id (its K-lines), its period's number.
  const id = (d, period, n) => `${d.getUTCFullYear()}${pad2(d.getUTCMonth() + 1)}${pad2(d.getUTCDate())}0` +
    `${market.contractMarket(coin, period)}0${n}`;
  return [{ contractId: id(thisWeek, 'this_week', 1), contractType: 'this_week' },
          { contractId: id(nextWeek, 'next_week', 2), contractType: 'next_week' },
          { contractId: id(quarter, 'quarter', 3), contractType: 'quarter' }];
}

// The coin and the delivery date (YYYYMMDD) of an id of this exchange's form; null for any
// other.
function parseId(contractId) {
  const m = /^(\d{8})0(\d{2})0[123]$/.exec(String(contractId));
  if (!m) return null;
  for (const coin of ['btc', 'ltc'])
    for (const period of Object.keys(market.CONTRACT_PERIODS))
      if (market.contractMarket(coin, period) === m[2]) return { coin, date: m[1] };
  return null;
}

// Whether the contract an id names is listed at t. A contract keeps its delivery but not its
// id: the id names its period's market, so that next week's contract is listed under another
// id once it is this week's. An id of its earlier period still names it.
function listedAt(contractId, t) {
  const named = parseId(contractId);
  return named !== null && contractsAt(named.coin, t).some((c) => c.contractId.slice(0, 8) === named.date);
}

// The delivery moment (ms since the epoch) of a contract from the date its id begins with;
// null for an id that begins with no date.
function deliveryAt(contractId) {
  const m = /^(\d{4})(\d{2})(\d{2})/.exec(String(contractId));
  if (!m) return null;
  const [y, mo, d] = [Number(m[1]), Number(m[2]), Number(m[3])];
  const day = new Date(Date.UTC(y, mo - 1, d));
  if (day.getUTCFullYear() !== y || day.getUTCMonth() !== mo - 1 || day.getUTCDate() !== d) return null;
  return day.getTime() + DELIVERY_HOUR * 3600 * 1000 - LOCAL_OFFSET;
}

// The milliseconds from t to the delivery of a contract listed at t; null for one that is not
// (delivered, not yet listed, or no contract of this exchange).
function timeToDelivery(contractId, t) {
  return listedAt(contractId, t) ? deliveryAt(contractId) - t : null;
}

// The latest delivery moment at or before t.
const lastDeliveryAt = (t) => FIRST_DELIVERY + Math.floor((t - FIRST_DELIVERY) / WEEK) * WEEK;

const decimalsOf = (coin) => (coin === 'ltc' ? 3 : 2);

// The estimated delivery price of a coin's contracts at t (USD), as the channel sends it; null
// when there is no price.
function estimatedPrice(coin, t) {
  const p = market.priceAt(market.contractKey(coin, 'this_week'), t);
  return p === null ? null : round(p * (1 + 0.0003 * Math.sin(t / 90000)), decimalsOf(coin));
}

// The price a coin's contract delivered at `at` is settled at.
const deliveryPrice = (coin, at) => estimatedPrice(coin, at);

module.exports = { contractsAt, listedAt, deliveryAt, timeToDelivery, lastDeliveryAt, estimatedPrice, deliveryPrice };
