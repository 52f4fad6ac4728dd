'use strict';
// Logins of the loopback exchange: the password login, the two-step code and the QQ sign-in
// pages, with the test accounts below. rest.js calls extend() with its catalogue.
//
// The test accounts (both sites; the README names this table). "settingFlag" is what the
// user information says of the account: bit 6 strategy orders opened, bit 20 futures trailing
// orders opened (0 for every other user).
const TRADING_OPENED = (1 << 6) | (1 << 20);
const TEST_ACCOUNTS = [
  // A plain login, with strategy and trailing orders opened.
  { loginName: 'trader@velmor.test', password: 'velmor-demo', userId: '100100', settingFlag: TRADING_OPENED },
  // Asks for its authenticator code after the password: 246810. Strategy trading is not
  // opened: the order window refuses strategy orders.
  { loginName: 'twostep@velmor.test', password: 'velmor-demo', userId: '100101', totpCode: '246810' },
  // A frozen account: the right password, refused with -5.
  { loginName: 'frozen@velmor.test', password: 'velmor-demo', userId: '100102', frozen: true },
];
// The account the simulated QQ sign-in logs in (its name is its nickname).
const QQ_ACCOUNT = { userId: '100103', nickName: 'qq-trader', settingFlag: TRADING_OPENED };

// The setting flags a user starts with.
function settingFlagOf(userId) {
  const account = TEST_ACCOUNTS.find((a) => a.userId === String(userId)) ||
    (QQ_ACCOUNT.userId === String(userId) ? QQ_ACCOUNT : null);
  return account && account.settingFlag ? account.settingFlag : 0;
}
//
// Password login ("api/userLogin.do"), answers by "resultCode":
//   -100 no Referer header;  -1 an empty name or password, or a name without "@";
//   -4 wrong password or unknown name, "errorNum" the tries left (5 in all per name), then
//   -2 (too many tries) once none is left;  -5 a frozen account;  1 the two-step code is
//   needed (a session is opened for it);  0 logged in ("userSessionBean").
//   Names starting with "totp" (the REST suites' own) need a two-step code for any password.
// Two-step code ("api/submitTotpCode.do"): -4 without Referer, -3 an empty code, -1 not six
//   digits, -2 a wrong code with "errorNum" the tries left (5 in all;
//   "errorNum" 0: locked), 0 accepted (a new session). The "totp" names take any code but
//   000000.
// QQ sign-in, pages of the "cn" site's web host:
//   GET link/qq/call.do        the sign-in form (no session values on it)
//   GET link/qq/authorize.do   redirects to the final page
//   GET link/qq/callback.do    the final page: elements "key" (a session), "resultCode" and
//                              "coin_session_user_id"
// Control routes ("/__sim/rest/<name>"):
//   login/qq {resultCode, host, withoutUserId}   how the next sign-ins end: the final page's
//                              result code ("0" default, "1": the two-step code follows), the
//                              host[:port] the final page is served from (default: the host
//                              asked), no "coin_session_user_id" element
//   login/state                -> {tries, totpTries, qq}
// "reset" (rest.js) forgets tries and the QQ settings.

let tries = new Map();      // login name -> password tries left
let totpTries = new Map();  // user id -> code tries left
let awaitingCode = new Map(); // session token of a password step -> {userId, totpCode}
let qq = {};

function reset() {
  tries = new Map();
  totpTries = new Map();
  awaitingCode = new Map();
  qq = {};
}

function findAccount(name) {
  return TEST_ACCOUNTS.find((a) => a.loginName.toLowerCase() === String(name).toLowerCase());
}

// The user id of a "totp" name of the REST suites: the same for the same name.
function derivedUserId(name) {
  return String(100000 + [...name].reduce((a, c) => (a * 31 + c.charCodeAt(0)) % 900000, 7));
}

function escapeHtml(s) {
  return String(s).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' })[c]);
}

function page(title, body) {
  return `<!DOCTYPE html><html><head><meta charset="utf-8"><title>${escapeHtml(title)}</title>` +
    '<style>body{font-family:sans-serif;background:#f4f7fb;margin:0;padding:24px}' +
    '.box{background:#fff;border:1px solid #c9d6e6;border-radius:6px;padding:20px;width:320px;margin:20px auto}' +
    'h1{font-size:18px;color:#1f3a5f}button{display:block;width:100%;height:64px;background:#2e86de;color:#fff;border:0;font-size:16px}' +
    'input{width:100%;padding:6px;margin:6px 0 12px}</style></head>' +
    `<body><div class="box">${body}</div></body></html>`;
}

function extend(rest) {
  const { catalogue, user, openSession, sessionCookies, registerControl } = rest;

  const bad = (code, extra) => Object.assign({ resultCode: code }, extra || {});

  catalogue['api/userLogin.do'] = [null, (p, u, ctx) => {
    if (!ctx.referer) return bad(-100);
    const name = p.loginName || '';
    if (!name || !p.password || (!name.includes('@') && !name.startsWith('totp'))) return bad(-1, { errorNum: 5 });
    const legacy = name.startsWith('totp');
    const account = findAccount(name);
    const key = name.toLowerCase();
    const left = tries.has(key) ? tries.get(key) : 5;
    if (left <= 0) return bad(-2, { errorNum: 0 });
    if (!legacy && (!account || account.password !== p.password)) {
      tries.set(key, left - 1);
      return left - 1 <= 0 ? bad(-2, { errorNum: 0 }) : bad(-4, { errorNum: left - 1 });
    }
    tries.delete(key);
    if (account && account.frozen) return bad(-5, { errorNum: 5 });
    const userId = account ? account.userId : derivedUserId(name);
    user(userId);
    const token = openSession(userId);
    ctx.cookies = sessionCookies(token, userId);
    if (legacy || (account && account.totpCode)) {
      awaitingCode.set(token, { userId, totpCode: account ? account.totpCode : null });
      return bad(1, { errorNum: 5 });
    }
    return { resultCode: 0, errorNum: 5, userSessionBean: { isSetTradePwd: true, isFuture: true } };
  }];

  catalogue['api/submitTotpCode.do'] = [null, (p, u, ctx) => {
    const step = ctx.sessionToken ? awaitingCode.get(ctx.sessionToken) : null;
    if (!ctx.referer) return bad(-4);
    const code = p.totpCode || '';
    if (!code) return bad(-3);
    if (!/^[0-9]{6}$/.test(code)) return bad(-1, { errorNum: 5 });
    // The REST suites send codes without a password step of this run: user 100001.
    const userId = ctx.userId || '100001';
    const left = totpTries.has(userId) ? totpTries.get(userId) : 5;
    if (left <= 0) return bad(-2, { errorNum: 0 });
    const expected = step ? step.totpCode : null;
    const right = expected ? code === expected : code !== '000000';
    if (!right) {
      // The REST suites' "totp" names keep their old answer to a wrong code.
      if (!expected) return bad(-2, { errorNum: 2 });
      totpTries.set(userId, left - 1);
      return bad(-2, { errorNum: left - 1 });
    }
    totpTries.delete(userId);
    if (ctx.sessionToken) awaitingCode.delete(ctx.sessionToken);
    const token = openSession(userId);
    ctx.cookies = sessionCookies(token, userId);
    return { resultCode: 0, errorNum: 5, userSessionBean: { authTrade: 1, realName: '测试', isSubUser: false,
      isBindIdentity: true, isUserDetail: true, isFuture: true, isVerifyEmail: true, isBindPhone: true,
      isSetTradePwd: true } };
  }];

  // The QQ sign-in: a form, then a redirect to the final page.
  catalogue['link/qq/call.do'] = [null, (p, u, ctx) => {
    ctx.page = { contentType: 'text/html; charset=utf-8', body: page('QQ登录',
      // The button comes first and fills the top of the box, where tests click it.
      '<form id="signin" method="GET" action="/link/qq/authorize.do">' +
      '<input type="hidden" name="state" value="velmor">' +
      '<button id="authorize" type="submit" autofocus>授权并登录</button></form>' +
      '<h1>QQ账号登录</h1><p>授权后将登录Velmor客户端。</p>') };
    return null;
  }];
  catalogue['link/qq/authorize.do'] = [null, (p, u, ctx) => {
    const host = qq.host || ctx.host;
    ctx.page = { status: 302, location: `https://${host}/link/qq/callback.do?state=${encodeURIComponent(p.state || '')}`,
                 body: '' };
    return null;
  }];
  catalogue['link/qq/callback.do'] = [null, (p, u, ctx) => {
    const v = user(QQ_ACCOUNT.userId);
    v.nickName = QQ_ACCOUNT.nickName;
    const token = openSession(QQ_ACCOUNT.userId);
    const resultCode = qq.resultCode === undefined ? '0' : String(qq.resultCode);
    if (resultCode === '1') awaitingCode.set(token, { userId: QQ_ACCOUNT.userId, totpCode: '246810' });
    const userIdElement = qq.withoutUserId ? '' :
      `<p>用户：<span id="coin_session_user_id">${escapeHtml(QQ_ACCOUNT.userId)}</span></p>`;
    ctx.page = { contentType: 'text/html; charset=utf-8', body: page('QQ登录',
      `<h1>登录完成</h1><p>会话：<span id="key">${escapeHtml(token)}</span></p>` +
      `<p>结果：<span id="resultCode">${escapeHtml(resultCode)}</span></p>${userIdElement}`) };
    return null;
  }];

  registerControl('login/qq', (body) => {
    qq = {};
    if (body.resultCode !== undefined) qq.resultCode = String(body.resultCode);
    if (body.host) qq.host = String(body.host);
    if (body.withoutUserId) qq.withoutUserId = true;
    return { status: 200, json: { ok: true } };
  });
  registerControl('login/state', () => ({ status: 200, json: {
    tries: Object.fromEntries(tries), totpTries: Object.fromEntries(totpTries), qq } }));
}

module.exports = { extend, reset, settingFlagOf, TEST_ACCOUNTS, QQ_ACCOUNT };
