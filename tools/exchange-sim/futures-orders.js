'use strict';
// Futures orders of the loopback exchange, matched against each contract's book (./book.js:
// the levels the depth pane shows) as an exchange matches them: a market order fills at once
// level by level at the book's prices (a buy, opening long "1" or closing short "4", takes the
// asks; a sell, "2" or "3", the bids); a limit order fills at once as far as the book crosses
// its price, at the book's prices, and what is left rests at its price and fills there as soon
// as the book comes to it (checked every second, and on every order request of the user). A
// fill opens or closes the position as futures.js keeps it. Closing orders may close no more
// than the position holds less what other closing orders will close. Every change of an order
// is pushed on the user's order channel of its coin ("vq_info_future_btc_order" /
// "vq_info_future_ltc_order"), positions and the account on their channels.
//
// rest.js calls extend() with its catalogue, user table and id source; this part replaces the
// order entries (trade, cancel, batch cancel, close all, order list) and registers:
//   futures/match {userId}           match the user's open orders with the book now -> {filled}
//   futures/orders {userId}          -> {orders, trail} the user's futures and trail orders
//   futures/fill {userId, orderId}   fill one open order at its limit now -> {ok}

const state = require('./state');
const book = require('./book');
const futures = require('./futures');
const money = require('./money');

const num = (v, d = 0) => { const n = Number(v); return Number.isFinite(n) ? n : d; };
const FACE = [100, 10];
const EPSILON = 1e-9;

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

// The book's levels an order of `type` takes, best first: [price, contracts].
function opposite(o) {
  const levels = book.levels('com', coinName(o.symbol), book.periodOfContract(o.contractId));
  return levels ? (isBuy(o.type) ? levels.asks : levels.bids) : [];
}

// Whether a price is no worse for the order than its limit.
const within = (o, price) => (isBuy(o.type) ? price <= o.price + EPSILON : price >= o.price - EPSILON);

// The margin an open order holds for what it has yet to open, as booked (whole units).
function orderBond(o) {
  return isOpen(o.type) && o.price > 0 ? futures.openMargin(o.amount - o.dealAmount, o.unitAmount, o.price, o.leverRate) : 0;
}

// `amount` contracts of `o` dealt at `price`: the position opens or closes, the order follows.
// Answers the rows of contracts emptied by it (to be pushed at 0).
function deal(u, o, amount, price) {
  const side = sideOf(o.type);
  const contractId = String(o.contractId);
  const emptied = [];
  const f = futures.ensure(u);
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
    x.bond = money.add(x.bond, futures.openMargin(amount, x.unitAmount, price, x.leverRate));
  } else {
    let left = amount;
    const coin = coinName(o.symbol);
    for (const x of u.positions.filter((y) => String(y.contractId) === contractId && y.side === side)) {
      if (left <= 0) break;
      const n = Math.min(left, x.amount);
      const v = n * x.unitAmount;
      // Booked in whole units: the profit to the nearest one, and the margin the closed
      // contracts free their share of it (all of it once none are left).
      const profit = money.round(side === 1 ? v / x.price - v / price : v / price - v / x.price);
      o.closeProfit = money.add(o.closeProfit, profit);
      x.realised = money.add(x.realised, profit);
      x.bond = n >= x.amount ? 0 : money.sub(x.bond, money.round((x.bond * n) / x.amount));
      x.amount -= n;
      left -= n;
      f[`${coin}Realised`] = money.add(f[`${coin}Realised`], profit);
      f.contractRealised[coin][contractId] = money.add(f.contractRealised[coin][contractId] || 0, profit);
    }
    u.positions = u.positions.filter((x) => x.amount > 0);
    if (!u.positions.some((x) => String(x.contractId) === contractId)) {
      emptied.push(futures.emptiedRow(u, contractId, side));
    }
  }
  o.priceAvg = (o.priceAvg * o.dealAmount + price * amount) / (o.dealAmount + amount);
  o.dealAmount += amount;
  o.status = o.dealAmount >= o.amount ? 2 : 1;
  o.bond = orderBond(o);
  return emptied;
}

// Deals of `o` against the book: an incoming order takes the levels at their prices, within its
// limit unless it is a market order; a resting one (atOwnPrice) fills at its limit as far as
// the levels that cross it go. Answers the contracts dealt.
function match(u, o, atMarket, atOwnPrice) {
  if (o.status !== 0 && o.status !== 1) return 0;
  let left = o.amount - o.dealAmount;
  // A closing order closes no more than is held (a position closed meanwhile by other means).
  if (!isOpen(o.type)) {
    const held = u.positions.filter((x) => String(x.contractId) === String(o.contractId) && x.side === sideOf(o.type))
      .reduce((s, x) => s + x.amount, 0);
    left = Math.min(left, held);
  }
  const emptied = [];
  let dealt = 0;
  for (const [price, size] of opposite(o)) {
    if (left <= 0 || (!atMarket && !within(o, price))) break;
    const n = Math.min(size, left);
    emptied.push(...deal(u, o, n, atOwnPrice ? o.price : price));
    left -= n;
    dealt += n;
  }
  if (dealt > 0) {
    pushOrder(u, o);
    pushPositions(u, o.symbol, emptied.filter((r) => !u.positions.some((x) => String(x.contractId) === r.contract_id)));
    futures.pushAccount(u, coinName(o.symbol));
  }
  return dealt;
}

// The user's resting orders the book has come to.
function matchResting(u) {
  let filled = 0;
  for (const o of u.futuresOrders) if (match(u, o, false, true) > 0) filled++;
  return filled;
}

function extend(rest) {
  const { catalogue, user, users, takeId } = rest;
  const refuse = (code) => ({ result: false, errorCode: code });
  const matched = (answer) => (p, u) => { matchResting(u); return answer(p, u); };

  catalogue['future/api/trade.do'] = ['futures', matched((p, u) => {
    const amount = Math.trunc(num(p.amount));
    const type = num(p.type);
    const symbol = p.symbol === '1' ? 1 : 0;
    const atMarket = p.matchPrice === '1';
    const leverRate = num(p.leverRate, 10);
    if (!(amount > 0) || ![1, 2, 3, 4].includes(type) || !p.contractId) return refuse(20007);
    if (leverRate !== 10 && leverRate !== 20) return refuse(20025);
    const o = { orderId: 0, contractId: String(p.contractId), type, price: 0, amount, leverRate, symbol,
                status: 0, dealAmount: 0, priceAvg: 0, unitAmount: FACE[symbol], fee: 0, closeProfit: 0,
                systemType: 0, createdDate: Date.now(), bond: 0 };
    if (atMarket) {
      // A market order's margin is reckoned at the best price it meets.
      const best = opposite(o)[0];
      o.price = best ? best[0] : 0;
    } else {
      o.price = num(p.price);
      if (p.current_symbol === '1') o.price /= num(state.options.usdCnyRate, 6.8351);
    }
    if (!(o.price > 0)) return refuse(20007);
    if (isOpen(type)) {
      if (money.units(futures.figures(u, coinName(symbol)).available) < money.units(orderBond(o))) return refuse(20012);
    } else if (futures.closable(u, o.contractId, sideOf(type)) < amount) {
      return refuse(20016);
    }
    o.orderId = takeId();
    o.bond = orderBond(o);
    u.futuresOrders.push(o);
    pushOrder(u, o);
    const dealt = match(u, o, atMarket, false);
    if (o.status !== 2) {
      futures.pushAccount(u, coinName(symbol));
      // What a resting closing order will close is no longer free to close.
      if (!isOpen(type) && dealt === 0) pushPositions(u, symbol);
    }
    return { result: true, order_id: o.orderId };
  })];

  const cancel = (u, o) => {
    o.status = -1;
    o.bond = 0;
    pushOrder(u, o);
    futures.pushAccount(u, coinName(o.symbol));
    if (!isOpen(o.type)) pushPositions(u, o.symbol);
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
  // Closes what is free to close of the side of the contract (what closing orders will close
  // stays theirs) at the book, as a close-all order that takes the levels.
  catalogue['future/api/futureDealAll.do'] = ['futures', matched((p, u) => {
    const side = p.type === '3' ? 1 : 2;
    const held = u.positions.filter((x) => String(x.contractId) === p.contractId && x.side === side);
    if (held.length === 0) return refuse(20011);
    const free = futures.closable(u, p.contractId, side);
    if (!(free > 0)) return refuse(20016);
    const symbol = held[0].symbol;
    const o = { orderId: takeId(), contractId: String(p.contractId), type: side === 1 ? 3 : 4, price: 0,
                amount: free, leverRate: held[0].leverRate, symbol, status: 0,
                dealAmount: 0, priceAvg: 0, unitAmount: FACE[symbol], fee: 0, closeProfit: 0, systemType: 4,
                createdDate: Date.now(), bond: 0 };
    u.futuresOrders.push(o);
    match(u, o, true, false);
    return { result: true };
  })];
  catalogue['future/api/getorder.do'] = ['futures', matched((p, u) => {
    const pending = p.status === '1';
    const symbol = p.symbol === '1' ? 1 : 0;
    return { result: true, orders: u.futuresOrders.filter((o) => o.symbol === symbol &&
      (p.contractId === '-1' || String(o.contractId) === p.contractId) &&
      (pending ? o.status === 0 || o.status === 1 : o.status !== 0 && o.status !== 1)).map(orderJson) };
  })];

  state.registerControl('futures/match', (body) => ({ filled: matchResting(user(String(body.userId || '100001'))) }));
  state.registerControl('futures/orders', (body) => {
    const u = user(String(body.userId || '100001'));
    return { orders: u.futuresOrders.map(orderJson), trail: u.futuresTrail };
  });
  // Fills what is left of an open order at its limit, whatever the book.
  state.registerControl('futures/fill', (body) => {
    const u = user(String(body.userId || '100001'));
    const o = u.futuresOrders.find((x) => String(x.orderId) === String(body.orderId) &&
                                          (x.status === 0 || x.status === 1));
    if (!o) return { ok: false };
    const emptied = deal(u, o, o.amount - o.dealAmount, o.price);
    pushOrder(u, o);
    pushPositions(u, o.symbol, emptied);
    futures.pushAccount(u, coinName(o.symbol));
    return { ok: true };
  });

  // Resting orders meet the moving book.
  book.matchEverySecond('futures', users, matchResting);
}

module.exports = { extend, matchResting };
