'use strict';
// The order book of the loopback exchange as its matching sees it: the very levels the push
// side streams (live.js depthOf) for a spot coin of a site or for a futures contract, at the
// market's clock, so that what a trader sees in the depth pane is what an order meets.
//
// Test-control route (POST /__sim/market/book, JSON body), read only:
//   book {site, coin, contractId | period}
//                     -> {last, bid, ask, bids, asks, contractId}: the last price and the best
//                        prices, then the first ten levels of each side, best first, [price,
//                        amount] (futures amounts in contracts, prices in USD), and for a
//                        contract its id; a contract that is not listed has no book
// A journey chooses its prices from it, so that what it means to rest or to cross does so at
// any hour.

const contracts = require('./contracts');
const live = require('./live');
const market = require('./market');
const state = require('./state');

const LEVELS = 200;

// The channel description live.js builds its depth from: spot ("cn"/"com", "btc"/"ltc") or a
// contract of the "com" site (period given).
function describe(coin, period) {
  const d = { kind: 'depth', coin: coin === 'ltc' ? 'ltc' : 'btc' };
  if (period) Object.assign(d, { period, currency: 'usd' });
  return d;
}

// {bids, asks}: levels best first, [price, amount]; null when the coin has no market.
function levels(site, coin, period, t = market.now()) {
  const d = describe(coin, period);
  const depth = live.depthOf(period ? 'com' : site, d, t, LEVELS);
  return depth ? { bids: depth.bids, asks: depth.asks } : null;
}

// The book of a futures contract named by its id: the levels of the period it is listed under
// at t, as that period's depth channel streams them; null when it is not listed then
// (delivered, not yet listed, or no contract of this exchange): such a contract has no book.
function contractLevels(contractId, t = market.now()) {
  const c = contracts.listing(contractId, t);
  return c ? levels('com', c.coin, c.contractType, t) : null;
}

function registerControls() {
  state.registerControl('market/book', (body) => {
    const site = body.site === 'com' ? 'com' : 'cn';
    const t = market.now();
    let period = body.period, coin = body.coin === 'ltc' ? 'ltc' : 'btc';
    if (body.contractId !== undefined) {
      const c = contracts.listing(body.contractId, t);
      if (!c) throw new Error(`contract ${body.contractId} is not listed`);
      period = c.contractType;
      coin = c.coin;
    }
    const book = levels(site, coin, period, t);
    if (!book) throw new Error(`no market for ${site} ${coin}`);
    const ticker = live.tickerOf(period ? 'com' : site, describe(coin, period), t);
    const out = { last: Number(ticker.last), bid: book.bids[0][0], ask: book.asks[0][0],
                  bids: book.bids.slice(0, 10), asks: book.asks.slice(0, 10) };
    if (period) out.contractId = contracts.ofPeriod(coin, period, t).contractId;
    return out;
  });
}

// Runs `match(user)` for every user once a second, as the book moves: resting orders meet it
// there. A failure is told on stderr once (again only when it changes or after the user's
// matching went well) and the next user is matched.
function matchEverySecond(what, users, match) {
  const told = new WeakMap();  // user -> the failure last told
  setInterval(() => {
    for (const u of users()) {
      try {
        match(u);
        told.delete(u);
      } catch (e) {
        const text = String((e && e.stack) || e);
        if (told.get(u) === text) continue;
        told.set(u, text);
        process.stderr.write(`${what}: matching ${u.userId}: ${text}\n`);
      }
    }
  }, 1000).unref();
}

module.exports = { levels, contractLevels, matchEverySecond, registerControls };
