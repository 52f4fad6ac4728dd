'use strict';
// Spot trading side of the loopback exchange: plain spot orders change the user's balances
// (a limit order freezes what it may spend, a fill moves it, a cancel gives back what is
// left, a market order fills at once at the market's price now), each change is pushed
// to the user's account connections on "vq_info_account", and tests can script refusals by
// their error codes.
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
//                              fix the price market orders fill at (site "cn" or "com");
//                              without it they fill at the simulated market's price now
//   spot/state {userId}        -> {balances, orders} of the user
// Every change of a plain order (placed, filled in part or whole, cancelled) is pushed on
// "vq_info_btc_order" or "vq_info_ltc_order".

const state = require('./state');
const market = require('./market');

let fixedPrices = {};  // "cn.BTC" -> price, set by tests

// The price a market order of the coin fills at now.
function fillPrice(cash, coin) {
  const key = (cash === 'usd' ? 'com.' : 'cn.') + coin.toUpperCase();
  return key in fixedPrices ? fixedPrices[key] : market.priceAt(key, market.now());
}

const num = (v, d = 0) => { const n = Number(v); return Number.isFinite(n) ? n : d; };
const coinOf = (symbol) => (String(symbol).startsWith('ltc') ? 'ltc' : 'btc');
const cashOf = (symbol) => (String(symbol).endsWith('usd') ? 'usd' : 'cny');

// Tells the user's account connections that the spot balances changed. The client reloads
// them over REST; the payload is not read.
function pushAccountChanged(u) {
  if (typeof state.pushToUser === 'function')
    state.pushToUser(u.userId, 'vq_info_account', { userId: u.userId, time: Date.now() });
}

// Tells the user's account connections that one plain order changed, on the order channel
// of its coin, with the keys of a pushed order ("tradeType" "1" buy / "2" sell, the price of
// a market buy is its money).
function pushOrderChanged(u, o) {
  if (typeof state.pushToUser !== 'function') return;
  const channel = coinOf(o.symbol) === 'ltc' ? 'vq_info_ltc_order' : 'vq_info_btc_order';
  state.pushToUser(u.userId, channel, require('./account-push').spotOrderPush(o));
}

function extend(rest) {
  const { catalogue, user, control, takeId } = rest;

  catalogue['api/trade_v2.do'] = ['spot', (p, u) => {
    const type = p.type;
    const coin = coinOf(p.symbol);
    const cash = cashOf(p.symbol);
    const b = u.balances;
    const o = { id: takeId(), symbol: p.symbol, type, amount: 0, rate: 0, avgRate: 0, dealAmount: 0,
                status: 0, createDate: Date.now() };
    if (type === 'buy' || type === 'sell') {
      o.rate = num(p.rate); o.amount = num(p.amount);
      if (!(o.rate > 0) || !(o.amount > 0)) return { result: false, errorCode: 10008 };
      if (type === 'buy') {
        if (b.available[cash] < o.rate * o.amount) return { result: false, errorCode: 10010 };
        b.available[cash] -= o.rate * o.amount; b.frozen[cash] += o.rate * o.amount;
      } else {
        if (b.available[coin] < o.amount) return { result: false, errorCode: 10010 };
        b.available[coin] -= o.amount; b.frozen[coin] += o.amount;
      }
    } else if (type === 'buy_market' || type === 'sell_market') {
      const price = fillPrice(cash, coin);
      if (type === 'buy_market') {
        const money = num(p.rate);
        if (!(money > 0)) return { result: false, errorCode: 10008 };
        if (b.available[cash] < money) return { result: false, errorCode: 10010 };
        o.rate = money; o.amount = money / price;
        b.available[cash] -= money; b.available[coin] += o.amount;
      } else {
        o.amount = num(p.amount);
        if (!(o.amount > 0)) return { result: false, errorCode: 10008 };
        if (b.available[coin] < o.amount) return { result: false, errorCode: 10010 };
        b.available[coin] -= o.amount; b.available[cash] += o.amount * price;
      }
      o.avgRate = price; o.dealAmount = o.amount; o.status = 2;
    } else {
      return { result: false, errorCode: 10008 };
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
    const left = o.amount - o.dealAmount;
    const b = u.balances;
    const coin = coinOf(o.symbol);
    const cash = cashOf(o.symbol);
    if (o.type === 'buy') { b.frozen[cash] -= o.rate * left; b.available[cash] += o.rate * left; }
    if (o.type === 'sell') { b.frozen[coin] -= left; b.available[coin] += left; }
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

  state.registerControl('spot/fill', (body) => {
    const u = user(String(body.userId || '100001'));
    const o = u.spotOrders.find((x) => String(x.id) === String(body.orderId) && (x.status === 0 || x.status === 1));
    if (!o || (o.type !== 'buy' && o.type !== 'sell')) throw new Error(`no resting limit order ${body.orderId}`);
    const left = o.amount - o.dealAmount;
    const amount = Math.min(body.amount === undefined ? left : num(body.amount), left);
    const b = u.balances;
    const coin = coinOf(o.symbol);
    const cash = cashOf(o.symbol);
    if (o.type === 'buy') { b.frozen[cash] -= o.rate * amount; b.available[coin] += amount; }
    else { b.frozen[coin] -= amount; b.available[cash] += o.rate * amount; }
    o.avgRate = o.rate;
    o.dealAmount += amount;
    o.status = o.dealAmount >= o.amount ? 2 : 1;
    pushOrderChanged(u, o);
    pushAccountChanged(u);
    return { order: o, balances: b };
  });

  state.registerControl('spot/price', (body) => {
    const key = (body.site === 'com' ? 'com.' : 'cn.') + coinOf(body.coin).toUpperCase();
    if (body.price === undefined || body.price === null) delete fixedPrices[key];
    else fixedPrices[key] = num(body.price);
    return { prices: fixedPrices };
  });

  state.registerControl('spot/state', (body) => {
    const u = user(String(body.userId || '100001'));
    return { balances: u.balances, orders: u.spotOrders };
  });
}

function reset() {
  fixedPrices = {};
}

module.exports = { extend, reset, pushAccountChanged, pushOrderChanged };
