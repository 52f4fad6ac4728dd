'use strict';
// Futures accounts of the loopback exchange: per user a balance per coin in cross or fixed
// margin, lever rates, positions valued at the simulated market's price (market.js priceAt of
// "com.BTC" / "com.LTC"), fixed margin added to and taken from positions, transfers between
// the spot and the futures account, the automatic-margin switch, and the pushes of these
// changes on the user's account channels.
//
// State per user (u.futures, u.positions as rest.js made them):
//   u.futures   {btc, ltc: the coin balance; bondType 1 cross / 2 fixed; btcLever, ltcLever;
//                autoConvert; btcRealised, ltcRealised}
//   u.positions [{contractId, symbol 0 BTC / 1 LTC, side 1 long / 2 short, amount (contracts),
//                leverRate, price (average open price), unitAmount (100 / 10 USD),
//                bond (fixed margin), realised}]
//
// Figures (in the coin): a position of x = amount * unitAmount USD opened at p is worth, at
// the price now q, x/p - x/q long and x/q - x/p short; it holds x / (q * lever) in cross margin
// and its own bond in fixed margin.
//
// rest.js calls extend() with its catalogue and user table; this part replaces the futures
// account entries and registers its test-control routes:
//   futures/position {userId, contractId, symbol, side, amount, price, leverRate}
//                              open (or add to) a position at that price (the price now when
//                              not given), as a filled order would, and push the positions
//   futures/state {userId}     -> {futures, positions, prices, figures} the user's state and
//                              the figures the replies would carry now
//   futures/push {userId}      push the user's positions and futures account as they are now

const state = require('./state');
const market = require('./market');

const num = (v, d = 0) => { const n = Number(v); return Number.isFinite(n) ? n : d; };
const coinOf = (symbol) => (Number(symbol) === 1 ? 'ltc' : 'btc');
const FACE = { btc: 100, ltc: 10 };
const FALLBACK_PRICE = { btc: 400, ltc: 4 };

// The mark price of a coin's contracts now: the "com" site's simulated price.
function priceNow(coin) {
  const p = market.priceAt(`com.${coin.toUpperCase()}`, market.now());
  return p === null || !(p > 0) ? FALLBACK_PRICE[coin] : p;
}

function ensure(u) {
  const f = u.futures;
  if (f.btcRealised === undefined) f.btcRealised = 0;
  if (f.ltcRealised === undefined) f.ltcRealised = 0;
  for (const x of u.positions) {
    if (x.unitAmount === undefined) x.unitAmount = FACE[coinOf(x.symbol)];
    if (x.bond === undefined) x.bond = (x.amount * x.unitAmount) / (x.price * x.leverRate);
    if (x.realised === undefined) x.realised = 0;
  }
  return f;
}

function unrealised(x, q) {
  const v = x.amount * x.unitAmount;
  return x.side === 1 ? v / x.price - v / q : v / q - v / x.price;
}

function crossMargin(x, q) { return (x.amount * x.unitAmount) / (q * x.leverRate); }

// The liquidation price of a fixed position with its bond.
function flatPrice(x) {
  const d = x.leverRate / (coinOf(x.symbol) === 'btc' ? 100 : 50);
  const b = x.bond / (x.amount * x.unitAmount);
  const m = d / (x.leverRate * x.price);
  const den = x.side === 2 ? 1 / x.price - b + m : b + 1 / x.price - m;
  return den > 0 ? 1 / den : 0;
}

// Every figure of one coin's futures account now.
function figures(u, coin) {
  const f = ensure(u);
  const q = priceNow(coin);
  const mine = u.positions.filter((x) => coinOf(x.symbol) === coin);
  let profitUnreal = 0, keep = 0;
  const rows = new Map();
  for (const x of mine) {
    const un = unrealised(x, q);
    profitUnreal += un;
    keep += crossMargin(x, q);
    const r = rows.get(x.contractId) || { contractid: Number(x.contractId) || 0, available: 0, balance: 0, bond: 0,
                                          freeze: 0, profit: 0, unprofit: 0 };
    r.bond += x.bond;
    r.unprofit += un;
    r.profit += x.realised;
    rows.set(x.contractId, r);
  }
  const balance = f[coin];
  const profitReal = f[`${coin}Realised`];
  const rights = balance + profitReal + profitUnreal;
  const fixedRows = [...rows.values()];
  for (const r of fixedRows) r.available = Math.max(balance + r.bond + r.unprofit, 0);
  const fixedRights = balance + fixedRows.reduce((s, r) => s + r.bond + r.unprofit, 0);
  return {
    price: q,
    cross: { balance, accountRights: rights, keepDeposit: keep, profitReal, profitUnreal,
             riskRate: keep > 0 ? (rights / keep) * 100 : 0 },
    fixed: { balance, contracts: fixedRows, profit: fixedRows.reduce((s, r) => s + r.profit, 0), rights: fixedRights,
             unprofit: fixedRows.reduce((s, r) => s + r.unprofit, 0) },
    available: f.bondType === 2 ? balance : Math.max(rights - keep, 0),
  };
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
  for (const g of groups.values()) {
    const x = g.any;
    const coin = coinOf(x.symbol);
    const q = priceNow(coin);
    const e = { positionid: id++, contractId: Number(x.contractId) || 0, create_date: Date.now(), fixed_balance: 0,
                lever_rate: x.leverRate, status: 1, symbol: Number(x.symbol), unit_amount: x.unitAmount };
    for (const [side, p] of [['buy', g.long], ['sell', g.short]]) {
      const held = p ? p.amount : 0;
      e[`${side}_amount`] = held;
      e[`${side}_available_amount`] = held;
      e[`${side}_bond`] = p ? crossMargin(p, q) : 0;
      e[`${side}_price_avg`] = p ? p.price : 0;
      e[`${side}_price_cost`] = p ? p.price : 0;
      e[`${side}_profit`] = p ? unrealised(p, q) : 0;
      e[`${side}_profit_rate`] = p ? (unrealised(p, q) / crossMargin(p, p.price)) * 100 : 0;
      e[`${side}_profit_real`] = p ? p.realised : 0;
      e[`${side}_unprofit_real`] = p ? unrealised(p, q) : 0;
      if (u.futures.bondType === 2 && p) {
        e[`fixed_${side}_bond`] = p.bond;
        e[`fixed_${side}_flat_price`] = flatPrice(p);
        e[`fixed_${side}_profit_rate`] = (unrealised(p, q) / p.bond) * 100;
        e[`fixed_${side}_risk_rate`] = ((p.bond + unrealised(p, q)) / p.bond) * 100;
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
  const q = priceNow(coin);
  const positions = u.positions.filter((x) => coinOf(x.symbol) === coin).map((x, i) => {
    const p = { contract_id: String(x.contractId), position_id: String(i + 1), contractposition: String(x.side),
                contractavgprice: String(x.price), contractcostprice: String(x.price),
                contracteveningup: String(x.amount), holdAmount: String(x.amount) };
    if (f.bondType === 2) {
      Object.assign(p, { lever_rate: String(x.leverRate), contractbalance: String(f[coin]),
                         contractforcedprice: String(flatPrice(x)), contractprofitreal: String(x.realised),
                         fixmargin: String(x.bond) });
    } else {
      Object.assign(p, { margin: String(crossMargin(x, q)), realized: String(x.realised) });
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
  return push(u, `vq_info_future_${coin}_account_base${fix(u)}`, { symbol: `${coin}_usd`, time: Date.now() });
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
    if (u.positions.length > 0 || u.futuresOrders.some((o) => o.status === 0 || o.status === 1)) return refuse(20049);
    const f = ensure(u);
    if (f.bondType !== Number(p.direction)) {
      f.bondType = Number(p.direction);
      push(u, 'vq_future_account_margin_mode', String(f.bondType));
    }
    return { result: true };
  }];

  // 10 and 20 are the lever rates offered; a coin with positions keeps its rate.
  catalogue['future/api/changeLeverRate.do'] = ['futures', (p, u) => {
    const lever = Math.round(num(p.leverRate));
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

  // "type" 1 moves spot funds into the futures account, 2 back; never more than is there.
  catalogue['future/api/devolveFutureMoney.do'] = ['futures', (p, u) => {
    const coin = p.symbol === '1' ? 'ltc' : 'btc';
    const amount = num(p.amount);
    if (!(amount > 0) || (p.type !== '1' && p.type !== '2')) return refuse(20007);
    const f = ensure(u);
    if (p.type === '1') {
      if (u.balances.available[coin] < amount) return refuse(20029);
      u.balances.available[coin] -= amount;
      f[coin] += amount;
    } else {
      if (figures(u, coin).available < amount || f[coin] < amount) return refuse(20029);
      f[coin] -= amount;
      u.balances.available[coin] += amount;
    }
    push(u, 'vq_future_transfer', { symbol: `${coin}_usd`, amount, type: Number(p.type) });
    push(u, 'vq_info_account', { userId: u.userId, time: Date.now() });
    return { result: true };
  }];

  // Fixed margin of one position (contract, side "type", lever rate): added from the coin's
  // balance, or taken out down to what its contracts require at the open price.
  const changeBond = (add) => (p, u) => {
    const f = ensure(u);
    if (f.bondType !== 2) return refuse(20023);
    const amount = num(p.amount);
    const x = u.positions.find((y) => String(y.contractId) === String(p.contractId) && y.side === num(p.type) &&
                                      y.leverRate === num(p.leverRate));
    if (!(amount > 0) || !x) return refuse(20015);
    const coin = coinOf(x.symbol);
    if (add) {
      if (f[coin] < amount) return refuse(20029);
      f[coin] -= amount;
      x.bond += amount;
    } else {
      const required = (x.amount * x.unitAmount) / (x.price * x.leverRate);
      const loss = Math.min(unrealised(x, priceNow(coin)), 0);
      if (x.bond - required + loss < amount) return refuse(20029);
      f[coin] += amount;
      x.bond -= amount;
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
    const price = num(body.price, priceNow(coin));
    const contractId = String(body.contractId);
    let x = u.positions.find((y) => y.contractId === contractId && y.side === side && y.leverRate === leverRate);
    if (!x) {
      x = { contractId, symbol, side, amount: 0, leverRate, price, unitAmount: FACE[coin], bond: 0, realised: 0 };
      u.positions.push(x);
    }
    x.price = (x.price * x.amount + price * amount) / (x.amount + amount);
    x.amount += amount;
    x.bond += (amount * x.unitAmount) / (price * leverRate);
    if (amount <= 0 || x.amount <= 0) {
      u.positions = u.positions.filter((y) => y !== x);
      pushEmptied(u, coin, contractId);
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

module.exports = { extend, figures, holding, userInfo, positionsPayload, emptiedRow };
