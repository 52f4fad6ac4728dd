'use strict';
// REST side of the loopback exchange: answers every REST path of the client with the reply
// shape the client reads, keeps a little state per user (balances, spot and futures orders,
// positions, borrows, strategy orders) and can be scripted by tests.
//
// Contract with server.js:
//   handler(req, res, shared)  answers one plain HTTP request (the body is read here);
//                              `shared` is the server's shared state (unused here).
//   handler.control(name, body) -> {status, json} or {status, text} (JSON already encoded):
//                              the test-control routes
//                              "/__sim/rest/<name>" (JSON POST bodies):
//     reset                     forget requests, scripts, sessions and state
//     requests                  the requests received so far, oldest first
//     script {path, ...}        queue a scripted answer for a path (see `answerScripted`)
//     release {hold}            send the answers held under that name; answers {released}
//     session {userId}          open a session; answers {userId, token, cookie}
//     state {userId, ...}       merge fields into a user's state
//     strategy {userId, kind, id, fields}
//                               change one strategy order (kind "iceberg", "oco", "trail",
//                               "trigger", "twap"); without id: {orders} of the kind
//     drop                      close every connection that carried a REST request, as a
//                               server does with idle connections; answers {dropped}
//     routes                    the REST paths answered, each with its session check:
//                               {path: null | "spot" | "futures" | "strategy" | ...}
//     file, unfile              files served besides the REST paths (./files.js)
//
// Every request is logged with its raw bytes: method, path, raw query, raw body, the Cookie,
// Referer, User-Agent and Content-Type headers, and the number of the TLS connection it came
// on (with whether that connection resumed a TLS session). Tests compare the exact wire form.

const { URL } = require('url');
const market = require('./market');
const files = require('./files');
const spot = require('./spot');
const money = require('./money');
const futures = require('./futures');
const contracts = require('./contracts');
const klines = require('./klines');
const delivery = require('./futures-delivery');
const lending = require('./lending');
const login = require('./login');
const meter = require('./request-meter');

let requests = [];
let requestsText = [];    // JSON text of requests[i], made when the log is first asked for
let scripts = [];         // {path, times, ...}; first match wins; times counts down
let held = [];            // {name, go}: scripted answers waiting for a release
let sessions = new Map(); // token -> userId
let users = new Map();    // userId -> state
let nextId = 1000;
let nextConnection = 1;   // TLS connections seen, to show connection reuse
const liveSockets = new Set(); // connections that carried a REST request and are still open
let told = new Map();     // "<userId> <path>" -> the failure of the route last told on stderr
const extraControls = new Map(); // control routes of the parts (name -> fn(body) -> {status, json})

function newUser(userId) {
  return {
    userId,
    nickName: 'trader' + userId,
    // Money in whole units of 1e-8 (./money.js).
    balances: {
      available: { cny: U(100000), usd: U(20000), btc: U(10), ltc: U(200), eth: 0n },
      frozen: { cny: 0n, usd: 0n, btc: 0n, ltc: 0n, eth: 0n },
      borrowed: { cny: 0n, usd: 0n, btc: 0n, ltc: 0n, eth: 0n },
    },
    futures: { btc: U(5), ltc: U(100), bondType: 1, btcLever: 10, ltcLever: 10, autoConvert: 0 },
    spotOrders: [],
    futuresOrders: [],
    futuresTrail: [],
    positions: [],
    loans: [],          // lending.js
    repayRecords: [],
    strategy: { iceberg: [], oco: [], trail: [], trigger: [], twap: [] },
    tradePasswordRequired: 1,
    settingFlag: login.settingFlagOf(userId),
  };
}

// Balances a test wrote into a user's state (numbers, or decimal texts for figures a number
// cannot hold exactly) become the units the exchange keeps.
function adoptMoney(v) {
  for (const group of ['available', 'frozen', 'borrowed']) {
    const g = v.balances && v.balances[group];
    if (g) for (const k of Object.keys(g)) g[k] = U(g[k]);
  }
  const f = v.futures;
  if (f) for (const k of ['btc', 'ltc', 'btcRealised', 'ltcRealised']) if (f[k] !== undefined) f[k] = U(f[k]);
}

function user(userId) {
  const id = String(userId);
  if (!users.has(id)) users.set(id, newUser(id));
  return users.get(id);
}

// A user as the exchange has it now, for what reads or changes its futures: the contracts
// delivered since the exchange last looked at it are settled first (futures-delivery.js).
function current(userId) {
  const u = user(userId);
  delivery.settle(u);
  return u;
}

function openSession(userId) {
  const token = 'S' + (nextId++) + 'x' + Math.floor(Math.random() * 1e9);
  sessions.set(token, String(userId));
  return token;
}

function reset() {
  // Answers still held go out now: a client must not wait on a test that has moved on.
  releaseHeld(null);
  requests = [];
  requestsText = [];
  scripts = [];
  sessions = new Map();
  users = new Map();
  told = new Map();
  nextId = 1000;
  files.reset();
  spot.reset();
  login.reset();
  lending.reset();
}

// ---------------------------------------------------------------------------------------------
// Wire helpers

// The catalogue path of a request target's path part, without its leading slashes, as the
// WHATWG URL parser reads it. Plain paths (the client's) are taken as they stand; only a path
// the parser could rewrite (dot segments, escapes, backslashes, other characters) goes to it.
const plainPath = /^[A-Za-z0-9_\-/]*(?:\.[A-Za-z0-9_\-]+)*$/;
function pathOf(target) {
  if (plainPath.test(target) && target.indexOf('/.') < 0 && !target.startsWith('//')) return target.replace(/^\/+/, '');
  return new URL(target, 'https://localhost').pathname.replace(/^\/+/, '');
}

function parseCookies(header) {
  const out = {};
  if (!header) return out;
  for (const part of header.split(';')) {
    const i = part.indexOf('=');
    if (i > 0) out[part.slice(0, i).trim()] = part.slice(i + 1).trim();
  }
  return out;
}

function parseForm(text) {
  const out = {};
  if (!text) return out;
  for (const pair of text.split('&')) {
    if (!pair) continue;
    const i = pair.indexOf('=');
    const k = i < 0 ? pair : pair.slice(0, i);
    const v = i < 0 ? '' : pair.slice(i + 1);
    let dv = v;
    if (v.indexOf('%') >= 0) {
      try { dv = decodeURIComponent(v); } catch (e) { dv = v; }
    }
    if (!(k in out)) out[k] = dv; // the first of a repeated key counts
  }
  return out;
}

function sendJson(res, status, obj, headers) {
  const body = typeof obj === 'string' ? obj : money.json(obj);
  // Most answers carry no extra headers: skip merging them into a fresh object each time.
  const common = { 'Content-Type': 'application/json;charset=UTF-8', 'Content-Length': Buffer.byteLength(body) };
  res.writeHead(status, headers ? Object.assign(common, headers) : common);
  res.end(body);
}

const num = (v, d = 0) => { const n = Number(v); return Number.isFinite(n) ? n : d; };
const U = money.units;
// Records are stamped on the market's clock, held or running, as everything the exchange shows is.
const now = () => market.now();

// ---------------------------------------------------------------------------------------------
// Scripted answers

function takeScript(path) {
  for (let i = 0; i < scripts.length; i++) {
    const s = scripts[i];
    if (s.path === path || s.path === '*') {
      if (s.times !== undefined && s.times !== null) {
        s.times -= 1;
        if (s.times <= 0) scripts.splice(i, 1);
      }
      return s;
    }
  }
  return null;
}

// A script may give: delayMs (wait before answering), close (drop the connection without an
// answer), closeAfterAnswering (carry the request out, then drop the connection unanswered), status (HTTP status), body (raw text) or json (an object), oversize (a body of that
// many bytes), hold (keep the answer until a release names it: a test acts while the request
// is surely in flight, however slow the machine), setCookies (Set-Cookie values), redirect (answer 302 to that location), chunks
// (raw texts written one by one), redirectStatus (the status of a redirect, 302 unless given),
// cutAfter (with body: announce the whole body, send that many bytes of it, drop the
// connection, as a transfer that breaks off).
// Without body/json/oversize the normal answer is sent with the given status and cookies.
function answerScripted(s, res, normal) {
  const go = () => {
    if (s.close) { res.socket.destroy(); return; }
    if (s.closeAfterAnswering) { normal(); res.socket.destroy(); return; }
    const headers = {};
    if (s.setCookies) headers['Set-Cookie'] = s.setCookies;
    if (s.redirect) {
      res.writeHead(s.redirectStatus || 302, Object.assign({ Location: s.redirect, 'Content-Length': 0 }, headers));
      res.end();
      return;
    }
    const status = s.status || 200;
    if (s.oversize !== undefined) {
      const n = s.oversize;
      const head = '{"result":true,"pad":"';
      const tail = '"}';
      const pad = n > head.length + tail.length ? 'x'.repeat(n - head.length - tail.length) : '';
      sendJson(res, status, (head + pad + tail).slice(0, Math.max(n, 0)), headers);
      return;
    }
    if (s.cutAfter !== undefined) {
      const bytes = Buffer.from(String(s.body || ''), 'binary');
      res.writeHead(status, Object.assign({ 'Content-Length': bytes.length }, headers));
      res.write(bytes.subarray(0, s.cutAfter), () => res.socket.destroy());
      return;
    }
    if (s.chunks) {
      res.writeHead(status, Object.assign({ 'Content-Type': 'application/json' }, headers));
      for (const c of s.chunks) res.write(Buffer.from(c, 'binary'));
      res.end();
      return;
    }
    if (s.body !== undefined) { sendJson(res, status, String(s.body), headers); return; }
    if (s.json !== undefined) { sendJson(res, status, s.json, headers); return; }
    const n = normal();
    sendJson(res, status, n.json, Object.assign(headers, n.headers || {}));
  };
  if (s.hold) held.push({ name: String(s.hold), go });
  else if (s.delayMs) setTimeout(go, s.delayMs);
  else go();
}

// Sends the held answers of one name (all of them for null); returns how many.
function releaseHeld(name) {
  const now = held.filter((h) => name === null || h.name === name);
  held = held.filter((h) => !(name === null || h.name === name));
  for (const h of now) h.go();
  return now.length;
}

// ---------------------------------------------------------------------------------------------
// The catalogue. Each entry: [kind of session check, answer(p, u, ctx)].
// Session kinds: null public; 'spot' answers 10216, 'futures' 20000, 'strategy' "10000" when the
// session cookie is missing or unknown.

const spotCoin = (symbol) => (String(symbol).startsWith('ltc') ? 'ltc' : 'btc');

function spotOrderJson(o) {
  return { orders_id: o.id, type: o.type, amount: o.amount, avg_rate: o.avgRate,
           deal_amount: o.dealAmount, rate: o.rate, status: o.status, createDate: o.createDate,
           symbol: o.symbol };
}

// Strategy orders are working while their status is 1; a cancel makes it -1 (finished).
// Lists are newest first and paged by "currentPage" and "pageLength".
function strategyList(kind, u, p) {
  const sign = p.sign === '1' ? 1 : 0; // 1 working, 0 finished
  const symbol = num(p.symbol);
  const all = u.strategy[kind].filter((o) => o.symbol === symbol && (sign === 1 ? o.status === 1 : o.status !== 1))
    .slice().reverse();
  const page = Math.max(num(p.currentPage, 1), 1), len = Math.max(num(p.pageLength, 20), 1);
  return all.slice((page - 1) * len, page * len);
}

// Placements send these in percent; the exchange keeps and lists them as fractions.
const PERCENT_FIELDS = new Set(['range', 'depthRange', 'priceRange', 'orderRatio']);

function strategySubmit(kind, fields) {
  return (p, u) => {
    const o = { id: nextId++, type: num(p.type), symbol: num(p.symbol), status: 1, createdDate: now(),
                userId: num(u.userId) };
    for (const f of fields) o[f] = PERCENT_FIELDS.has(f) ? num(p[f]) / 100 : num(p[f]);
    if (kind === 'twap' || kind === 'iceberg') o.dealValue = 0;
    u.strategy[kind].push(o);
    return { errorCode: '0' };
  };
}

function strategyCancel(kind) {
  return (p, u) => {
    const o = u.strategy[kind].find((x) => String(x.id) === p.id && x.status === 1);
    if (!o) return { errorCode: '20003' };
    o.status = -1;
    return { errorCode: '0' };
  };
}

function strategyShow(kind, member) {
  return (p, u) => ({ result: true, [member]: strategyList(kind, u, p) });
}

const catalogue = {
  // Plain spot orders
  'api/getOrderHistory.do': ['spot', (p, u) => {
    const coin = p.symbol === '1' ? 'ltc' : 'btc';
    const pending = p.status === '0';
    const list = u.spotOrders.filter((o) => spotCoin(o.symbol) === coin &&
      (pending ? (o.status === 0 || o.status === 1) : (o.status === -1 || o.status === 2)));
    const page = Math.max(num(p.currentPage, 1), 1), len = Math.max(num(p.pageLength, 20), 1);
    return { result: true, orders: list.slice((page - 1) * len, page * len).map(spotOrderJson) };
  }],
  // 'api/cancelorder.do' and 'api/trade_v2.do': spot.js (balances change with orders)

  // Lending: lending.js (loans move the balances)

  // Assets and small requests
  'api/getAssets.do': ['spot', (p, u) => {
    const b = u.balances;
    const cashOnly = (o) => ({ cny: U(o.cny), usd: U(o.usd), btc: U(o.btc), ltc: U(o.ltc) });
    return { result: true,
      assets: {
        trading_account: { available: cashOnly(b.available), frozen: cashOnly(b.frozen),
                           borrowed: cashOnly(b.borrowed), total: U(b.available.cny) + U(b.frozen.cny), net: U(b.available.cny) },
        lending_account: { available: { cny: 0, btc: 0, ltc: 0 }, frozen: { cny: 0, btc: 0, ltc: 0 },
                           lent: { cny: 0, btc: 0, ltc: 0 }, binterest: { btc: 0, eth: 0, ltc: 0, cny: 0 } } },
      info: { tradePasswordRequired: u.tradePasswordRequired, nickName: u.nickName, uuid: num(u.userId),
              isSubUser: false, isBindIdentity: true, isUserDetail: true, isFuture: true, isVerifyEmail: true,
              isBindPhone: true, isSetTradePwd: true, authTrade: 0 },
      // The most that may move: out of the futures account what its transfer check lets leave,
      // out of the spot side what is available.
      maxBalance: { btcFutureMaxBalance: futures.transferable(u, 'btc'), ltcFutureMaxBalance: futures.transferable(u, 'ltc'),
                    cnyMaxBalance: U(b.available.cny), btcMaxBalance: U(b.available.btc), ltcMaxBalance: U(b.available.ltc) } };
  }],
  // The banner is served by this exchange itself, under the host the client asked.
  'api/getAdvertisementList.do': [null, (p, u, ctx) => ({ result: true, advertisementList: [
    { url: `https://${ctx.host}/activity`, imagePath: `https://${ctx.host}/activity.jpg` }] })],
  'api/checkVersion.do': [null, () => ({ resultCode: 0, context: '新版本', version: '2.1.0',
                                         path: 'https://localhost/velmor-2.1.0.exe', md5: '0'.repeat(32) })],
  'future/api/allTicker.do': [null, () => ({ usdCnyRate: 6.8351 })],

  // Futures orders and accounts: futures-orders.js and futures.js
  'future/api/entrustDetail.do': ['futures', (p, u) => {
    const o = u.futuresOrders.find((x) => String(x.orderId) === p.orderId);
    if (!o || !o.dealAmount) return { result: true, fCOList: [] };
    return { result: true, fCOList: [{ createDate: o.createdDate, price: o.priceAvg, amount: o.dealAmount,
                                      fee: 0.0001, unitAmount: o.unitAmount, symbol: o.symbol === 'ltc_usd' || o.symbol === 1 ? 1 : 0 }] };
  }],
  // A trail order of a contract that is not listed (delivered, or not yet), or named with another
  // coin's symbol, is refused as an order is; a delivery ends those of its contract
  // (futures-delivery.js).
  'future/api/tradeTrack.do': ['strategyFutures', (p, u) => {
    if (!(num(p.amount) > 0)) return { errorCode: '20008' };
    if (!contracts.orderedListing(p.contractId, p.symbol, market.now())) return { errorCode: '20028' };
    // Contract ids and trigger prices go back as the exchange sends them: numbers, "protePrice".
    u.futuresTrail.push({ id: nextId++, contractId: Number(p.contractId) || 0, type: num(p.type),
                          amount: num(p.amount), range: num(p.range), price: num(p.price), protePrice: num(p.price),
                          leverRate: num(p.leverRate, 10), symbol: num(p.symbol), status: 0, createdDate: now() });
    return { errorCode: '0' };
  }],
  'future/api/cancelTrack.do': ['strategyFutures', (p, u) => {
    const o = u.futuresTrail.find((x) => String(x.id) === p.orderId && x.status === 0);
    if (!o) return { errorCode: '20015' };
    o.status = -1;
    return { errorCode: '0' };
  }],
  'future/api/listTrack.do': ['futures', (p, u) => ({ result: true,
    trackList: u.futuresTrail.filter((o) => o.symbol === num(p.symbol) &&
      (p.status === '0' ? o.status === 0 : o.status !== 0)) })],

  // The milliseconds from the exchange's clock now to the contract's delivery; a contract that
  // is not listed (delivered, or none of this exchange's) has no delivery to count down to.
  'future/api/deliveryTimer.do': [null, (p) => {
    const timer = contracts.timeToDelivery(p.contractId, market.now());
    return timer === null ? { result: false, errorCode: 20028 } : { result: true, timer };
  }],

  // Strategy orders
  'api/submitContinuousEntrust.do': ['strategy', strategySubmit('iceberg', ['depthRange', 'tradeValue', 'singleAvg', 'protePrice'])],
  'api/showContinuousEntrust.do': ['spot', strategyShow('iceberg', 'continuousEntrustList')],
  'api/cancelContinuousEntrust.do': ['strategy', strategyCancel('iceberg')],
  'api/strategy/submitOCOEntrust.do': ['strategy', strategySubmit('oco', ['openAmount', 'spTriggerPrice', 'spPrice', 'slTriggerPrice', 'slPrice'])],
  'api/strategy/showOCOEntrust.do': ['spot', strategyShow('oco', 'ocoList')],
  'api/strategy/cancelOCOEntrust.do': ['strategy', strategyCancel('oco')],
  'api/strategy/submitTraceEntrust.do': ['strategy', strategySubmit('trail', ['tradeValue', 'range', 'protePrice'])],
  'api/strategy/showTraceEntrust.do': ['spot', strategyShow('trail', 'trackList')],
  'api/strategy/cancelTraceEntrust.do': ['strategy', strategyCancel('trail')],
  'api/strategy/submitPlanEntrust.do': ['strategy', (p, u) => {
    u.strategy.trigger.push({ id: nextId++, symbol: num(p.symbol), status: 1, marketed: num(p.marketed),
                              createdDate: now(), tradeType: num(p.type), tradeBtcAmount: num(p.amount),
                              tradeCnyPrice: num(p.price), tradeTriggerPrice: num(p.triggerPrice) });
    return { errorCode: '0' };
  }],
  'api/strategy/getPlanEntrust.do': ['spot', strategyShow('trigger', 'planList')],
  'api/strategy/cancelPlanEntrust.do': ['strategy', strategyCancel('trigger')],
  'api/submitInitiativeEntrust.do': ['strategy', strategySubmit('twap', ['priceRange', 'tradeValue', 'orderRatio', 'singleMax', 'protePrice', 'orderInterval'])],
  'api/showInitiativeEntrust.do': ['spot', strategyShow('twap', 'initiativeEntrustList')],
  'api/cancelInitiativeEntrust.do': ['strategy', strategyCancel('twap')],

  // Login and user information (the password login, the two-step code and the QQ pages:
  // login.js)
  'api/userinfo.do': [null, (p, u, ctx) => {
    if (!ctx.userId) return { result: false, errorCode: 10216 };
    const v = user(ctx.userId);
    return { result: true, info: { config: { nickName: v.nickName, tradePasswordRequired: v.tradePasswordRequired,
                                             settingFlag: v.settingFlag } } };
  }],
  'api/userConfig.do': ['spot', () => ({ result: true, config: { tradePasswordEnabled: 1 } })],

  // K-line data: a JSON array of rows, oldest first, from the simulated market of the site
  // the request was sent to.
  'api/klineData.do': [null, (p, u, ctx) => klines.klineData(p, ctx.host)],
};

function sessionCookies(token, userId) {
  return [`coin_session_id=${token}; Path=/; Secure; HttpOnly`,
          `coin_session_user_id=${userId}; Path=/; Secure`];
}

const sessionFailure = {
  spot: { result: false, errorCode: 10216 },
  futures: { result: false, errorCode: 20000 },
  strategy: { errorCode: '10000' },
  strategyFutures: { errorCode: '10000' },
};

// The code of a system error ("系统错误") in the envelope of a session kind.
const systemError = { futures: 20014 };

// ---------------------------------------------------------------------------------------------

function handler(req, res, shared) {
  const chunks = [];
  req.on('data', (c) => chunks.push(c));
  req.on('end', () => {
    const body = chunks.length === 0 ? '' : Buffer.concat(chunks).toString('latin1');
    const q = req.url.indexOf('?');
    const path = pathOf(q < 0 ? req.url : req.url.slice(0, q));
    const rawQuery = q < 0 ? null : req.url.slice(q + 1);
    const socket = req.socket;
    if (!socket.velmorConnection) {
      socket.velmorConnection = nextConnection++;
      // Whether the handshake resumed a session is fixed for the connection: ask once.
      socket.velmorSessionReused = typeof socket.isSessionReused === 'function' && socket.isSessionReused();
      liveSockets.add(socket);
      socket.once('close', () => liveSockets.delete(socket));
    }
    const headers = req.headers;
    const entry = { method: req.method, path, query: rawQuery, body,
                    connection: socket.velmorConnection,
                    tlsSessionReused: socket.velmorSessionReused,
                    cookie: headers.cookie || '', referer: headers.referer || '',
                    userAgent: headers['user-agent'] || '', contentType: headers['content-type'] || '' };
    requests.push(entry);

    const params = parseForm(req.method === 'GET' ? (rawQuery || '') : body);
    const cookies = parseCookies(headers.cookie);
    // A session cookie of the client's own making (the QQ sign-in) carries the same token.
    const sessionToken = cookies.coin_session_id || cookies.coin_session_id_o;
    const ctx = { userId: sessions.get(sessionToken), sessionToken, cookies: null, host: headers.host,
                  referer: headers.referer || '', page: null };

    const normal = () => {
      const known = catalogue[path];
      if (!known) return { status: 404, json: { result: false, errorCode: 404 } };
      const [sessionKind, answer] = known;
      if (sessionKind && !ctx.userId) return { json: sessionFailure[sessionKind] };
      const u = ctx.userId ? current(ctx.userId) : null;
      const json = meter.answer(u, () => answer(params, u, ctx));
      return { json, page: ctx.page, headers: ctx.cookies ? { 'Set-Cookie': ctx.cookies } : {} };
    };

    const script = takeScript(path);
    if (script) { answerScripted(script, res, normal); return; }
    if (req.method === 'GET' && files.serve(path, res)) return;
    let n;
    const failure = () => `${ctx.userId || ''} ${path}`;
    try {
      n = normal();
      if (told.size > 0) told.delete(failure());
    } catch (e) {
      // A futures route that fails answers in its own envelope with the exchange's system-error
      // code, as every other refusal of it does, not with an HTTP error. The reason goes to the
      // log once for the account and route, again only when it changes or after the route went
      // well for it: a client polling a route that keeps failing would fill the log.
      const text = String((e && e.stack) || e);
      if (told.get(failure()) !== text) {
        told.set(failure(), text);
        process.stderr.write(`rest: ${path}${ctx.userId ? ` of ${ctx.userId}` : ''}: ${text}\n`);
      }
      const known = catalogue[path];
      const code = known && systemError[known[0]];
      if (code) sendJson(res, 200, { result: false, errorCode: code });
      else sendJson(res, 500, { result: false, errorCode: 500, message: String(e && e.message) });
      return;
    }
    if (n.page) { sendPage(res, n.page); return; }
    sendJson(res, n.status || 200, n.json, n.headers);
  });
}

// A web page (or a redirect) an answer made instead of a JSON reply.
function sendPage(res, page) {
  const body = Buffer.from(page.body || '', 'utf8');
  const headers = { 'Content-Type': page.contentType || 'text/html; charset=utf-8', 'Content-Length': body.length };
  if (page.location) headers.Location = page.location;
  res.writeHead(page.status || 200, headers);
  res.end(body);
}

handler.control = function control(name, body) {
  body = body || {};
  switch (name) {
    case 'reset': reset(); return { status: 200, json: { ok: true } };
    case 'requests': {
      // Tests ask for the log after every few requests and it only grows: encode each entry
      // once (entries never change once logged) and join the texts.
      for (let i = requestsText.length; i < requests.length; i++) requestsText.push(JSON.stringify(requests[i]));
      return { status: 200, text: '[' + requestsText.join(',') + ']' };
    }
    case 'script':
      scripts.push(Object.assign({ times: 1 }, body));
      return { status: 200, json: { ok: true } };
    case 'release':
      return { status: 200, json: { released: releaseHeld(String(body.hold || '')) } };
    case 'session': {
      const userId = String(body.userId || '100001');
      user(userId);
      const token = openSession(userId);
      return { status: 200, json: { userId, token } };
    }
    case 'drop': {
      const dropped = liveSockets.size;
      for (const socket of liveSockets) socket.destroy();
      liveSockets.clear();
      return { status: 200, json: { dropped } };
    }
    case 'routes': {
      const out = {};
      // The REST kinds only: the web pages under "link/" (the QQ sign-in) are no request kind.
      for (const path of Object.keys(catalogue)) if (!path.startsWith('link/')) out[path] = catalogue[path][0];
      return { status: 200, json: out };
    }
    case 'state': {
      const v = user(String(body.userId || '100001'));
      for (const k of Object.keys(body)) if (k !== 'userId') v[k] = body[k];
      adoptMoney(v);
      return { status: 200, json: { ok: true } };
    }
    case 'strategy': {
      // {userId, kind, id, fields}: changes one strategy order (as the exchange's work on it
      // would); without id answers the kind's orders.
      const v = user(String(body.userId || '100001'));
      const list = v.strategy[body.kind];
      if (!list) return { status: 400, json: { error: 'unknown kind ' + body.kind } };
      if (body.id === undefined) return { status: 200, json: { orders: list } };
      const o = list.find((x) => String(x.id) === String(body.id));
      if (!o) return { status: 404, json: { error: 'no order ' + body.id } };
      Object.assign(o, body.fields || {});
      return { status: 200, json: { order: o } };
    }
    default: {
      if (extraControls.has(name)) return extraControls.get(name)(body);
      return files.control(name, body) || { status: 404, json: { error: 'unknown control ' + name } };
    }
  }
};

spot.extend({ catalogue, user, users: () => users.values(), control: handler.control, takeId: () => nextId++ });
// Password and two-step logins, the QQ sign-in pages and the test accounts (login.js).
login.extend({ catalogue, user, openSession, sessionCookies,
               registerControl: (name, fn) => extraControls.set(name, fn) });
// Futures accounts: margin modes, lever rates, positions, transfers (futures.js).
futures.extend({ catalogue, user: current });
lending.extend({ catalogue, user, takeId: () => nextId++ });
// Futures orders matched against the simulated prices (futures-orders.js).
require('./futures-orders').extend({ catalogue, user: current, users: () => users.values(), takeId: () => nextId++ });

handler.reset = reset;
handler.paths = Object.keys(catalogue);

module.exports = handler;
