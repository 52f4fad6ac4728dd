'use strict';
// Futures accounts of the loopback exchange: per user a balance per coin in cross or fixed
// margin, lever rates, positions valued at their contract's own price (market.js: each
// contract's walk, the price its book and trades are at), fixed margin added to and taken
// from positions, transfers between the spot and the futures account, the automatic-margin
// switch, and the pushes of these changes on the user's account channels.
//
// State per user (u.futures, u.positions as rest.js made them):
//   u.futures   {btc, ltc: what was moved in, less what was moved out; btcRealised,
//                ltcRealised: the profit realised by closing positions; bondType 1 cross /
//                2 fixed; btcLever, ltcLever; autoConvert; contractRealised: {btc, ltc:
//                {contractId: profit realised in that contract}}}
//   u.positions [{contractId, symbol 0 BTC / 1 LTC, side 1 long / 2 short, amount (contracts),
//                leverRate, price (average open price), unitAmount (100 / 10 USD),
//                bond (fixed margin), realised}]
// Open orders (futures-orders.js) hold the margin of what they have yet to open ("bond").
//
// Figures (in the coin): a position of x = amount * unitAmount USD opened at p is worth, at
// its contract's price q, x/p - x/q long and x/q - x/p short; it holds x / (q * lever) in
// cross margin and its own bond in fixed margin.
//   cross: balance (moved in), profitReal, profitUnreal; rights = the three; keepDeposit =
//          the positions' margins and the open orders' ("available" = rights - keepDeposit)
//   fixed: "balance" is what is free: moved in and realised, less the positions' fixed
//          margins (the open orders' margin is inside it, as their "freeze"); rights =
//          balance + the rows' bond and unprofit. A contract row (one for every contract
//          with positions, open orders or realised profit): bond, freeze, unprofit, profit
//          (realised), and "balance", what the account has put into the contract and not yet
//          taken back: its positions' margin less what it realised. A closed position's margin
//          and profit go back at once, so a row's free value (profit + balance - bond -
//          freeze) is what its open orders hold, and "available" is the coin's free balance
//          less every open order's margin: what an order or added margin may take.
//
// Every money figure is kept and compared in whole units of 1e-8 (./money.js, BigInt): a margin
// or a profit worked out from prices goes to the nearest unit, as the ledger would book it.
// What the account offers as the most that may leave it (the spot side's futures maximum, the
// account's "available") is figures().available, the very figure its checks compare with.
// A position is named by contract, side and lever rate.
//
// rest.js calls extend() with its catalogue and user table; this part replaces the futures
// account entries and registers its test-control routes:
//   futures/position {userId, contractId, symbol, side, amount, price, leverRate}
//                              open (or add to) a position at that price (its contract's
//                              price now when not given), as a filled order would, and push
//                              the positions
//   futures/state {userId}     -> {futures, positions, prices, figures} the user's state and
//                              the figures the replies would carry now
//   futures/push {userId}      push the user's positions and futures account as they are now

const state = require('./state');
const market = require('./market');
const contracts = require('./contracts');
const money = require('./money');
const openOrders = require('./futures-open-orders');

const num = (v, d = 0) => { const n = Number(v); return Number.isFinite(n) ? n : d; };
const coinOf = (symbol) => (Number(symbol) === 1 ? 'ltc' : 'btc');
const FACE = { btc: 100, ltc: 10 };
const FALLBACK_PRICE = { btc: 400, ltc: 4 };
const { ONE } = money;
const U = money.units;

// The price of a contract now: its own walk, listed or delivered. An id that names no contract
// of this exchange (a position a test made) is valued at this week's contract.
function contractPrice(coin, contractId) {
  const t = market.now();
  let key = contracts.walkOf(contractId);
  if (key === null) {
    const c = contracts.ofPeriod(coin, 'this_week', t);
    key = market.contractKey(c.coin, c.deliveryAt);
  }
  const p = market.priceAt(key, t);
  return p === null || !(p > 0) ? FALLBACK_PRICE[coin] : p;
}

function ensure(u) {
  const f = u.futures;
  if (f.btcRealised === undefined) f.btcRealised = 0n;
  if (f.ltcRealised === undefined) f.ltcRealised = 0n;
  if (f.contractRealised === undefined) f.contractRealised = { btc: {}, ltc: {} };
  for (const x of u.positions) {
    if (x.unitAmount === undefined) x.unitAmount = FACE[coinOf(x.symbol)];
    if (x.bond === undefined) x.bond = openMargin(x.amount, x.unitAmount, x.price, x.leverRate);
    if (x.realised === undefined) x.realised = 0n;
  }
  return f;
}

// A price in whole units of 1e-8 USD; a price of nothing has no margin or value to work out.
function priceUnits(price) {
  const p = money.fromNumber(price);
  if (p === null || p <= 0n) throw new Error(`no price to reckon at: ${price}`);
  return p;
}

// The USD face of `amount` contracts of `unitAmount` USD, in units.
const faceUnits = (amount, unitAmount) => BigInt(amount) * BigInt(unitAmount) * ONE;

// The margin (units of the coin) `amount` contracts of `unitAmount` USD need at `price` and a
// lever rate, as booked: face / (price * lever), to the nearest unit.
function openMargin(amount, unitAmount, price, leverRate) {
  return money.mulDiv(faceUnits(amount, unitAmount), ONE, priceUnits(price) * BigInt(leverRate));
}

// The profit (units of the coin) of position `x` valued at `q`: face/p - face/q long, the
// other way short, to the nearest unit.
function profitAt(x, q, amount = x.amount) {
  const p = priceUnits(x.price), qu = priceUnits(q);
  const diff = x.side === 1 ? qu - p : p - qu;
  return money.mulDiv(faceUnits(amount, x.unitAmount) * ONE, diff, p * qu);
}

const unrealised = (x, q) => profitAt(x, q);

function crossMargin(x, q) { return openMargin(x.amount, x.unitAmount, q, x.leverRate); }

// The margin the user's open orders of a coin hold, by contract.
function orderMargins(u, coin) {
  const out = new Map();
  for (const o of openOrders.of(u)) {
    if (coinOf(o.symbol) !== coin || !(U(o.bond) > 0n)) continue;
    out.set(String(o.contractId), (out.get(String(o.contractId)) || 0n) + U(o.bond));
  }
  return out;
}

// The liquidation price of a fixed position with its bond (shown, not booked).
function flatPrice(x) {
  const d = x.leverRate / (coinOf(x.symbol) === 'btc' ? 100 : 50);
  const b = money.toNumber(x.bond) / (x.amount * x.unitAmount);
  const m = d / (x.leverRate * x.price);
  const den = x.side === 2 ? 1 / x.price - b + m : b + 1 / x.price - m;
  return den > 0 ? 1 / den : 0;
}

// A ratio of two figures in percent, for what is shown.
const percent = (a, b) => (U(b) !== 0n ? (money.toNumber(a) / money.toNumber(b)) * 100 : 0);

// Every figure of one coin's futures account now, in units.
function figures(u, coin) {
  const f = ensure(u);
  const mine = u.positions.filter((x) => coinOf(x.symbol) === coin);
  const frozen = orderMargins(u, coin);
  const realised = U(f[`${coin}Realised`]);
  let profitUnreal = 0n, keep = 0n, bonds = 0n;
  const rows = new Map();
  const row = (contractId) => {
    if (!rows.has(contractId)) rows.set(contractId, { contractid: Number(contractId) || 0, available: 0n, balance: 0n, bond: 0n,
                                                       freeze: 0n, profit: 0n, unprofit: 0n });
    return rows.get(contractId);
  };
  for (const x of mine) {
    const q = contractPrice(coin, x.contractId);
    const un = unrealised(x, q);
    profitUnreal += un;
    keep += crossMargin(x, q);
    bonds += U(x.bond);
    const r = row(String(x.contractId));
    r.bond += U(x.bond);
    r.unprofit += un;
  }
  let freeze = 0n;
  for (const [contractId, margin] of frozen) {
    row(contractId).freeze += margin;
    freeze += margin;
  }
  for (const [contractId, profit] of Object.entries(f.contractRealised[coin])) row(contractId).profit += U(profit);
  const balance = U(f[coin]);
  const free = balance + realised - bonds;  // fixed margin: what no position holds
  const fixedRows = [...rows.values()];
  for (const r of fixedRows) {
    r.balance = r.bond - r.profit;
    r.available = money.max(free - freeze, 0n);
  }
  const rights = balance + realised + profitUnreal;
  const sum = (key) => fixedRows.reduce((s, r) => s + r[key], 0n);
  return {
    price: contractPrice(coin, '1'),  // this week's contract, for a look from a test
    cross: { balance, accountRights: rights, keepDeposit: keep + freeze, profitReal: realised,
             profitUnreal, riskRate: percent(rights, keep) },
    fixed: { balance: free, contracts: fixedRows, profit: sum('profit'),
             rights: free + sum('bond') + sum('unprofit'), unprofit: sum('unprofit') },
    // The most that may leave the account now (a transfer out), or that an order's margin or
    // added fixed margin may take: what the account offers and what its checks allow.
    available: money.max(f.bondType === 2 ? free - freeze : rights - keep - freeze, 0n),
  };
}

// The most of a coin that may leave the futures account now (units).
const transferable = (u, coin) => figures(u, coin).available;

// A transfer out of the futures account: what was moved in first, then realised profit.
function takeOut(f, coin, amount) {
  const left = U(f[coin]) - amount;
  f[coin] = money.max(left, 0n);
  if (left < 0n) f[`${coin}Realised`] = U(f[`${coin}Realised`]) + left;
}

// The most fixed margin that may come out of position `x`: what it holds over what its
// contracts need at the open price, less a loss at its contract's price now.
function removableBond(x) {
  const required = openMargin(x.amount, x.unitAmount, x.price, x.leverRate);
  const loss = money.min(unrealised(x, contractPrice(coinOf(x.symbol), x.contractId)), 0n);
  return money.max(U(x.bond) - required + loss, 0n);
}

function userInfo(u) {
  const f = ensure(u);
  const btc = figures(u, 'btc'), ltc = figures(u, 'ltc');
  const record = (g) => (f.bondType === 2 ? g.fixed : g.cross);
  return { result: true, info: {
    availableBtc: btc.available, availableLtc: ltc.available, availableOpenBtc: btc.available,
    availableOpenLtc: ltc.available, bondType: f.bondType, btc: record(btc), btc_leverRate: f.btcLever,
    contractSymbol: 0, currencySymbol: 0, isAutoConvert: f.autoConvert, ltc: record(ltc), ltc_leverRate: f.ltcLever,
    masterAccountId: Number(u.userId) || 0, nickname: u.nickName } };
}

// Whether position `x` is the one a request names by contract, side and lever rate.
const names = (x, contractId, side, leverRate) =>
  String(x.contractId) === String(contractId) && x.side === side && Number(x.leverRate) === Number(leverRate);

// Contracts of a position (contract, side, lever rate) still free to close: held less what its
// open closing orders will close.
function closable(u, contractId, side, leverRate) {
  const held = u.positions.filter((x) => names(x, contractId, side, leverRate)).reduce((s, x) => s + x.amount, 0);
  const reserved = openOrders.of(u).filter((o) => (o.type === 3 || o.type === 4) &&
                                                  names({ contractId: o.contractId, side: o.type === 3 ? 1 : 2,
                                                          leverRate: o.leverRate }, contractId, side, leverRate))
    .reduce((s, o) => s + (o.amount - o.dealAmount), 0);
  return Math.max(held - reserved, 0);
}

// The holding elements of the user: both sides of a contract (and lever rate) in one.
function holding(u) {
  ensure(u);
  const groups = new Map();
  for (const x of u.positions) {
    const key = `${x.contractId}/${x.leverRate}`;
    if (!groups.has(key)) groups.set(key, { long: null, short: null, any: x });
    groups.get(key)[x.side === 1 ? 'long' : 'short'] = x;
  }
  const out = [];
  let id = 1;
  // A fixed position's contract balance, as its row of the account has it.
  const fixedRows = {};
  const contractBalance = (coin, contractId) => {
    if (u.futures.bondType !== 2) return 0n;
    fixedRows[coin] = fixedRows[coin] || figures(u, coin).fixed.contracts;
    const r = fixedRows[coin].find((c) => String(c.contractid) === String(contractId));
    return r ? r.balance : 0n;
  };
  for (const g of groups.values()) {
    const x = g.any;
    const coin = coinOf(x.symbol);
    const q = contractPrice(coin, x.contractId);
    // Opened on the market's clock; a position a test wrote into the state has no moment of its
    // own and reads as made now.
    const e = { positionid: id++, contractId: Number(x.contractId) || 0, create_date: x.createdAt || market.now(),
                fixed_balance: contractBalance(coin, x.contractId),
                lever_rate: x.leverRate, status: 1, symbol: Number(x.symbol), unit_amount: x.unitAmount };
    for (const [side, p] of [['buy', g.long], ['sell', g.short]]) {
      const held = p ? p.amount : 0;
      const profit = p ? unrealised(p, q) : 0n;
      e[`${side}_amount`] = held;
      e[`${side}_available_amount`] = p ? Math.min(held, closable(u, x.contractId, p.side, p.leverRate)) : 0;
      e[`${side}_bond`] = p ? crossMargin(p, q) : 0n;
      e[`${side}_price_avg`] = p ? p.price : 0;
      e[`${side}_price_cost`] = p ? p.price : 0;
      e[`${side}_profit`] = profit;
      e[`${side}_profit_rate`] = p ? percent(profit, crossMargin(p, p.price)) : 0;
      e[`${side}_profit_real`] = p ? U(p.realised) : 0n;
      e[`${side}_unprofit_real`] = profit;
      if (u.futures.bondType === 2 && p) {
        e[`fixed_${side}_bond`] = U(p.bond);
        e[`fixed_${side}_flat_price`] = flatPrice(p);
        e[`fixed_${side}_profit_rate`] = percent(profit, p.bond);
        e[`fixed_${side}_risk_rate`] = percent(U(p.bond) + profit, p.bond);
      }
    }
    out.push(e);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Pushes

function push(u, channel, data) {
  if (typeof state.pushToUser === 'function') return state.pushToUser(u.userId, channel, data);
  return 0;
}

function fix(u) { return u.futures.bondType === 2 ? '_4fix' : ''; }

// The positions of one coin as the position channels carry them: texts only.
function positionsPayload(u, coin) {
  const f = ensure(u);
  const rows = new Map(figures(u, coin).fixed.contracts.map((r) => [String(r.contractid), r]));
  const positions = u.positions.filter((x) => coinOf(x.symbol) === coin).map((x, i) => {
    const p = { contract_id: String(x.contractId), position_id: String(i + 1), contractposition: String(x.side),
                contractavgprice: String(x.price), contractcostprice: String(x.price),
                contracteveningup: String(Math.min(x.amount, closable(u, x.contractId, x.side, x.leverRate))),
                holdAmount: String(x.amount) };
    if (f.bondType === 2) {
      const r = rows.get(String(x.contractId));
      Object.assign(p, { lever_rate: String(x.leverRate), contractbalance: money.text(r ? r.balance : 0n),
                         contractforcedprice: String(flatPrice(x)), contractprofitreal: money.text(U(x.realised)),
                         fixmargin: money.text(U(x.bond)) });
    } else {
      Object.assign(p, { margin: money.text(crossMargin(x, contractPrice(coin, x.contractId))),
                         realized: money.text(U(x.realised)) });
    }
    return p;
  });
  return { positions };
}

function pushPositions(u, coin) {
  return push(u, `vq_info_future_${coin}_position${fix(u)}`, positionsPayload(u, coin));
}

// The account channels carry no figures the client reads: it reloads the account.
function pushAccount(u, coin) {
  return push(u, `vq_info_future_${coin}_account_base${fix(u)}`, { symbol: `${coin}_usd`, time: market.now() });
}

// A side of a contract emptied by a change, as the position channel sends it: at 0. A pushed
// contract replaces what the client holds of it, so a contract missing from a push would stay.
function emptiedRow(u, contractId, side) {
  const fields = u.futures.bondType === 2
    ? { lever_rate: '10', fixmargin: '0', contractprofitreal: '0' } : { margin: '0', realized: '0' };
  return Object.assign({ contract_id: String(contractId), position_id: '0', contractposition: String(side),
                         holdAmount: '0', contracteveningup: '0' }, fields);
}

// Pushes for a contract emptied by a change: its sides at 0, so that the client drops them.
function pushEmptied(u, coin, contractId) {
  const gone = [1, 2].map((side) => emptiedRow(u, contractId, side));
  return push(u, `vq_info_future_${coin}_position${fix(u)}`, { positions: gone });
}

// ---------------------------------------------------------------------------------------------

function extend(rest) {
  const { catalogue, user } = rest;
  const refuse = (code) => ({ result: false, errorCode: code });

  catalogue['future/api/userinfo.do'] = ['futures', (p, u) => userInfo(u)];
  catalogue['future/api/holding.do'] = ['futures', (p, u) => ({ result: true, holding: holding(u) })];

  // Either mode is refused while positions or open orders exist.
  catalogue['future/api/switchPosition.do'] = ['futures', (p, u) => {
    if (p.direction !== '1' && p.direction !== '2') return refuse(20007);
    if (u.positions.length > 0 || openOrders.of(u).length > 0) return refuse(20049);
    const f = ensure(u);
    if (f.bondType !== Number(p.direction)) {
      f.bondType = Number(p.direction);
      push(u, 'vq_future_account_margin_mode', String(f.bondType));
    }
    return { result: true };
  }];

  // 10 and 20 are the lever rates offered; a coin with positions keeps its rate.
  catalogue['future/api/changeLeverRate.do'] = ['futures', (p, u) => {
    const lever = money.count(p.leverRate);
    const coin = p.symbol === '1' ? 'ltc' : 'btc';
    if (lever !== 10 && lever !== 20) return refuse(20025);
    if (u.positions.some((x) => coinOf(x.symbol) === coin)) return refuse(20049);
    u.futures[`${coin}Lever`] = lever;
    push(u, 'vq_future_account_lever_rate', { symbol: `${coin}_usd`, lever_rate: lever });
    return { result: true };
  }];

  catalogue['future/api/autoConvert.do'] = ['futures', (p, u) => {
    if (p.flag !== '0' && p.flag !== '1') return refuse(20007);
    u.futures.autoConvert = Number(p.flag);
    push(u, 'vq_future_auto_margin', p.flag);
    return { result: true };
  }];

  // "type" 1 moves spot funds into the futures account, 2 back; never more than is there, and
  // all that is there may go.
  catalogue['future/api/devolveFutureMoney.do'] = ['futures', (p, u) => {
    const coin = p.symbol === '1' ? 'ltc' : 'btc';
    const amount = money.amount(p.amount);
    if (amount === null || amount <= 0n || (p.type !== '1' && p.type !== '2')) return refuse(20007);
    const f = ensure(u);
    const spot = u.balances.available;
    if (p.type === '1') {
      if (U(spot[coin]) < amount) return refuse(20029);
      spot[coin] = U(spot[coin]) - amount;
      f[coin] = U(f[coin]) + amount;
    } else {
      if (transferable(u, coin) < amount) return refuse(20029);
      takeOut(f, coin, amount);
      spot[coin] = U(spot[coin]) + amount;
    }
    push(u, 'vq_future_transfer', { symbol: `${coin}_usd`, amount, type: Number(p.type) });
    push(u, 'vq_info_account', { userId: u.userId, time: market.now() });
    return { result: true };
  }];

  // Fixed margin of one position (contract, side "type", lever rate): added from the coin's
  // free balance, or taken out down to what its contracts require at the open price. The
  // free balance is what no position holds, so it follows the bond. All that is free may go.
  const changeBond = (add) => (p, u) => {
    const f = ensure(u);
    if (f.bondType !== 2) return refuse(20023);
    const amount = money.amount(p.amount);
    const x = u.positions.find((y) => names(y, p.contractId, money.count(p.type), money.count(p.leverRate)));
    if (amount === null || amount <= 0n || !x) return refuse(20015);
    const coin = coinOf(x.symbol);
    if (add) {
      if (figures(u, coin).available < amount) return refuse(20029);
      x.bond = U(x.bond) + amount;
    } else {
      if (removableBond(x) < amount) return refuse(20029);
      x.bond = U(x.bond) - amount;
    }
    push(u, 'vq_future_change_bond', { contractId: Number(x.contractId) || 0, levelRate: x.leverRate,
                                        direction: x.side, operation: add ? 1 : 2, amount });
    pushAccount(u, coin);
    return { result: true };
  };
  catalogue['future/api/addFixedBond.do'] = ['futures', changeBond(true)];
  catalogue['future/api/subtractFixedBond.do'] = ['futures', changeBond(false)];

  state.registerControl('futures/position', (body) => {
    const u = user(String(body.userId || '100001'));
    const f = ensure(u);
    const symbol = num(body.symbol);
    const coin = coinOf(symbol);
    const side = num(body.side, 1);
    const amount = num(body.amount, 1);
    const leverRate = num(body.leverRate, f[`${coin}Lever`]);
    const contractId = String(body.contractId);
    const price = num(body.price, contractPrice(coin, contractId));
    let x = u.positions.find((y) => y.contractId === contractId && y.side === side && y.leverRate === leverRate);
    // Reckoned before anything changes: a position at a price of nothing is refused, not kept
    // to break every figure of the account worked out from it.
    const margin = openMargin(amount, x ? x.unitAmount : FACE[coin], price, leverRate);
    if (!x) {
      x = { contractId, symbol, side, amount: 0, leverRate, price, unitAmount: FACE[coin], bond: 0n, realised: 0n,
            createdAt: market.now() };
      u.positions.push(x);
    }
    x.price = (x.price * x.amount + price * amount) / (x.amount + amount);
    x.amount += amount;
    x.bond = U(x.bond) + margin;
    if (amount <= 0 || x.amount <= 0) {
      u.positions = u.positions.filter((y) => y !== x);
      // A pushed contract replaces what the client holds of it: while its other side is still
      // held, that side is pushed, not both sides at 0.
      if (u.positions.some((y) => y.contractId === contractId)) pushPositions(u, coin);
      else pushEmptied(u, coin, contractId);
    } else {
      pushPositions(u, coin);
    }
    pushAccount(u, coin);
    return { position: x };
  });

  state.registerControl('futures/state', (body) => {
    const u = user(String(body.userId || '100001'));
    ensure(u);
    return { futures: u.futures, positions: u.positions, spot: u.balances.available,
             figures: { btc: figures(u, 'btc'), ltc: figures(u, 'ltc') } };
  });

  state.registerControl('futures/push', (body) => {
    const u = user(String(body.userId || '100001'));
    const sent = {};
    for (const coin of ['btc', 'ltc']) sent[coin] = pushPositions(u, coin) + pushAccount(u, coin);
    return { sent };
  });
}

module.exports = { extend, ensure, figures, transferable, holding, userInfo, positionsPayload, emptiedRow, closable, names,
                   contractPrice, pushAccount, openMargin, profitAt };
