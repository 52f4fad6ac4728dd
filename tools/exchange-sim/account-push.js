'use strict';
// The account side of the loopback exchange's push: what a user does through REST shows up on
// that user's account connections (announced with "login" and {'userid':'<id>'}) on the
// channels they subscribed, in the shapes the client decodes:
//   spot orders (each change, pushed by spot.js) "vq_info_btc_order" / "vq_info_ltc_order"
//   futures orders placed or cancelled     "vq_info_future_<coin>_order", and the futures
//                                          account ("..._account_base", "_4fix" in fixed margin)
//   futures orders filled at once          the positions ("vq_info_future_<coin>_position")
//   transfers                              "vq_future_transfer" and the spot balances
//                                          ("vq_info_account")
//   lever rate, margin mode, auto margin   "vq_future_account_lever_rate",
//                                          "vq_future_account_margin_mode", "vq_future_auto_margin"
//   fixed margin added or taken            "vq_future_change_bond"
//
// rest.js calls extend() with its catalogue once every part has put in its entries; each
// entry named here is wrapped: the answer is made as before, and a successful one is pushed.

const state = require('./state');

const LOCAL_OFFSET = 8 * 3600 * 1000;
const pad2 = (n) => (n < 10 ? '0' : '') + n;

function localDateTime(t) {
  const d = new Date(Number(t) + LOCAL_OFFSET);
  return `${d.getUTCFullYear()}-${pad2(d.getUTCMonth() + 1)}-${pad2(d.getUTCDate())} ` +
         `${pad2(d.getUTCHours())}:${pad2(d.getUTCMinutes())}:${pad2(d.getUTCSeconds())}`;
}

// The user id an account connection announced, or null.
function userOf(socket) {
  const a = socket.data.announce;
  if (!a || a.event !== 'login') return null;
  const m = /userid["']?\s*:\s*["']?([0-9]+)/.exec(String(a.arg));
  return m ? m[1] : null;
}

function pushToUser(userId, channel, data) {
  const clients = state.pushClients ? state.pushClients() : [];
  const text = JSON.stringify([{ type: channel, data }]);
  let n = 0;
  for (const s of clients) {
    if (userOf(s) !== String(userId) || !s.data.channels.has(channel)) continue;
    s.emit('m', text);
    n++;
  }
  return n;
}

const coinOfSymbol = (symbol) => (String(symbol).startsWith('ltc') ? 'ltc' : 'btc');
const ok = (json) => json && (json.result === true || json.errorCode === '0');

function spotOrderPush(o) {
  const type = String(o.type).startsWith('buy') ? 1 : 2;
  return { id: o.id, status: o.status, tradeType: type, tradeAmount: String(o.amount),
           averagePrice: String(o.avgRate || 0), dealAmount: String(o.dealAmount || 0),
           tradeCnyPrice: String(o.rate || 0), createdDate: localDateTime(o.createDate || Date.now()) };
}

function futuresOrderPush(o) {
  return { orderid: o.orderId, amount: String(o.amount), contract_id: String(o.contractId),
           create_date: String(o.createdDate), deal_amount: String(o.dealAmount || 0), fee: '0',
           lever_rate: String(o.leverRate), price: String(o.price), price_avg: String(o.priceAvg || 0),
           status: String(o.status), system_type: '0', type: String(o.type), unit_amount: String(o.unitAmount) };
}

function positionsPush(u, coin) {
  const symbol = coin === 'ltc' ? 1 : 0;
  const positions = u.positions.filter((x) => Number(x.symbol) === symbol).map((x, i) => {
    const p = { contract_id: String(x.contractId), position_id: String(i + 1), contractposition: String(x.side),
                contractavgprice: String(x.price), contractcostprice: String(x.price),
                contracteveningup: String(x.amount), holdAmount: String(x.amount) };
    if (u.futures.bondType === 2) {
      Object.assign(p, { lever_rate: String(x.leverRate), contractbalance: '0', contractforcedprice: '0',
                         contractprofitreal: '0', fixmargin: String((x.amount * x.unitAmount) / x.price / x.leverRate) });
    } else {
      Object.assign(p, { margin: String((x.amount * x.unitAmount) / x.price / x.leverRate), realized: '0' });
    }
    return p;
  });
  return { positions };
}

function fix(u) { return u.futures.bondType === 2 ? '_4fix' : ''; }

function extend(rest) {
  const { catalogue } = rest;
  // Wraps a catalogue entry: after a successful answer, `after(p, u, json)` pushes.
  const wrap = (path, after) => {
    const entry = catalogue[path];
    if (!entry) throw new Error(`account-push: no entry ${path}`);
    const [kind, answer] = entry;
    catalogue[path] = [kind, (p, u, ctx) => {
      const json = answer(p, u, ctx);
      if (u && ok(json)) {
        try {
          after(p, u, json);
        } catch (e) {
          process.stderr.write(`account-push: ${path}: ${e.stack || e}\n`);
        }
      }
      return json;
    }];
  };

  // Spot orders push each change themselves (spot.js), fills included.

  const futuresChanged = (u, o) => {
    const coin = coinOfSymbol(o.symbol);
    // The order itself is pushed by futures-orders.js at each change.
    pushToUser(u.userId, `vq_info_future_${coin}_account_base${fix(u)}`, { symbol: `${coin}_usd` });
  };
  wrap('future/api/trade.do', (p, u, json) => {
    const o = u.futuresOrders.find((x) => String(x.orderId) === String(json.order_id));
    if (!o) return;
    futuresChanged(u, o);
    if (o.status === 2) pushToUser(u.userId, `vq_info_future_${coinOfSymbol(o.symbol)}_position${fix(u)}`,
                                   positionsPush(u, coinOfSymbol(o.symbol)));
  });
  wrap('future/api/cancelorder.do', (p, u) => {
    const o = u.futuresOrders.find((x) => String(x.orderId) === String(p.orderId));
    if (o) futuresChanged(u, o);
  });
  wrap('future/api/devolveFutureMoney.do', (p, u) => {
    const coin = p.symbol === '1' ? 'ltc' : 'btc';
    pushToUser(u.userId, 'vq_future_transfer', { symbol: `${coin}_usd`, amount: Number(p.amount), type: Number(p.type) });
    pushToUser(u.userId, 'vq_info_account', { userId: u.userId, time: Date.now() });
  });
  wrap('future/api/changeLeverRate.do', (p, u) => {
    const coin = p.symbol === '1' ? 'ltc' : 'btc';
    pushToUser(u.userId, 'vq_future_account_lever_rate', { symbol: `${coin}_usd`, lever_rate: u.futures[`${coin}Lever`] });
  });
  wrap('future/api/switchPosition.do', (p, u) => {
    pushToUser(u.userId, 'vq_future_account_margin_mode', String(u.futures.bondType));
  });
  wrap('future/api/autoConvert.do', (p, u) => {
    pushToUser(u.userId, 'vq_future_auto_margin', String(u.futures.autoConvert));
  });
  const bond = (operation) => (p, u) => {
    pushToUser(u.userId, 'vq_future_change_bond', { contractId: Number(p.contractId) || 0, levelRate: Number(p.leverRate) || 10,
                                                    direction: Number(p.type) || 1, operation, amount: Number(p.amount) });
  };
  wrap('future/api/addFixedBond.do', bond(1));
  wrap('future/api/subtractFixedBond.do', bond(2));
}

module.exports = { extend, pushToUser, spotOrderPush, futuresOrderPush };
