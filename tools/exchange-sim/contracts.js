'use strict';
// The futures contracts of the loopback exchange and their deliveries, on the market's clock
// (market.js now()): what contracts are listed at a moment, under which period, when a
// contract is delivered, and the price it is delivered at.
//
// Three contracts a coin are listed at any moment: this week's, next week's and the quarter's,
// each delivered on a Friday at 16:00 on the exchange's clock (UTC+8), 08:00 UTC. At 16:00 of
// a delivery Friday the contract delivered is gone from the list, next week's is this week's,
// a new one is next week's, and two weeks before a quarter's end the quarter's is next week's.
//
// A contract is one contract from its listing to its delivery: its id and its market id (its
// K-lines) never change, whatever period it is listed under, and no id or market id names two
// contracts listed at once. The id is its delivery date (YYYYMMDD), "0", its market id, "0"
// and the number of the period it is first listed under (2 next week, 3 the quarter: a
// contract delivered at a quarter's end is the quarter's first). Market ids go round: BTC's
// weekly contracts take 34, 36 and 38 week by week and its quarter's 40 and 42 quarter by
// quarter; LTC's 35, 37, 39 and 41, 43. A weekly market id comes back only a week after its
// contract's delivery, so a late request of a delivered contract never reads another's.
//
// Each contract's price is its own walk (market.js contractKey): its coin's price (the index)
// with a premium that shrinks to nothing at its delivery. The period channels of the push side
// and the period of a test's book look carry the contract listed under that period at the
// moment asked.
//
// The estimated delivery price (the channel "vq_<coin>_future_estimated_price") is the price
// of the contract delivered next (this week's) with a small wave of its own; at a delivery
// moment it is the delivered contract's, and a contract is delivered at it.

const market = require('./market');

const LOCAL_OFFSET = 8 * 3600 * 1000;  // the exchange's clock: UTC+8
const DAY = 24 * 3600 * 1000;
const DELIVERY_HOUR = 16;               // local
const WEEK = 7 * DAY;
// 1970-01-02 08:00 UTC, a Friday's delivery moment: every delivery is a whole number of weeks
// from it.
const FIRST_DELIVERY = DAY + (DELIVERY_HOUR * 3600 * 1000 - LOCAL_OFFSET);
const PERIODS = ['this_week', 'next_week', 'quarter'];
const MARKET_IDS = { btc: { weekly: [34, 36, 38], quarterly: [40, 42] },
                     ltc: { weekly: [35, 37, 39], quarterly: [41, 43] } };

const pad2 = (n) => (n < 10 ? '0' : '') + n;
const round = (x, d) => { const f = Math.pow(10, d); return Math.round(x * f) / f; };

// The latest delivery moment at or before t.
const lastDeliveryAt = (t) => FIRST_DELIVERY + Math.floor((t - FIRST_DELIVERY) / WEEK) * WEEK;
// The first delivery moment at or after t.
const nextDeliveryAt = (t) => { const last = lastDeliveryAt(t); return last === t ? t : last + WEEK; };

// The local date (a Date at its UTC midnight) of a delivery moment, and back.
const dateOf = (at) => new Date(at + LOCAL_OFFSET - DELIVERY_HOUR * 3600 * 1000);
const deliveryOfDate = (d) => d.getTime() + DELIVERY_HOUR * 3600 * 1000 - LOCAL_OFFSET;

function lastFridayOfMonth(year, month) {
  const d = new Date(Date.UTC(year, month + 1, 0));  // last day of the month
  while (d.getUTCDay() !== 5) d.setUTCDate(d.getUTCDate() - 1);
  return d;
}

// Whether the delivery at `at` ends a quarter (the last Friday of March, June, September,
// December).
function endsQuarter(at) {
  const d = dateOf(at);
  return d.getUTCMonth() % 3 === 2 && lastFridayOfMonth(d.getUTCFullYear(), d.getUTCMonth()).getTime() === d.getTime();
}

// The delivery of the quarter's contract listed while `nextWeek` is next week's: the last
// Friday of nextWeek's quarter, or of the quarter after when that is no later.
function quarterAfter(nextWeek) {
  const d = dateOf(nextWeek);
  let year = d.getUTCFullYear();
  let month = d.getUTCMonth() - (d.getUTCMonth() % 3) + 2;
  let quarter = lastFridayOfMonth(year, month);
  if (quarter.getTime() <= d.getTime()) {
    month += 3;
    if (month > 11) { month -= 12; year += 1; }
    quarter = lastFridayOfMonth(year, month);
  }
  return deliveryOfDate(quarter);
}

// The id of a coin's contract delivered at `at`.
function idOf(coin, at) {
  const d = dateOf(at);
  const ids = MARKET_IDS[coin];
  let marketId, first;
  if (endsQuarter(at)) {
    marketId = ids.quarterly[(d.getUTCFullYear() * 4 + Math.floor(d.getUTCMonth() / 3)) % 2];
    first = 3;
  } else {
    marketId = ids.weekly[Math.round((at - FIRST_DELIVERY) / WEEK) % 3];
    first = 2;
  }
  return `${d.getUTCFullYear()}${pad2(d.getUTCMonth() + 1)}${pad2(d.getUTCDate())}0${marketId}0${first}`;
}

// The contracts of a coin ("btc", "ltc") listed at t: [{contractId, contractType, coin,
// deliveryAt, marketId}], this week, next week, the quarter. The list changes only at a
// delivery: kept by the delivery it follows.
const listings = new Map();  // "<coin> <last delivery>" -> the list
function listedContracts(coin, t) {
  const key = `${coin} ${lastDeliveryAt(t)}`;
  let list = listings.get(key);
  if (!list) {
    const thisWeek = nextDeliveryAt(t) === t ? t + WEEK : nextDeliveryAt(t);
    const deliveries = [thisWeek, thisWeek + WEEK, quarterAfter(thisWeek + WEEK)];
    list = deliveries.map((at, i) => {
      const contractId = idOf(coin, at);
      return { contractId, contractType: PERIODS[i], coin, deliveryAt: at, marketId: contractId.slice(9, 11) };
    });
    if (listings.size >= 64) listings.delete(listings.keys().next().value);
    listings.set(key, list);
  }
  return list;
}

// The contracts channel's list: [{contractId, contractType}].
const contractsAt = (coin, t) => listedContracts(coin, t).map((c) => ({ contractId: c.contractId, contractType: c.contractType }));

// The moment a contract was first listed (ms since the epoch): the delivery at which it came
// into the list, two weeks before its own for a weekly contract, about a quarter for a
// quarter's. Null for an id that names none.
const listedFrom = new Map();  // contract id -> its listing moment
function listingAt(contractId) {
  const named = parseId(contractId);
  if (!named) return null;
  const id = String(contractId);
  let at = listedFrom.get(id);
  if (at === undefined) {
    const listed = (t) => listedContracts(named.coin, t).some((c) => c.contractId === id);
    // Listed under this week's period from the delivery a week before its own; before that
    // under next week's, and a quarter's contract for some weeks as the quarter's.
    at = named.deliveryAt - WEEK;
    for (let weeks = 0; weeks < 30 && listed(at - WEEK); weeks++) at -= WEEK;
    if (listedFrom.size >= 256) listedFrom.delete(listedFrom.keys().next().value);
    listedFrom.set(id, at);
  }
  return at;
}

// The contract an id names ({coin, deliveryAt}), listed or not: an id is that of a contract of
// this exchange only as the exchange makes it; null for any other.
function parseId(contractId) {
  const m = /^(\d{4})(\d{2})(\d{2})0(\d{2})0[23]$/.exec(String(contractId));
  if (!m) return null;
  const day = new Date(Date.UTC(Number(m[1]), Number(m[2]) - 1, Number(m[3])));
  const at = deliveryOfDate(day);
  if (day.getUTCDate() !== Number(m[3]) || lastDeliveryAt(at) !== at) return null;
  for (const coin of Object.keys(MARKET_IDS))
    if (idOf(coin, at) === String(contractId)) return { coin, deliveryAt: at };
  return null;
}

// The listing of a contract at t ({contractId, contractType, coin, deliveryAt, marketId}):
// named by its id, or by a coin and a period; null when it is not listed then.
function listing(contractId, t) {
  const named = parseId(contractId);
  return named ? listedContracts(named.coin, t).find((c) => c.contractId === String(contractId)) || null : null;
}
// The listing at t of the contract an order names, with the symbol of its coin the order names
// it by ("0" BTC, "1" LTC); null when the contract is not listed then or the symbol is another
// coin's: such an order would be priced by one coin's contract and booked in the other's
// account.
function orderedListing(contractId, symbol, t) {
  const c = listing(contractId, t);
  return c && String(symbol) === (c.coin === 'ltc' ? '1' : '0') ? c : null;
}
const ofPeriod = (coin, period, t) => listedContracts(coin, t).find((c) => c.contractType === period) || null;
// The contract listed at t under a market id ("36"); null when none is.
function ofMarket(marketId, t) {
  for (const coin of Object.keys(MARKET_IDS)) {
    const c = listedContracts(coin, t).find((x) => x.marketId === String(marketId));
    if (c) return c;
  }
  return null;
}

// The walk of the contract an id names (market.js), listed or delivered; null for an id that
// names no contract of this exchange.
function walkOf(contractId) {
  const named = parseId(contractId);
  return named ? market.contractKey(named.coin, named.deliveryAt) : null;
}

// The delivery moment (ms since the epoch) of the contract an id names; null for an id that
// names none.
function deliveryAt(contractId) {
  const named = parseId(contractId);
  return named ? named.deliveryAt : null;
}

// The milliseconds from t to the delivery of a contract listed at t; null for one that is not
// (delivered, not yet listed, or no contract of this exchange).
function timeToDelivery(contractId, t) {
  const c = listing(contractId, t);
  return c ? c.deliveryAt - t : null;
}

const decimalsOf = (coin) => (coin === 'ltc' ? 3 : 2);

// The estimated delivery price of a coin's contracts at t (USD), as the channel sends it: that
// of the contract delivered next, the one delivered at t itself at a delivery moment; null
// when there is no price.
function estimatedPrice(coin, t) {
  const p = market.priceAt(market.contractKey(coin, nextDeliveryAt(t)), t);
  return p === null ? null : round(p * (1 + 0.0003 * Math.sin(t / 90000)), decimalsOf(coin));
}

// The price a coin's contract delivered at `at` is settled at.
const deliveryPrice = (coin, at) => estimatedPrice(coin, at);

module.exports = { contractsAt, listing, orderedListing, listingAt, ofPeriod, ofMarket, walkOf, deliveryAt, timeToDelivery, lastDeliveryAt,
                   estimatedPrice, deliveryPrice };
