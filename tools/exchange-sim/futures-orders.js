'use strict';
// Futures orders of the loopback exchange: orders are matched against the simulated prices
// (market.js, as futures.js values positions): a market order fills at once at the price now,
// a limit buy (open long "1", close short "4") fills when the price falls to its limit, a
// limit sell ("2", "3") when the price rises to it. A fill opens or closes the position as
// futures.js keeps it. Closing orders may close no more than the position holds. Every change
// of an order is pushed on the user's order channel of its coin
// ("vq_info_future_btc_order" / "vq_info_future_ltc_order"), positions on their channels.
//
// rest.js calls extend() with its catalogue, user table and id source; this part replaces the
// order entries (trade, cancel, batch cancel, close all, order list) and registers:
//   futures/match {userId}           match the user's open orders at the price now -> {filled}
//   futures/orders {userId}          -> {orders, trail} the user's futures and trail orders
//   futures/fill {userId, orderId}   fill one open order at its limit now -> {ok}
// The matcher runs on every order request of the user.

const state = require('./state');
const market = require('./market');
const futures = require('./futures');

const num = (v, d = 0) => { const n = Number(v); return Number.isFinite(n) ? n : d; };
const FACE = [100, 10];
const FALLBACK = [400, 4];

function priceNow(symbol) {
  const p = market.priceAt(symbol === 1 ? 'com.LTC' : 'com.BTC', market.now());
  return p === null || !(p > 0) ? FALLBACK[symbol] : p;
}
const coinName = (symbol) => (symbol === 1 ? 'ltc' : 'btc');
const isBuy = (type) => type === 1 || type === 4;
const isOpen = (type) => type === 1 || type === 2;
const sideOf = (type) => (type === 1 || type === 3 ? 1 : 2);  // 1 long, 2 short

function orderJson(o) {
  return { amount: o.amount, bond: o.bond, contractId: Number(o.contractId) || 0, createdDate: o.createdDate,
           dealAmount: o.dealAmount, fee: o.fee, leverRate: o.leverRate, orderId: o.orderId, price: o.price,
           priceAvg: o.priceAvg, status: o.status, symbol: o.symbol, systemType: o.systemType, type: o.type,
           unitAmount: o.unitAmount, closeProfit: o.closeProfit };
}

function orderPush(o) {
  return { amount: String(o.amount), contract_id: String(o.contractId), create_date: String(o.createdDate),
           deal_amount: String(o.dealAmount), fee: String(o.fee), lever_rate: String(o.leverRate),
           orderid: o.orderId, price: String(o.price), price_avg: String(o.priceAvg), status: String(o.status),
           system_type: String(o.systemType), type: String(o.type), unit_amount: String(o.unitAmount) };
}

function push(u, channel, data) {
  return typeof state.pushToUser === 'function' ? state.pushToUser(u.userId, channel, data) : 0;
}
function pushOrder(u, o) { return push(u, `vq_info_future_${coinName(o.symbol)}_order`, orderPush(o)); }
// The coin's positions as they are now, and the rows given (a contract closed to nothing at 0).
function pushPositions(u, symbol, emptied = []) {
  const fix = u.futures.bondType === 2 ? '_4fix' : '';
  const payload = futures.positionsPayload(u, coinName(symbol));
  payload.positions.push(...emptied);
  return push(u, `vq_info_future_${coinName(symbol)}_position${fix}`, payload);
}

// Contracts of a position side still free to close: held less those open close orders hold.
function closable(u, contractId, side, exceptId) {
  const held = u.positions.filter((x) => String(x.contractId) === contractId && x.side === side)
    .reduce((s, x) => s + x.amount, 0);
  const reserved = u.futuresOrders.filter((o) => o.orderId !== exceptId && !isOpen(o.type) &&
                                          sideOf(o.type) === side && String(o.contractId) === contractId &&
                                          (o.status === 0 || o.status === 1))
    .reduce((s, o) => s + (o.amount - o.dealAmount), 0);
  return held - reserved;
}

// A fill of `o` at `price`: the position opens or closes, the order is done.
function fill(u, o, price) {
  const amount = o.amount - o.dealAmount;
  const side = sideOf(o.type);
  const contractId = String(o.contractId);
  const emptied = [];
  if (isOpen(o.type)) {
    let x = u.positions.find((y) => String(y.contractId) === contractId && y.side === side &&
                                    y.leverRate === o.leverRate);
    if (!x) {
      x = { contractId, symbol: o.symbol, side, amount: 0, leverRate: o.leverRate, price,
            unitAmount: o.unitAmount, bond: 0, realised: 0 };
      u.positions.push(x);
    }
    x.price = (x.price * x.amount + price * amount) / (x.amount + amount);
    x.amount += amount;
    x.bond += (amount * x.unitAmount) / (price * x.leverRate);
  } else {
    let left = amount;
    for (const x of u.positions.filter((y) => String(y.contractId) === contractId && y.side === side)) {
      const n = Math.min(left, x.amount);
      const v = n * x.unitAmount;
      const profit = side === 1 ? v / x.price - v / price : v / price - v / x.price;
      o.closeProfit += profit;
      x.realised += profit;
      x.bond -= x.amount > 0 ? (x.bond * n) / x.amount : 0;
      x.amount -= n;
      left -= n;
      u.futures[coinName(o.symbol)] += profit;
    }
    u.positions = u.positions.filter((x) => x.amount > 0);
    if (!u.positions.some((x) => String(x.contractId) === contractId)) {
      emptied.push(futures.emptiedRow(u, contractId, side));
    }
  }
  o.dealAmount = o.amount;
  o.priceAvg = price;
  o.status = 2;
  o.bond = 0;
  pushOrder(u, o);
  pushPositions(u, o.symbol, emptied);
}

function match(u) {
  let filled = 0;
  for (const o of u.futuresOrders) {
    if (o.status !== 0 && o.status !== 1) continue;
    const q = priceNow(o.symbol);
    if (isBuy(o.type) ? q <= o.price : q >= o.price) { fill(u, o, o.price); filled++; }
  }
  return filled;
}

function extend(rest) {
  const { catalogue, user, takeId } = rest;
  const refuse = (code) => ({ result: false, errorCode: code });
  const matched = (answer) => (p, u) => { match(u); return answer(p, u); };

  catalogue['future/api/trade.do'] = ['futures', matched((p, u) => {
    const amount = Math.trunc(num(p.amount));
    const type = num(p.type);
    const symbol = p.symbol === '1' ? 1 : 0;
    const atMarket = p.matchPrice === '1';
    const leverRate = num(p.leverRate, 10);
    if (!(amount > 0) || ![1, 2, 3, 4].includes(type) || !p.contractId) return refuse(20007);
    if (leverRate !== 10 && leverRate !== 20) return refuse(20025);
    let price = atMarket ? priceNow(symbol) : num(p.price);
    if (!atMarket && p.current_symbol === '1') price /= num(state.options.usdCnyRate, 6.8351);
    if (!(price > 0)) return refuse(20007);
    const o = { orderId: takeId(), contractId: String(p.contractId), type, price, amount, leverRate, symbol,
                status: 0, dealAmount: 0, priceAvg: 0, unitAmount: FACE[symbol], fee: 0, closeProfit: 0,
                systemType: 0, createdDate: Date.now(), bond: 0 };
    if (isOpen(type)) {
      o.bond = (amount * o.unitAmount) / (price * leverRate);
      if (futures.figures(u, coinName(symbol)).available < o.bond) return refuse(20012);
    } else if (closable(u, o.contractId, sideOf(type)) < amount) {
      return refuse(20016);
    }
    u.futuresOrders.push(o);
    pushOrder(u, o);
    if (atMarket) fill(u, o, price);
    else match(u);
    return { result: true, order_id: o.orderId };
  })];

  const cancel = (u, o) => {
    o.status = -1;
    o.bond = 0;
    pushOrder(u, o);
  };
  catalogue['future/api/cancelorder.do'] = ['futures', matched((p, u) => {
    const o = u.futuresOrders.find((x) => String(x.orderId) === p.orderId && (x.status === 0 || x.status === 1));
    if (!o) return refuse(20015);
    cancel(u, o);
    return { result: true };
  })];
  catalogue['future/api/batchcancelorder.do'] = ['futures', matched((p, u) => {
    const ids = String(p.orderId || '').split(',');
    let n = 0;
    for (const o of u.futuresOrders) {
      if (ids.includes(String(o.orderId)) && (o.status === 0 || o.status === 1) &&
          String(o.contractId) === p.contractId) { cancel(u, o); n++; }
    }
    return n > 0 ? { result: true } : refuse(20015);
  })];
  // Closes the side of the contract at the price now, as a filled close-all order.
  catalogue['future/api/futureDealAll.do'] = ['futures', matched((p, u) => {
    const side = p.type === '3' ? 1 : 2;
    const held = u.positions.filter((x) => String(x.contractId) === p.contractId && x.side === side);
    if (held.length === 0) return refuse(20011);
    const symbol = held[0].symbol;
    const o = { orderId: takeId(), contractId: String(p.contractId), type: side === 1 ? 3 : 4, price: 0,
                amount: held.reduce((s, x) => s + x.amount, 0), leverRate: held[0].leverRate, symbol, status: 0,
                dealAmount: 0, priceAvg: 0, unitAmount: FACE[symbol], fee: 0, closeProfit: 0, systemType: 4,
                createdDate: Date.now(), bond: 0 };
    u.futuresOrders.push(o);
    fill(u, o, priceNow(symbol));
    return { result: true };
  })];
  catalogue['future/api/getorder.do'] = ['futures', matched((p, u) => {
    const pending = p.status === '1';
    const symbol = p.symbol === '1' ? 1 : 0;
    return { result: true, orders: u.futuresOrders.filter((o) => o.symbol === symbol &&
      (p.contractId === '-1' || String(o.contractId) === p.contractId) &&
      (pending ? o.status === 0 || o.status === 1 : o.status !== 0 && o.status !== 1)).map(orderJson) };
  })];

  state.registerControl('futures/match', (body) => ({ filled: match(user(String(body.userId || '100001'))) }));
  state.registerControl('futures/orders', (body) => {
    const u = user(String(body.userId || '100001'));
    return { orders: u.futuresOrders.map(orderJson), trail: u.futuresTrail };
  });
  state.registerControl('futures/fill', (body) => {
    const u = user(String(body.userId || '100001'));
    const o = u.futuresOrders.find((x) => String(x.orderId) === String(body.orderId) &&
                                          (x.status === 0 || x.status === 1));
    if (!o) return { ok: false };
    fill(u, o, o.price);
    return { ok: true };
  });
}

module.exports = { extend, match };
