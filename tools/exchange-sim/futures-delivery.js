'use strict';
// Deliveries of futures contracts to the accounts of the loopback exchange. A contract is
// delivered at its delivery moment on the market's clock (./contracts.js: Fridays 16:00 on the
// exchange's clock); what a user holds of it then is settled at its delivery price, as a
// closing deal of the exchange's own:
//   - its open orders are cancelled, and what they held is free again; its trail orders end;
//   - each position is closed at the delivery price: its profit (or loss, to the nearest unit
//     as every close books it) is realised, and its margin is free, so that both are back in
//     the coin's futures account; the contract leaves the positions;
//   - each close is kept as a filled order of the exchange's (system type 1, delivery) in the
//     user's order list, with the contracts, the price and the profit;
//   - the orders, the positions (the contract's sides at 0) and the account are pushed.
//
// The exchange settles what a user holds when a delivery moment has come since it last looked
// at the user on the market's clock: before it answers any request of the user or a test's
// look at the user's futures, and every second as it matches the users' resting orders. A
// contract whose delivery was already behind the clock when the user was first seen (or since
// the last look) is not delivered again: the exchange's clock may be held and moved by tests,
// and positions of contracts dated long ago stay what they are.
//
// Nothing here is charged to a request's count of order records (./request-meter.js): it is
// the exchange's own work at the delivery, not the request's.

const state = require('./state');
const market = require('./market');
const money = require('./money');
const contracts = require('./contracts');
const futures = require('./futures');
const openOrders = require('./futures-open-orders');

const U = money.units;
const coinName = (symbol) => (Number(symbol) === 1 ? 'ltc' : 'btc');
const SYSTEM_DELIVERY = 1;

// Given by futures-orders.js: the id source of orders and the push of an order's change.
let takeId = null;
let pushOrder = () => 0;

// user -> the moment of the market's clock up to which its deliveries are settled
const lookedAt = new WeakMap();

function push(u, channel, data) {
  return typeof state.pushToUser === 'function' ? state.pushToUser(u.userId, channel, data) : 0;
}

// The filled order that keeps the delivery of position `x` at `price`.
function deliveryRecord(x, price, profit, at) {
  return { orderId: takeId(), contractId: String(x.contractId), type: x.side === 1 ? 3 : 4, price,
           amount: x.amount, leverRate: x.leverRate, symbol: Number(x.symbol), status: 2, dealAmount: x.amount,
           priceAvg: price, unitAmount: x.unitAmount, fee: 0, closeProfit: profit, systemType: SYSTEM_DELIVERY,
           createdDate: at, bond: 0n };
}

// Settles what the user holds of contracts delivered since the exchange last looked. Answers
// the positions settled.
function settle(u) {
  const now = market.now();
  const since = lookedAt.get(u);
  lookedAt.set(u, now);
  if (since === undefined || now <= since || contracts.lastDeliveryAt(now) <= since) return 0;
  const deliveredAt = (contractId) => {
    const at = contracts.deliveryAt(contractId);
    return at !== null && at > since && at <= now ? at : null;
  };

  const f = futures.ensure(u);
  const touched = new Map();  // coin -> Set of contract ids delivered
  const touch = (symbol, contractId) => {
    const coin = coinName(symbol);
    if (!touched.has(coin)) touched.set(coin, new Set());
    touched.get(coin).add(String(contractId));
  };

  // Orders first: a closing order's contracts are free to be delivered.
  for (const o of openOrders.of(u)) {
    if (!openOrders.isOpen(o) || deliveredAt(o.contractId) === null) continue;
    o.status = -1;
    o.bond = 0n;
    pushOrder(u, o);
    touch(o.symbol, o.contractId);
  }
  // Trail orders hold no margin: they end with their contract.
  for (const o of u.futuresTrail) {
    if (o.status === 0 && deliveredAt(String(o.contractId)) !== null) o.status = -1;
  }

  // Every figure is reckoned before anything is booked: a position that cannot be reckoned
  // throws and changes nothing.
  const settled = [];
  for (const x of u.positions) {
    const at = deliveredAt(x.contractId);
    if (at === null) continue;
    const coin = coinName(x.symbol);
    const price = contracts.deliveryPrice(coin, at);
    const profit = futures.profitAt(x, price);
    settled.push({ x, coin, profit, record: deliveryRecord(x, price, profit, at) });
  }
  for (const { x, coin, profit, record } of settled) {
    const contractId = String(x.contractId);
    f[`${coin}Realised`] = U(f[`${coin}Realised`]) + profit;
    f.contractRealised[coin][contractId] = U(f.contractRealised[coin][contractId]) + profit;
    u.futuresOrders.push(record);
    pushOrder(u, record);
    touch(x.symbol, contractId);
  }
  const gone = new Set(settled.map((s) => s.x));
  if (gone.size > 0) u.positions = u.positions.filter((x) => !gone.has(x));

  for (const [coin, delivered] of touched) {
    const payload = futures.positionsPayload(u, coin);
    for (const contractId of delivered) {
      if (u.positions.some((x) => String(x.contractId) === contractId)) continue;
      payload.positions.push(futures.emptiedRow(u, contractId, 1), futures.emptiedRow(u, contractId, 2));
    }
    push(u, `vq_info_future_${coin}_position${f.bondType === 2 ? '_4fix' : ''}`, payload);
    futures.pushAccount(u, coin);
  }
  return settled.length;
}

function extend(hooks) {
  takeId = hooks.takeId;
  pushOrder = hooks.pushOrder;
}

module.exports = { settle, extend };
