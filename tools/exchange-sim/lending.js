'use strict';
// Margin lending side of the loopback exchange: loans per user and currency (the site's
// cash, BTC, LTC) with interest, lending details, cancellation and repayment records. A
// borrow order waits for a lender: the exchange lends it in full by itself a few seconds
// after it was placed (state.options.lendAfterMs, 3000 unless the command line says
// otherwise; 0: only a test lends it, with lending/lend). Lending it pays the amount into the
// user's balance, repaying takes it back (interest first), and each change is pushed on
// "vq_info_account" like the spot trades.
//
// rest.js calls extend() with its catalogue and user table; this part replaces the lending
// entries and registers its test-control routes:
//   lending/lend {userId, id}   lend a waiting borrow order in full
//   lending/state {userId}      -> {loans, records, balances} of the user
// reset() (rest.js "reset") forgets the borrows still waiting for the exchange to lend them.
// (the site of a user whose cash is USD is set with the REST control "state" {userId, site: "com"})
//
// Codes: the lists take "symbol" 1 BTC, 2 LTC, 3 cash; "status" 0 not lent, 1 awaiting
// repayment, 2 finished (cancelled or repaid).

const state = require('./state');
const market = require('./market');
const spot = require('./spot');
const money = require('./money');

// Loans, interest and balances are kept and compared in whole units of 1e-8 (./money.js);
// amounts and rates are plain decimals, anything else is refused with 10008.
const num = (v, d = 0) => { const n = Number(v); return Number.isFinite(n) ? n : d; };
const U = money.units;

// How much each currency may be borrowed in all, and the least one order may ask for (units).
const LIMITS = { cny: U(100000), usd: U(20000), btc: U(50), ltc: U(1000) };
const MINIMUM = { cny: U(100), usd: U(100), btc: U(0.1), ltc: U(1) };

// The balance key of a lending symbol for the user: cash is the currency of the user's site
// (the "site" of its state when a test set one, as tests run both sites on one host name,
// else the site the request's host answers for); null for an unknown symbol.
function currencyOf(symbol, u, host) {
  const s = String(symbol);
  if (s === '1') return 'btc';
  if (s === '2') return 'ltc';
  if (s === '3') return (u.site || market.siteOfHost(host)) === 'com' ? 'usd' : 'cny';
  return null;
}

const loansOf = (u) => u.loans;

// A lent loan by the id a repayment names: the borrow order's own id (the whole borrow) or the
// id of the lend order that filled it (one lend order; here each loan is lent by one).
const lentLoan = (u, id) => loansOf(u).find((x) => x.status === 2 &&
  (String(x.id) === String(id) || (x.lendId !== undefined && String(x.lendId) === String(id))));

const owed = (l) => U(l.dealAmount) - U(l.repayAmount) + U(l.interest) - U(l.repayInterest);

function loanJson(l) {
  return { id: l.id, createdDate: l.createdDate, modifyDate: l.modifyDate, ispre: l.ispre, largeType: 0,
           num: 0, repayStatus: l.repayStatus, status: l.status, type: 0, systemType: 0, amount: l.amount,
           avgRate: l.rate, days: l.days, dealAmount: l.dealAmount, interest: l.interest, rate: l.rate,
           rateFee: 0, repayAmount: l.repayAmount, repayErrorAmount: 0, repayInterest: l.repayInterest,
           vipLevel: 1, couponAmount: 0, couponDealAmount: 0 };
}

// The exchange's own lending of waiting borrows: timers by borrow.
const lendTimers = new Set();
function lendAfterMs() {
  const ms = Number(state.options.lendAfterMs);
  return Number.isFinite(ms) && ms >= 0 ? ms : 3000;
}

// A waiting borrow lent in full, as a lender's order filling it.
function lend(u, l) {
  const t = market.now();
  l.status = 2;
  l.dealAmount = U(l.amount);
  // A loan is at most its currency's limit, far below 2^53 units: exact as a number.
  l.interest = BigInt(Math.round(Number(U(l.amount)) * l.rate));
  l.lendId = 9000 + l.id;
  l.lentDate = t;
  l.days = 1;
  l.modifyDate = t;
  u.balances.available[l.cur] = U(u.balances.available[l.cur]) + U(l.amount);
  u.balances.borrowed[l.cur] = U(u.balances.borrowed[l.cur]) + U(l.amount);
  spot.pushAccountChanged(u);
}

function reset() {
  for (const timer of lendTimers) clearTimeout(timer);
  lendTimers.clear();
}

function extend(rest) {
  const { catalogue, user, takeId } = rest;

  const canBorrow = (u, cur) => {
    const taken = loansOf(u).filter((l) => l.cur === cur && l.status !== -1)
      .reduce((a, l) => a + (l.status === 0 ? U(l.amount) : owed(l)), 0n);
    return money.max(0n, LIMITS[cur] - taken);
  };

  catalogue['api/borrows.do'] = ['spot', (p, u, ctx) => {
    const cur = currencyOf(p.symbol, u, ctx.host);
    if (!cur) return { result: false, errorCode: 10008 };
    const b = u.balances;
    const borrowed = loansOf(u).some((l) => U(l.dealAmount) > 0n && owed(l) > 0n);
    // The cash keys are named "Cny" on either site. "borrow…Balance" is what is borrowed now
    // (lent and not yet repaid), "alreadyBorrow…" what is applied for and not yet lent.
    const key = cur === 'usd' ? 'Cny' : cur.charAt(0).toUpperCase() + cur.slice(1);
    const applied = loansOf(u).filter((l) => l.cur === cur && l.status === 0).reduce((a, l) => a + U(l.amount), 0n);
    return { result: true, symbol: num(p.symbol),
             userBalance: { ['borrow' + key + 'Balance']: b.borrowed[cur] },
             borrowsInfo: { canBorrow: canBorrow(u, cur), ['alreadyBorrow' + key]: applied, rateLevel: 2 },
             lendScale: borrowed ? 250.75 : 0, isopen: 1, minRate: 0.1,
             enabledCoupons: [{ id: 7, amount: 50, createdDate: 1700000000000, deadlineDate: 1893456000000,
                                discount: 0.8 }] };
  }];

  catalogue['api/borrowSubmit.do'] = ['spot', (p, u, ctx) => {
    const cur = currencyOf(p.symbol, u, ctx.host);
    const amount = money.amount(p.amount);
    const rate = p.rate === undefined ? U(0.001) : money.amount(p.rate);
    if (!cur || amount === null || !(amount > 0n) || rate === null) return { result: false, resultCode: 10008 };
    if (amount < MINIMUM[cur]) return { result: false, resultCode: 403 };
    // All that may still be borrowed may be.
    if (amount > canBorrow(u, cur)) return { result: false, resultCode: 406 };
    const t = market.now();
    const l = { id: takeId(), cur, symbol: String(p.symbol), amount, rate: money.toNumber(rate) / 100,
                couponId: p.couponId || '', status: 0, dealAmount: 0n, interest: 0n, repayAmount: 0n,
                repayInterest: 0n, repayStatus: 0, ispre: 0, days: 0, createdDate: t, modifyDate: t };
    loansOf(u).push(l);
    const ms = lendAfterMs();
    if (ms > 0) {
      const timer = setTimeout(() => {
        lendTimers.delete(timer);
        if (l.status === 0) lend(u, l);  // not cancelled meanwhile
      }, ms);
      lendTimers.add(timer);
    }
    return { result: true, resultCode: 0, id: l.id };
  }];

  catalogue['api/borrowCancel.do'] = ['spot', (p, u) => {
    const l = loansOf(u).find((x) => String(x.id) === p.id && x.status === 0);
    if (!l) return { result: false, errorCode: 100 };
    l.status = -1;
    l.modifyDate = market.now();
    return { result: true };
  }];

  catalogue['api/borrowRecord.do'] = ['spot', (p, u, ctx) => {
    const cur = currencyOf(p.symbol, u, ctx.host);
    if (!cur) return { result: false, errorCode: 10008 };
    const wanted = {
      0: (l) => l.status === 0,
      1: (l) => l.status === 2 && l.repayStatus !== 2,
      2: (l) => l.status === -1 || l.repayStatus === 2,
    }[p.status];
    if (!wanted) return { result: false, errorCode: 10008 };
    return { result: true, lendOrdersList: loansOf(u).filter((l) => l.cur === cur && wanted(l)).map(loanJson) };
  }];

  catalogue['api/borrowDetail.do'] = ['spot', (p, u) => {
    const l = loansOf(u).find((x) => String(x.id) === p.id);
    if (!l) return { result: false, errorCode: 100 };
    if (!(U(l.dealAmount) > 0n)) return { result: true, lendOrdersRecordList: [] };
    return { result: true, lendOrdersRecordList: [{
      id: l.id * 10 + 1, borrowOrdersId: l.id, lendOrdersId: l.lendId, createdDate: l.lentDate,
      interestModifyDate: l.lentDate, lendDate: l.lentDate, modifyDate: l.modifyDate,
      repayStatus: l.repayStatus, status: 1, type: num(p.type), amount: l.dealAmount, days: 1,
      interest: l.interest, rate: l.rate, rateFee: 0, repayAmount: l.repayAmount, repayErrorAmount: 0,
      repayInterest: l.repayInterest, vipLevel: 1 }] };
  }];

  catalogue['api/repayInfo.do'] = ['spot', (p, u) => {
    const l = lentLoan(u, p.id);
    if (!l) return { result: false, errorCode: 100 };
    return { result: true, backMoney: owed(l), money: u.balances.available[l.cur], symbol: num(p.symbol, 1) };
  }];

  catalogue['api/repaySubmit.do'] = ['spot', (p, u) => {
    const l = lentLoan(u, p.id);
    if (!l || l.repayStatus === 2) return { result: false, resultCode: 100 };
    const asked = money.amount(p.money);
    if (asked === null || !(asked > 0n)) return { result: false, resultCode: 10008 };
    const b = u.balances;
    // In whole units: what is paid (no more than is owed), its interest part first.
    const paid = money.min(asked, owed(l));
    if (paid > U(b.available[l.cur])) return { result: false, resultCode: 410 };
    const interest = money.min(paid, U(l.interest) - U(l.repayInterest));
    const principal = paid - interest;
    l.repayInterest = U(l.repayInterest) + interest;
    l.repayAmount = U(l.repayAmount) + principal;
    l.repayStatus = owed(l) <= 0n ? 2 : 1;
    l.modifyDate = market.now();
    b.available[l.cur] = U(b.available[l.cur]) - paid;
    b.borrowed[l.cur] = money.max(0n, U(b.borrowed[l.cur]) - principal);
    u.repayRecords.push({ id: takeId(), borrowOrdersId: l.id, lendOrdersId: l.lendId, createdDate: market.now(),
                          modifyDate: market.now(), repayAmount: principal, repayInterset: interest });
    spot.pushAccountChanged(u);
    return { result: true, resultCode: 0 };
  }];

  catalogue['api/repayRecord.do'] = ['spot', (p, u) => {
    return { result: true, lendRepayRecordList: u.repayRecords.filter((r) => String(r.borrowOrdersId) === p.id &&
      (!p.lid || String(r.lendOrdersId) === p.lid)) };
  }];

  state.registerControl('lending/lend', (body) => {
    const u = user(String(body.userId || '100001'));
    const l = loansOf(u).find((x) => String(x.id) === String(body.id) && x.status === 0);
    if (!l) throw new Error(`no waiting borrow ${body.id}`);
    lend(u, l);
    return { loan: l };
  });

  state.registerControl('lending/state', (body) => {
    const u = user(String(body.userId || '100001'));
    return { loans: loansOf(u), records: u.repayRecords, balances: u.balances };
  });
}

module.exports = { extend, reset };
