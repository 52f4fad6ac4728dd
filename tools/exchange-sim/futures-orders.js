'use strict';
// Futures orders of the loopback exchange, matched against each contract's book (./book.js:
// the levels the depth pane shows) as an exchange matches them: a market order fills at once
// level by level at the book's prices (a buy, opening long "1" or closing short "4", takes the
// asks; a sell, "2" or "3", the bids); a limit order fills at once as far as the book crosses
// its price, at the book's prices, and what is left rests at its price and fills there as soon
// as the book comes to it (checked every second, and on every order request of the user). A
// fill opens or closes the position as futures.js keeps it.
// A market-priced order (a market order, a close-all) deals what the book holds when it comes
// and no more: what the book cannot take is cancelled with it, as an immediate-or-cancel order
// (status -1 with what it dealt; a closing one leaves the rest of its position held and free to
// close). It is priced at the best level it met, so that no order ever rests at a price of
// nothing, where it could neither fill nor be reckoned with. A book that offers nothing at all
// refuses it with 20013.
// An order names its position by contract, side and lever rate: closing orders close that
// position only, and no more than it holds less what other closing orders of it will close.
// An opening order is checked against the margin its deals will book (at the book's prices it
// takes, and its own for what rests). Every change of an order is pushed on the user's order
// channel of its coin ("vq_info_future_btc_order" / "vq_info_future_ltc_order"), positions and
// the account on their channels. Amounts and prices are plain decimals (./money.js); anything else, or an
// opening order whose margin comes to nothing, is refused with 20007 (a lever rate that is not
// 10 or 20 written so, with 20025). An order or a close-all on a contract that is not listed at
// the market's clock (delivered, not yet listed, or none of this exchange's), or that names it
// with another coin's symbol, is refused with 20028 and books nothing: it has no book, a
// delivered contract is settled once, and a coin's account holds only its own contracts.
//
// rest.js calls extend() with its catalogue, user table and id source; this part replaces the
// order entries (trade, cancel, batch cancel, close all, order list) and registers:
//   futures/match {userId}           match the user's open orders with the book now -> {filled}
//   futures/orders {userId}          -> {orders, trail} the user's futures and trail orders
//   futures/fill {userId, orderId}   fill one open order at its limit now -> {ok}
//   futures/meter {userId}           count the order records the user's requests read -> {orders: 0}
//   futures/reads {userId}           -> {orders} records read by them since (./request-meter.js)

const state = require('./state');
const book = require('./book');
const contracts = require('./contracts');
const market = require('./market');
const futures = require('./futures');
const money = require('./money');
const openOrders = require('./futures-open-orders');
const meter = require('./request-meter');
const delivery = require('./futures-delivery');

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

// The book's levels an order of `type` takes, best first: [price, contracts]; none for a
// contract that is not listed.
function opposite(o) {
  const levels = book.contractLevels(o.contractId);
  return levels ? (isBuy(o.type) ? levels.asks : levels.bids) : [];
}

// The best price of the book's side an order takes; 0 when it offers none.
const bestPrice = (levels) => (levels[0] && levels[0][0] > 0 ? levels[0][0] : 0);

// Whether a price is no worse for the order than its limit.
const within = (o, price) => (isBuy(o.type) ? price <= o.price + EPSILON : price >= o.price - EPSILON);

// The margin an open order holds for what it has yet to open, at its own price (units).
function orderBond(o) {
  return isOpen(o.type) && o.price > 0 ? futures.openMargin(o.amount - o.dealAmount, o.unitAmount, o.price, o.leverRate) : 0n;
}

// The positions a closing order closes: its contract, side and lever rate.
const closedBy = (u, o) => u.positions.filter((x) => futures.names(x, o.contractId, sideOf(o.type), o.leverRate));

// `amount` contracts of `o` dealt at `price`: the position opens or closes, the order follows.
// A deal at the book's price books the margin of those contracts at that price; one at the
// order's own price (a resting order the book came to) books what the order held for them, so
// that what an order's check reckoned is what its deals book, to the unit. Everything is
// reckoned before anything is booked: a deal that cannot be reckoned throws and changes
// nothing. Answers the rows of contracts emptied by it (to be pushed at 0).
function deal(u, o, amount, price, atOwnPrice) {
  const side = sideOf(o.type);
  const contractId = String(o.contractId);
  const emptied = [];
  const f = futures.ensure(u);
  const heldBefore = orderBond(o);
  const heldAfter = orderBond(Object.assign({}, o, { dealAmount: o.dealAmount + amount }));
  let opened = null, margin = 0n;
  const closes = [];  // [position, contracts, profit]
  if (isOpen(o.type)) {
    opened = u.positions.find((y) => futures.names(y, contractId, side, o.leverRate)) || null;
    margin = atOwnPrice ? heldBefore - heldAfter
      : futures.openMargin(amount, opened ? opened.unitAmount : o.unitAmount, price, o.leverRate);
  } else {
    let left = amount;
    for (const x of closedBy(u, o)) {
      if (left <= 0) break;
      const n = Math.min(left, x.amount);
      // Booked in whole units: the profit to the nearest one.
      closes.push([x, n, futures.profitAt(x, price, n)]);
      left -= n;
    }
  }

  o.priceAvg = (o.priceAvg * o.dealAmount + price * amount) / (o.dealAmount + amount);
  o.dealAmount += amount;
  o.status = o.dealAmount >= o.amount ? 2 : 1;
  o.bond = heldAfter;
  if (isOpen(o.type)) {
    let x = opened;
    if (!x) {
      x = { contractId, symbol: o.symbol, side, amount: 0, leverRate: o.leverRate, price,
            unitAmount: o.unitAmount, bond: 0n, realised: 0n, createdAt: market.now() };
      u.positions.push(x);
    }
    x.price = (x.price * x.amount + price * amount) / (x.amount + amount);
    x.amount += amount;
    x.bond = money.units(x.bond) + margin;
  } else {
    const coin = coinName(o.symbol);
    for (const [x, n, profit] of closes) {
      // The closed contracts free their share of the margin (all of it once none are left).
      const bond = money.units(x.bond);
      o.closeProfit = money.units(o.closeProfit) + profit;
      x.realised = money.units(x.realised) + profit;
      x.bond = n >= x.amount ? 0n : bond - money.mulDiv(bond, BigInt(n), BigInt(x.amount));
      x.amount -= n;
      f[`${coin}Realised`] = money.units(f[`${coin}Realised`]) + profit;
      f.contractRealised[coin][contractId] = money.units(f.contractRealised[coin][contractId]) + profit;
    }
    u.positions = u.positions.filter((x) => x.amount > 0);
    if (!u.positions.some((x) => String(x.contractId) === contractId)) {
      emptied.push(futures.emptiedRow(u, contractId, side));
    }
  }
  return emptied;
}

// The deals an incoming order makes against `levels` (the book's side it takes, best first):
// [price, contracts], within its limit unless it is a market order, and for a closing order no
// more than its position holds (one closed meanwhile by other means).
function sweep(u, o, levels, atMarket) {
  let left = o.amount - o.dealAmount;
  if (!isOpen(o.type)) left = Math.min(left, closedBy(u, o).reduce((s, x) => s + x.amount, 0));
  const fills = [];
  for (const [price, size] of levels) {
    // A level without a price is the book's end: nothing can be dealt or reckoned there.
    if (left <= 0 || !(price > 0) || (!atMarket && !within(o, price))) break;
    const n = Math.min(size, left);
    fills.push([price, n]);
    left -= n;
  }
  return fills;
}

// The margin an opening order takes when placed against `levels`: its deals' at the book's
// prices, and what rests of it at its own price (nothing of a market order rests). This is
// what its deals will book.
function marginTaken(o, fills, atMarket) {
  const dealt = fills.reduce((s, [, n]) => s + n, 0);
  const rest = Object.assign({}, o, { dealAmount: o.dealAmount + dealt });
  return fills.reduce((s, [price, n]) => s + futures.openMargin(n, o.unitAmount, price, o.leverRate),
                      atMarket ? 0n : orderBond(rest));
}

// Deals of `o`: `fills` at the book's prices (an incoming order), or (atOwnPrice, a resting
// order) as far as the levels that cross its limit go, at its limit. Answers the contracts
// dealt.
function match(u, o, fills, atOwnPrice) {
  if (o.status !== 0 && o.status !== 1) return 0;
  const emptied = [];
  let dealt = 0;
  for (const [price, n] of fills) {
    emptied.push(...deal(u, o, n, atOwnPrice ? o.price : price, atOwnPrice));
    dealt += n;
  }
  if (dealt > 0) {
    pushOrder(u, o);
    pushPositions(u, o.symbol, emptied.filter((r) => !u.positions.some((x) => String(x.contractId) === r.contract_id)));
    futures.pushAccount(u, coinName(o.symbol));
  }
  return dealt;
}

// Orders whose matching failed, told once each on stderr: the matching runs every second and
// on every order request, and one order's fault neither stops the others nor the request.
const failedToMatch = new WeakSet();

// The user's resting orders the book has come to. An order without a price of its own (none
// this exchange makes) cannot meet the book at it: it waits to be cancelled. What a delivery
// has ended since the exchange last looked is settled first: a delivered contract's orders
// meet no book.
function matchResting(u) {
  delivery.settle(u);
  let filled = 0;
  for (const o of openOrders.of(u)) {
    if (!openOrders.isOpen(o) || !(o.price > 0)) continue;
    try {
      if (match(u, o, sweep(u, o, opposite(o), false), true) > 0) filled++;
    } catch (e) {
      if (failedToMatch.has(o)) continue;
      failedToMatch.add(o);
      process.stderr.write(`futures: order ${o.orderId} of ${u.userId} cannot be matched: ${e.stack || e}\n`);
    }
  }
  return filled;
}

function extend(rest) {
  const { catalogue, user, users, takeId } = rest;
  const refuse = (code) => ({ result: false, errorCode: code });
  delivery.extend({ takeId, pushOrder });
  const matched = (answer) => (p, u) => { matchResting(u); return answer(p, u); };
  // An order's end before it is dealt in full: by the user, or what the book could not take of
  // a market-priced order. What it held is free again.
  const cancel = (u, o) => {
    o.status = -1;
    o.bond = 0n;
    pushOrder(u, o);
    futures.pushAccount(u, coinName(o.symbol));
    if (!isOpen(o.type)) pushPositions(u, o.symbol);
  };
  // A new order's deals at once. One the exchange cannot reckon ends the order where it stands
  // (cancelled with what it dealt, as its list and pushes then say) and fails the request:
  // it never stays open to fail each matching after.
  const dealAtOnce = (u, o, fills) => {
    try {
      return match(u, o, fills, false);
    } catch (e) {
      if (openOrders.isOpen(o)) cancel(u, o);
      throw e;
    }
  };

  catalogue['future/api/trade.do'] = ['futures', matched((p, u) => {
    const amount = money.count(p.amount);
    const type = money.count(p.type);
    const atMarket = p.matchPrice === '1';
    const leverRate = p.leverRate === undefined ? 10 : money.count(p.leverRate);
    if (!(amount > 0) || ![1, 2, 3, 4].includes(type) || !p.contractId) return refuse(20007);
    const listed = contracts.orderedListing(p.contractId, p.symbol, market.now());
    if (!listed) return refuse(20028);
    const symbol = listed.coin === 'ltc' ? 1 : 0;
    if (leverRate !== 10 && leverRate !== 20) return refuse(20025);
    const o = { orderId: 0, contractId: String(p.contractId), type, price: 0, amount, leverRate, symbol,
                status: 0, dealAmount: 0, priceAvg: 0, unitAmount: FACE[symbol], fee: 0, closeProfit: 0n,
                systemType: 0, createdDate: market.now(), bond: 0n };
    // The book as the order meets it: what its check reckons with is what it deals with.
    const levels = opposite(o);
    if (atMarket) {
      // A market order's margin is reckoned at the prices it meets, and it shows the best.
      o.price = bestPrice(levels);
      if (!(o.price > 0)) return refuse(20013);
    } else {
      const price = money.amount(p.price);
      if (price === null) return refuse(20007);
      o.price = Number(money.text(price));
      if (p.current_symbol === '1') o.price /= num(state.options.usdCnyRate, 6.8351);
    }
    if (!(o.price > 0)) return refuse(20007);
    const fills = sweep(u, o, levels, atMarket);
    if (isOpen(type)) {
      const margin = marginTaken(o, fills, atMarket);
      // An order whose margin comes to nothing (a price past any sense) is no order.
      if (margin <= 0n) return refuse(20007);
      if (futures.figures(u, coinName(symbol)).available < margin) return refuse(20012);
    } else if (futures.closable(u, o.contractId, sideOf(type), leverRate) < amount) {
      return refuse(20016);
    }
    o.orderId = takeId();
    o.bond = orderBond(o);
    u.futuresOrders.push(o);
    pushOrder(u, o);
    const dealt = dealAtOnce(u, o, fills);
    if (atMarket && openOrders.isOpen(o)) {
      cancel(u, o);
    } else if (o.status !== 2) {
      futures.pushAccount(u, coinName(symbol));
      // What a resting closing order will close is no longer free to close.
      if (!isOpen(type) && dealt === 0) pushPositions(u, symbol);
    }
    return { result: true, order_id: o.orderId };
  })];

  catalogue['future/api/cancelorder.do'] = ['futures', matched((p, u) => {
    const o = openOrders.of(u).find((x) => String(x.orderId) === p.orderId);
    if (!o) return refuse(20015);
    cancel(u, o);
    return { result: true };
  })];
  catalogue['future/api/batchcancelorder.do'] = ['futures', matched((p, u) => {
    const ids = String(p.orderId || '').split(',');
    let n = 0;
    for (const o of openOrders.of(u)) {
      if (ids.includes(String(o.orderId)) && String(o.contractId) === p.contractId) { cancel(u, o); n++; }
    }
    return n > 0 ? { result: true } : refuse(20015);
  })];
  // Closes what is free to close of the side of the contract (what closing orders will close
  // stays theirs) at the book, as a close-all order that takes the levels: of the position of
  // the lever rate named, or of every lever rate held when none is named (cross margin sends 0).
  // Market-priced: what the book cannot take is cancelled with the order and stays held.
  catalogue['future/api/futureDealAll.do'] = ['futures', matched((p, u) => {
    if (!contracts.orderedListing(p.contractId, p.symbol, market.now())) return refuse(20028);
    const side = p.type === '3' ? 1 : 2;
    const named = p.leverRate === undefined ? 0 : money.count(p.leverRate);
    if (named === null) return refuse(20007);
    const held = u.positions.filter((x) => String(x.contractId) === p.contractId && x.side === side &&
                                           (named === 0 || Number(x.leverRate) === named));
    if (held.length === 0) return refuse(20011);
    const levers = [...new Set(held.map((x) => Number(x.leverRate)))];
    const free = levers.map((leverRate) => [leverRate, futures.closable(u, p.contractId, side, leverRate)])
      .filter(([, n]) => n > 0);
    if (free.length === 0) return refuse(20016);
    const symbol = held[0].symbol;
    const type = side === 1 ? 3 : 4;
    const levels = opposite({ symbol, contractId: p.contractId, type });
    const price = bestPrice(levels);
    if (!(price > 0)) return refuse(20013);
    for (const [leverRate, amount] of free) {
      const o = { orderId: takeId(), contractId: String(p.contractId), type, price, amount, leverRate, symbol,
                  status: 0, dealAmount: 0, priceAvg: 0, unitAmount: FACE[symbol], fee: 0, closeProfit: 0n,
                  systemType: 4, createdDate: market.now(), bond: 0n };
      u.futuresOrders.push(o);
      dealAtOnce(u, o, sweep(u, o, levels, true));
      if (openOrders.isOpen(o)) cancel(u, o);
    }
    return { result: true };
  })];
  catalogue['future/api/getorder.do'] = ['futures', matched((p, u) => {
    const pending = p.status === '1';
    const symbol = p.symbol === '1' ? 1 : 0;
    const orders = pending ? openOrders.of(u) : u.futuresOrders.filter((o) => !openOrders.isOpen(o));
    return { result: true, orders: orders.filter((o) => o.symbol === symbol &&
      (p.contractId === '-1' || String(o.contractId) === p.contractId)).map(orderJson) };
  })];

  state.registerControl('futures/match', (body) => ({ filled: matchResting(user(String(body.userId || '100001'))) }));
  state.registerControl('futures/orders', (body) => {
    const u = user(String(body.userId || '100001'));
    return { orders: u.futuresOrders.map(orderJson), trail: u.futuresTrail };
  });
  // What the user's requests cost in order records, counted rather than timed; the matching
  // each second is no request and is never counted.
  state.registerControl('futures/meter', (body) => ({ orders: meter.watch(user(String(body.userId || '100001'))).records }));
  state.registerControl('futures/reads', (body) => ({ orders: meter.records(user(String(body.userId || '100001'))) }));
  // Fills what is left of an open order at its limit, whatever the book.
  state.registerControl('futures/fill', (body) => {
    const u = user(String(body.userId || '100001'));
    const o = u.futuresOrders.find((x) => String(x.orderId) === String(body.orderId) &&
                                          (x.status === 0 || x.status === 1));
    if (!o) return { ok: false };
    const emptied = deal(u, o, o.amount - o.dealAmount, o.price, true);
    pushOrder(u, o);
    pushPositions(u, o.symbol, emptied);
    futures.pushAccount(u, coinName(o.symbol));
    return { ok: true };
  });

  // Resting orders meet the moving book.
  book.matchEverySecond('futures', users, matchResting);
}

module.exports = { extend, matchResting };
