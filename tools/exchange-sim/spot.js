'use strict';
// Spot trading side of the loopback exchange: plain spot orders change the user's balances
// (a limit order freezes what it may spend, a fill moves it, a cancel gives back what is
// left), each change is pushed to the user's account connections on "vq_info_account", and
// tests can script refusals by their error codes.
//
// Orders meet the book as an exchange matches them (./book.js: the levels the depth pane
// shows): a market order, and a limit order whose price crosses the book (a buy at or above
// the best ask, a sell at or below the best bid), fill at once level by level at the book's
// prices (a limit order no further than its price); what is left of a limit order rests at
// its price and fills there as soon as the book comes to it (checked every second).
//
// rest.js calls extend() with its catalogue and user table; this part replaces the plain
// spot-order entries and registers its test-control routes:
//   spot/refuse {path, code, errorNum, times}
//                              answer the next request(s) of a path with that error code, in
//                              the envelope of the path ({"errorCode":"<code>"} for strategy
//                              orders, {"result":false,"errorCode":<code>} otherwise; with
//                              "errorNum" when given)
//   spot/fill {userId, orderId, amount}
//                              fill a resting limit order (all that is left without amount)
//   spot/price {site, coin, price}
//                              fix the price market orders fill at (site "cn" or "com"),
//                              whatever the book; without it they fill at the book
//   spot/state {userId}        -> {balances, orders} of the user
// Every change of a plain order (placed, filled in part or whole, cancelled) is pushed on
// "vq_info_btc_order" or "vq_info_ltc_order".
//
// Balances, prices, amounts and costs are kept and compared in whole units of 1e-8
// (./money.js): a trade's cost, price times coins, goes to the nearest unit. Prices and amounts
// are plain decimals; another form of a number, or an order whose cost comes to nothing, is
// refused with 10008.

const state = require('./state');
const book = require('./book');
const money = require('./money');
const market = require('./market');

let fixedPrices = {};  // "cn.BTC" -> price (units), set by tests

const num = (v, d = 0) => { const n = Number(v); return Number.isFinite(n) ? n : d; };
const coinOf = (symbol) => (String(symbol).startsWith('ltc') ? 'ltc' : 'btc');
const cashOf = (symbol) => (String(symbol).endsWith('usd') ? 'usd' : 'cny');
const siteOf = (symbol) => (cashOf(symbol) === 'usd' ? 'com' : 'cn');
const U = money.units;
const { cost, ONE } = money;

// The trades an incoming order makes against the book: [price, coins] in units, level by
// level, best first. side "buy" takes the asks, "sell" the bids; limit (units, or null) is the
// worst price it takes; it stops at `amount` coins, or once `cash` is spent when amount is null
// (a market buy names its money). A price fixed by a test stands for the whole book.
function sweep(symbol, side, limit, amount, cash) {
  const key = `${siteOf(symbol)}.${coinOf(symbol).toUpperCase()}`;
  const levels = key in fixedPrices ? [[fixedPrices[key], null]]
    : ((book.levels(siteOf(symbol), coinOf(symbol)) || { bids: [], asks: [] })[side === 'buy' ? 'asks' : 'bids'])
      .map(([price, size]) => [money.fromNumber(price), money.fromNumber(size)]);
  const trades = [];
  // The coins still to take, or the cash still to spend (never more than it).
  let left = amount, spend = amount === null ? cash : null;
  for (const [price, size] of levels) {
    if (limit !== null && (side === 'buy' ? price > limit : price < limit)) break;
    if (!(price > 0n)) break;
    // What the cash left buys at this price: its cost, to the nearest unit, is never more.
    const affordable = left !== null ? left : (spend * ONE) / price;
    const take = size === null ? affordable : money.min(size, affordable);
    if (!(take > 0n)) break;
    trades.push([price, take]);
    if (left !== null) left -= take;
    else spend -= cost(price, take);
    if (left !== null ? left <= 0n : spend <= 0n) break;
  }
  return trades;
}

// What a limit buy holds frozen for the coins it has not dealt yet: its price times its amount
// less its price times what it dealt, so that its deals and a cancel give back to the unit what
// it froze.
const frozenCash = (o, dealt) => cost(U(o.rate), U(o.amount)) - cost(U(o.rate), dealt);

// A resting or incoming limit order dealt `n` coins at `price` (units): the frozen funds move,
// the average price follows. A buy froze its own price: what the deal saves comes back (a deal
// at its own price costs what was frozen for it, never more).
function deal(u, o, price, n) {
  const b = u.balances;
  const coin = coinOf(o.symbol), cash = cashOf(o.symbol);
  const before = U(o.dealAmount), after = before + n;
  if (o.type === 'buy') {
    const released = frozenCash(o, before) - frozenCash(o, after);
    b.frozen[cash] = U(b.frozen[cash]) - released;
    b.available[cash] = U(b.available[cash]) + released - money.min(cost(price, n), released);
    b.available[coin] = U(b.available[coin]) + n;
  } else {
    b.frozen[coin] = U(b.frozen[coin]) - n;
    b.available[cash] = U(b.available[cash]) + cost(price, n);
  }
  o.avgRate = money.mulDiv(U(o.avgRate) * before + price * n, 1n, after);
  o.dealAmount = after;
  o.status = after >= U(o.amount) ? 2 : 1;
}

// Resting limit orders the book has come to fill at their own price, as far as the levels
// that cross them go (orders the exchange took itself: what a test wrote into a user's state
// stays as written). Answers whether anything filled.
function matchResting(u) {
  let any = false;
  for (const o of u.spotOrders) {
    if (!o.booked || (o.status !== 0 && o.status !== 1) || (o.type !== 'buy' && o.type !== 'sell')) continue;
    const left = U(o.amount) - U(o.dealAmount);
    const crossing = sweep(o.symbol, o.type, U(o.rate), left, null).reduce((a, [, n]) => a + n, 0n);
    if (!(crossing > 0n)) continue;
    deal(u, o, U(o.rate), money.min(crossing, left));
    pushOrderChanged(u, o);
    any = true;
  }
  if (any) pushAccountChanged(u);
  return any;
}

// Tells the user's account connections that the spot balances changed. The client reloads
// them over REST; the payload is not read.
function pushAccountChanged(u) {
  if (typeof state.pushToUser === 'function')
    state.pushToUser(u.userId, 'vq_info_account', { userId: u.userId, time: market.now() });
}

const LOCAL_OFFSET = 8 * 3600 * 1000;  // the exchange's clock: UTC+8
const pad2 = (n) => (n < 10 ? '0' : '') + n;

function localDateTime(t) {
  const d = new Date(Number(t) + LOCAL_OFFSET);
  return `${d.getUTCFullYear()}-${pad2(d.getUTCMonth() + 1)}-${pad2(d.getUTCDate())} ` +
         `${pad2(d.getUTCHours())}:${pad2(d.getUTCMinutes())}:${pad2(d.getUTCSeconds())}`;
}

// A plain order as its push carries it ("tradeType" 1 buy / 2 sell; the price of a market buy
// is its money).
function spotOrderPush(o) {
  const type = String(o.type).startsWith('buy') ? 1 : 2;
  return { id: o.id, status: o.status, tradeType: type, tradeAmount: money.text(U(o.amount)),
           averagePrice: money.text(U(o.avgRate)), dealAmount: money.text(U(o.dealAmount)),
           tradeCnyPrice: money.text(U(o.rate)), createdDate: localDateTime(o.createDate || market.now()) };
}

// Tells the user's account connections that one plain order changed, on the order channel
// of its coin.
function pushOrderChanged(u, o) {
  if (typeof state.pushToUser !== 'function') return;
  const channel = coinOf(o.symbol) === 'ltc' ? 'vq_info_ltc_order' : 'vq_info_btc_order';
  state.pushToUser(u.userId, channel, spotOrderPush(o));
}

function extend(rest) {
  const { catalogue, user, users, control, takeId } = rest;

  catalogue['api/trade_v2.do'] = ['spot', (p, u) => {
    const type = p.type;
    const coin = coinOf(p.symbol);
    const cash = cashOf(p.symbol);
    const b = u.balances;
    const refused = (code) => ({ result: false, errorCode: code });
    const o = { id: takeId(), symbol: p.symbol, type, amount: 0n, rate: 0n, avgRate: 0n, dealAmount: 0n,
                status: 0, createDate: market.now() };
    if (type === 'buy' || type === 'sell') {
      const amount = money.amount(p.amount), rate = money.amount(p.rate);
      // A price or amount of nothing, or one whose cost comes to nothing, is no order.
      if (amount === null || rate === null || !(amount > 0n) || !(rate > 0n) || !(cost(rate, amount) > 0n)) {
        return refused(10008);
      }
      o.rate = rate; o.amount = amount;
      // A buy freezes its price times its amount, a sell its coins; all that is there may go.
      const frozen = type === 'buy' ? cost(rate, amount) : amount;
      const from = type === 'buy' ? cash : coin;
      if (U(b.available[from]) < frozen) return refused(10010);
      b.available[from] = U(b.available[from]) - frozen; b.frozen[from] = U(b.frozen[from]) + frozen;
      // What crosses the book fills now at the book's prices; the rest rests.
      for (const [price, n] of sweep(p.symbol, type, rate, amount, null)) deal(u, o, price, n);
      o.booked = true;
    } else if (type === 'buy_market' || type === 'sell_market') {
      // A market buy names the money it spends, a market sell the coins it sells.
      if (type === 'buy_market') {
        const spend = money.amount(p.rate);
        if (spend === null || !(spend > 0n)) return refused(10008);
        if (U(b.available[cash]) < spend) return refused(10010);
        const trades = sweep(p.symbol, 'buy', null, null, spend);
        const bought = trades.reduce((a, [, n]) => a + n, 0n);
        const spent = trades.reduce((a, [price, n]) => a + cost(price, n), 0n);
        if (!(bought > 0n) || !(spent > 0n)) return refused(10008);
        o.rate = spend; o.amount = bought; o.avgRate = money.mulDiv(spent, ONE, bought);
        b.available[cash] = U(b.available[cash]) - spent; b.available[coin] = U(b.available[coin]) + bought;
      } else {
        const asked = money.amount(p.amount);
        if (asked === null || !(asked > 0n)) return refused(10008);
        if (U(b.available[coin]) < asked) return refused(10010);
        const trades = sweep(p.symbol, 'sell', null, asked, null);
        const sold = trades.reduce((a, [, n]) => a + n, 0n);
        const got = trades.reduce((a, [price, n]) => a + cost(price, n), 0n);
        if (!(sold > 0n) || !(got > 0n)) return refused(10008);
        o.amount = sold; o.avgRate = money.mulDiv(got, ONE, sold);
        b.available[coin] = U(b.available[coin]) - sold; b.available[cash] = U(b.available[cash]) + got;
      }
      o.dealAmount = o.amount; o.status = 2;
    } else {
      return refused(10008);
    }
    u.spotOrders.push(o);
    pushOrderChanged(u, o);
    pushAccountChanged(u);
    return { result: true, order_id: o.id };
  }];

  catalogue['api/cancelorder.do'] = ['spot', (p, u) => {
    const o = u.spotOrders.find((x) => String(x.id) === p.order_id && (x.status === 0 || x.status === 1));
    if (!o) return { result: false, errorCode: 10009 };
    o.status = -1;
    // Only what has not been dealt is still frozen.
    const b = u.balances;
    const from = o.type === 'buy' ? cashOf(o.symbol) : coinOf(o.symbol);
    const left = o.type === 'buy' ? frozenCash(o, U(o.dealAmount)) : U(o.amount) - U(o.dealAmount);
    if (o.type === 'buy' || o.type === 'sell') {
      b.frozen[from] = U(b.frozen[from]) - left; b.available[from] = U(b.available[from]) + left;
    }
    pushOrderChanged(u, o);
    pushAccountChanged(u);
    return { result: true, order_id: o.id };
  }];

  state.registerControl('spot/refuse', (body) => {
    const known = catalogue[body.path];
    if (!known) throw new Error(`unknown path ${body.path}`);
    const strategy = known[0] === 'strategy' || known[0] === 'strategyFutures';
    const json = strategy ? { errorCode: String(body.code) } : { result: false, errorCode: num(body.code) };
    if (body.errorNum !== undefined) json.errorNum = num(body.errorNum);
    control('script', { path: body.path, json, times: body.times || 1 });
    return { json };
  });

  // The amount is a plain decimal (text or a number that prints as one) above nothing.
  state.registerControl('spot/fill', (body) => {
    const u = user(String(body.userId || '100001'));
    const o = u.spotOrders.find((x) => String(x.id) === String(body.orderId) && (x.status === 0 || x.status === 1));
    if (!o || (o.type !== 'buy' && o.type !== 'sell')) throw new Error(`no resting limit order ${body.orderId}`);
    const left = U(o.amount) - U(o.dealAmount);
    const asked = body.amount === undefined ? left : money.amount(body.amount);
    if (asked === null || !(asked > 0n)) throw new Error(`no amount to fill: ${JSON.stringify(body.amount)}`);
    deal(u, o, U(o.rate), money.min(asked, left));
    pushOrderChanged(u, o);
    pushAccountChanged(u);
    return { order: o, balances: u.balances };
  });

  state.registerControl('spot/price', (body) => {
    const key = (body.site === 'com' ? 'com.' : 'cn.') + coinOf(body.coin).toUpperCase();
    if (body.price === undefined || body.price === null) {
      delete fixedPrices[key];
    } else {
      const price = money.amount(body.price);
      if (price === null || !(price > 0n)) throw new Error(`no price: ${JSON.stringify(body.price)}`);
      fixedPrices[key] = price;
    }
    return { prices: fixedPrices };
  });

  state.registerControl('spot/state', (body) => {
    const u = user(String(body.userId || '100001'));
    return { balances: u.balances, orders: u.spotOrders };
  });

  // Resting orders meet the moving book.
  book.matchEverySecond('spot', users, matchResting);
}

function reset() {
  fixedPrices = {};
}

module.exports = { extend, reset, pushAccountChanged, pushOrderChanged };
