'use strict';
// The loopback exchange's simulated market: for every site and coin a deterministic seeded
// random walk of the price as a function of time, from which every view of the market is
// derived, so that all of them agree: K-line bars of the thirteen periods (./klines.js)
// and, for the push side, the price at any moment (priceAt), from which tickers, depth and
// trades can be made.
//
// The walk, per coin:
//   - one step per local day (Asia/Shanghai, UTC+8): the closes of the days from ORIGIN_DAY on
//     form a geometric random walk;
//   - inside a day, one step per minute: a random walk pinned to the day's open (the day
//     before's close) and to the day's close (a Brownian bridge), so a day's minutes lead
//     exactly to its close;
//   - the minute that is still running moves with the clock (its close is the price now).
// Every random number is a hash of (seed, coin, day, minute), so any minute can be computed
// alone and the market is the same in every run with the same seed.
//
// The two sites are one market: a coin of the "com" site (USD) follows the same coin of the
// "cn" site (CNY) over the exchange's rate, minute by minute, with a small noise of its own
// (independent per minute and site, the same at a day's end and the next day's start), so
// that the demo's prices of both sites look like one market. Each futures contract of the
// "com" site follows its coin there (the index) the same way, at a premium that shrinks with
// the time left to its delivery and is gone at it: each contract has prices, trades and bars
// of its own, from its listing to its delivery (./contracts.js names them).
//
// Bars of the longer periods are the minutes grouped by calendar period on the exchange's
// clock: minute and hour bars counted from local midnight, days at local midnight, 3-day bars
// every third local day counted from 1970-01-01, weeks from Monday. History reaches back
// HISTORY_DAYS from now (and not before ORIGIN_DAY).
//
// Test-control routes (POST /__sim/market/<route>, JSON body):
//   clock {now}       fix the market's clock at now (ms since the epoch); {now: null} goes
//                     back to the running clock. Answers {now}.
//
// VELMOR_SIM_CLOCK (an ISO time such as 2026-12-14T06:10:00Z, or ms since the epoch), when set,
// starts the market's clock at that moment and lets it run on from there: whatever depends on
// the hour the market is at (a price level, a contract's delivery) can be tried at any hour.
//   seed {seed}       another market (an integer); caches are dropped.
//   sites {hosts}     which site each host name answers for: {"localhost": "cn", ...};
//                     a host that is not named answers as "cn".

const MINUTE = 60000;
const HOUR = 60 * MINUTE;
const DAY = 24 * HOUR;
const OFFSET = 8 * HOUR;           // the exchange's clock: UTC+8
const FIRST_MONDAY = 4 * DAY;      // 1970-01-01 was a Thursday
const ORIGIN_DAY = 16436;          // 2015-01-01, local: the walk starts here
const HISTORY_DAYS = 120;

// Per coin: the price on ORIGIN_DAY, daily and per-minute volatility (log), minute volume,
// and the decimals prices are quoted with.
// A follower names its leader and the size (log) of its own noise.
const CNY_PER_USD = 6.8351;  // what the exchange answers for the rate (future/api/allTicker.do)
// A contract follows its coin at a premium (a share of the price) and has a face value (USD a
// contract); its minute volume is in coins, as the coins' is.
const COINS = {
  'cn.BTC': { base: 1950, daily: 0.03, minute: 0.0009, volume: 6, decimals: 2 },
  'cn.LTC': { base: 17, daily: 0.035, minute: 0.0011, volume: 90, decimals: 2 },
  'com.BTC': { follows: 'cn.BTC', noise: 0.0004, minute: 0.0009, volume: 4, decimals: 2 },
  'com.LTC': { follows: 'cn.LTC', noise: 0.0005, minute: 0.0011, volume: 60, decimals: 3 },
};
// A contract's walk, "com.BTC.<its delivery moment in ms>", is made when first asked for: it
// follows its coin at a premium of PREMIUM * sqrt(days to its delivery), about 0.3 % for this
// week's, 0.5 % for next week's and 1 % for the quarter's, and has a face value (USD a
// contract); its minute volume is in coins, as the coins' is.
const PREMIUM = 0.0015;
const FACE = { BTC: 100, LTC: 10 };
function contractParams(coinKey) {
  const m = /^com\.(BTC|LTC)\.(\d+)$/.exec(coinKey);
  if (!m) return null;
  const spot = COINS[`com.${m[1]}`];
  return { follows: `com.${m[1]}`, delivery: Number(m[2]), noise: 0.0003, minute: spot.minute,
           volume: spot.volume * 0.8, decimals: spot.decimals, face: FACE[m[1]] };
}
// The walk of a coin's ("btc", "ltc") contract delivered at `deliveryAt` (ms).
function contractKey(coin, deliveryAt) { return `com.${coin.toUpperCase()}.${deliveryAt}`; }
// The K-line request names a spot coin by market id (the site comes from the host asked);
// contracts by theirs (./klines.js).
const SPOT_MARKETS = { 0: 'BTC', 3: 'LTC' };

// The thirteen periods by the request's type code.
const PERIODS = {
  0: { name: '01m', length: MINUTE },
  7: { name: '03m', length: 3 * MINUTE },
  1: { name: '05m', length: 5 * MINUTE },
  2: { name: '15m', length: 15 * MINUTE },
  9: { name: '30m', length: 30 * MINUTE },
  10: { name: '01h', length: HOUR },
  11: { name: '02h', length: 2 * HOUR },
  12: { name: '04h', length: 4 * HOUR },
  13: { name: '06h', length: 6 * HOUR },
  14: { name: '12h', length: 12 * HOUR },
  3: { name: '01d', length: DAY },
  15: { name: '03d', length: 3 * DAY },
  4: { name: '01w', length: 7 * DAY },
};

let seed = 1;
let fixedNow = null;
let hostSites = { localhost: 'cn', '127.0.0.1': 'com' };

// How far the running clock is from the machine's (VELMOR_SIM_CLOCK).
function startOffset(text) {
  if (!text) return 0;
  const at = /^\d+$/.test(text) ? Number(text) : Date.parse(text);
  if (!Number.isFinite(at)) throw new Error(`VELMOR_SIM_CLOCK: not a time: ${text}`);
  return at - Date.now();
}
const offset = startOffset(process.env.VELMOR_SIM_CLOCK);

function now() { return fixedNow === null ? Date.now() + offset : fixedNow; }

// ---------------------------------------------------------------------------------------------
// Deterministic randomness

function hashText(text) {
  let h = 2166136261;
  for (let i = 0; i < text.length; i++) h = Math.imul(h ^ text.charCodeAt(i), 16777619);
  return h >>> 0;
}

// A uniform number in (0, 1) from four integers.
function uniform(a, b, c, d) {
  let h = Math.imul(a ^ 0x9e3779b9, 0x85ebca6b) ^ Math.imul(b + 0x7f4a7c15, 0xc2b2ae35);
  h = Math.imul(h ^ (h >>> 16), 0x45d9f3b) ^ Math.imul(c + 0x165667b1, 0x27d4eb2f);
  h = Math.imul(h ^ (h >>> 15), 0x2c1b3c6d) ^ Math.imul(d + 0x61c88647, 0x297a2d39);
  h ^= h >>> 13;
  h = Math.imul(h, 0x5bd1e995);
  h ^= h >>> 15;
  return ((h >>> 0) + 0.5) / 4294967296;
}

// A standard normal number (Box-Muller on two uniforms).
function normal(a, b, c, d) {
  const u = uniform(a, b, c, 2 * d), v = uniform(a, b, c, 2 * d + 1);
  return Math.sqrt(-2 * Math.log(u)) * Math.cos(2 * Math.PI * v);
}

// ---------------------------------------------------------------------------------------------
// The walk

const walks = new Map();  // coin key -> {params, id, dayLogs: [], minuteCache: Map, halfHourCache: Map}

function walkOf(coinKey) {
  let w = walks.get(coinKey);
  if (!w) {
    const params = COINS[coinKey] || contractParams(coinKey);
    if (!params) return null;
    w = { params, id: hashText(coinKey), minutes: new Map(), halfHours: new Map() };
    if (params.follows) {
      w.leader = walkOf(params.follows);
      w.offset = params.delivery !== undefined ? null : -Math.log(CNY_PER_USD);
    } else {
      w.dayLogs = [Math.log(params.base)];
    }
    walks.set(coinKey, w);
  }
  return w;
}

// A follower's distance (log) from its leader at a minute counted from the epoch's local day 0:
// the rate of a site, or a contract's premium for the time then left to its delivery.
function followerOffset(w, absoluteMinute) {
  if (w.offset !== null) return w.offset;
  const days = (w.params.delivery - (absoluteMinute * MINUTE - OFFSET)) / DAY;
  return Math.log(1 + PREMIUM * Math.sqrt(Math.max(days, 0)));
}

// A follower's own deviation at a minute counted from the epoch's local day 0: minute 1440 of
// a day is minute 0 of the next, so days join without a step.
function followerNoise(w, absoluteMinute) {
  return w.params.noise * normal(seed, w.id, absoluteMinute, 7);
}

// Log price at the end of local day `day` (the walk stands still before ORIGIN_DAY).
function dayCloseLog(w, day) {
  if (w.leader) {
    const minute = (day + 1) * 1440;
    return dayCloseLog(w.leader, day) + followerOffset(w, minute) + followerNoise(w, minute);
  }
  const i = day - ORIGIN_DAY;
  if (i <= 0) return w.dayLogs[0];
  while (w.dayLogs.length <= i) {
    const k = w.dayLogs.length;
    w.dayLogs.push(w.dayLogs[k - 1] + w.params.daily * normal(seed, w.id, ORIGIN_DAY + k, 0));
  }
  return w.dayLogs[i];
}

function round(x, decimals) {
  const f = Math.pow(10, decimals);
  return Math.round(x * f) / f;
}

// The 1440 minutes of a full local day: arrays of open, high, low, close and volume. Kept for
// the last month of days asked for.
function dayMinutes(w, day) {
  const cached = w.minutes.get(day);
  if (cached) return cached;
  const p = w.params;
  const logs = new Float64Array(1441);
  if (w.leader) {
    // The leader's minutes over the rate, each with the follower's own small deviation.
    const lead = dayMinutes(w.leader, day).logs;
    for (let i = 0; i <= 1440; i++) {
      const minute = day * 1440 + i;
      logs[i] = lead[i] + followerOffset(w, minute) + followerNoise(w, minute);
    }
  } else {
    const open = dayCloseLog(w, day - 1), close = dayCloseLog(w, day);
    // Random walk of 1440 steps, then pinned at both ends.
    const walk = new Float64Array(1441);
    for (let i = 1; i <= 1440; i++) walk[i] = walk[i - 1] + p.minute * normal(seed, w.id, day, i);
    for (let i = 0; i <= 1440; i++) {
      const f = i / 1440;
      logs[i] = open + f * (close - open) + walk[i] - f * walk[1440];
    }
  }
  const m = { logs, o: new Float64Array(1440), h: new Float64Array(1440), l: new Float64Array(1440),
              c: new Float64Array(1440), v: new Float64Array(1440), n: new Float64Array(1440) };
  for (let i = 0; i < 1440; i++) {
    const bar = minuteBar(w, day, i, logs, 1);
    m.o[i] = bar[0]; m.h[i] = bar[1]; m.l[i] = bar[2]; m.c[i] = bar[3]; m.v[i] = bar[4];
    if (p.face) m.n[i] = bar[5];
  }
  m.logs = logs;
  if (w.minutes.size >= 32) w.minutes.delete(w.minutes.keys().next().value);
  w.minutes.set(day, m);
  return m;
}

// Open, high, low, close, volume of minute i of a day, `fraction` of it gone (1: complete);
// for a contract also the volume in contracts (each trade's coins at its price over the face
// value, whole contracts).
function minuteBar(w, day, i, logs, fraction) {
  const p = w.params;
  const open = Math.exp(logs[i]);
  const close = Math.exp(logs[i] + fraction * (logs[i + 1] - logs[i]));
  const wick = p.minute * fraction;
  const high = Math.max(open, close) * (1 + wick * uniform(seed, w.id, day, 10000 + i));
  const low = Math.min(open, close) * (1 - wick * uniform(seed, w.id, day, 20000 + i));
  const volume = p.volume * fraction * (0.2 + 1.6 * uniform(seed, w.id, day, 30000 + i));
  const d = p.decimals;
  const ro = round(open, d), rc = round(close, d);
  const bar = [ro, Math.max(round(high, d), ro, rc), Math.min(round(low, d), ro, rc), rc, round(volume, 4)];
  if (p.face) bar.push(Math.round((volume * (open + close)) / 2 / p.face));
  return bar;
}

function localDay(t) { return Math.floor((t + OFFSET) / DAY); }

// The price of a coin at time t (ms): the close of the minute running then, as far as it went.
function priceAt(coinKey, t) {
  const w = walkOf(coinKey);
  if (!w) return null;
  const day = localDay(t);
  const m = dayMinutes(w, day);
  const start = day * DAY - OFFSET;
  const i = Math.floor((t - start) / MINUTE);
  return minuteBar(w, day, i, m.logs, ((t - start) % MINUTE) / MINUTE)[3];
}

// ---------------------------------------------------------------------------------------------
// Bars

function barStart(length, t) {
  const origin = length === 7 * DAY ? FIRST_MONDAY : 0;
  return Math.floor((t + OFFSET - origin) / length) * length + origin - OFFSET;
}

// Folds [t, o, h, l, c, v] rows (contracts: [..., v, contracts]) into bars of `length` (rows
// in time order).
function group(rows, length) {
  const out = [];
  let cur = null;
  for (const r of rows) {
    const start = barStart(length, r[0]);
    if (cur && cur[0] === start) {
      cur[2] = Math.max(cur[2], r[2]);
      cur[3] = Math.min(cur[3], r[3]);
      cur[4] = r[4];
      cur[5] = round(cur[5] + r[5], 4);
      if (r.length > 6) cur[6] += r[6];
    } else {
      cur = r.slice();
      cur[0] = start;
      out.push(cur);
    }
  }
  return out;
}

// The minutes of a day from minute `from` on, up to `nowMs` (the running minute partly).
function minutesOfDay(w, day, nowMs) {
  const start = day * DAY - OFFSET;
  const m = dayMinutes(w, day);
  const rows = [];
  for (let i = 0; i < 1440; i++) {
    const t = start + i * MINUTE;
    if (t > nowMs) break;
    if (t + MINUTE <= nowMs) {
      const row = [t, m.o[i], m.h[i], m.l[i], m.c[i], m.v[i]];
      if (w.params.face) row.push(m.n[i]);
      rows.push(row);
    } else {
      rows.push([t, ...minuteBar(w, day, i, m.logs, (nowMs - t) / MINUTE)]);
    }
  }
  return rows;
}

// The half hours of a complete day (cached), or of the running day (not cached).
function halfHoursOfDay(w, day, nowMs) {
  const complete = (day + 1) * DAY - OFFSET <= nowMs;
  if (complete && w.halfHours.has(day)) return w.halfHours.get(day);
  const rows = group(minutesOfDay(w, day, nowMs), 30 * MINUTE);
  if (complete) w.halfHours.set(day, rows);
  return rows;
}

// Bars of `length` from the bar that holds `since` (or the latest `limit` for since < 0),
// oldest first, at most `limit`. Bars begin at `firstMs` when given (a contract's listing, on a
// half hour): the minutes before it are no part of them.
function bars(coinKey, length, since, limit, nowMs, firstMs = -Infinity) {
  const w = walkOf(coinKey);
  if (!w) return null;
  const firstDay = Math.max(ORIGIN_DAY, localDay(nowMs) - HISTORY_DAYS, Number.isFinite(firstMs) ? localDay(firstMs) : -Infinity);
  const lastDay = localDay(nowMs);
  // Where to start: enough days back for `limit` bars, or the day of `since`.
  let fromDay;
  if (since >= 0) fromDay = Math.max(firstDay, localDay(barStart(length, since)));
  else fromDay = Math.max(firstDay, lastDay - Math.ceil((limit * length) / DAY));
  // Longer bars than a day start on their own boundary.
  if (length > DAY) fromDay = Math.max(firstDay, localDay(barStart(length, fromDay * DAY - OFFSET)));
  let rows = [];
  for (let day = fromDay; day <= lastDay; day++) {
    const part = length >= 30 * MINUTE ? halfHoursOfDay(w, day, nowMs) : minutesOfDay(w, day, nowMs);
    for (const r of part) if (r[0] >= firstMs) rows.push(r);
  }
  rows = group(rows, length);
  if (since >= 0) {
    const from = barStart(length, since);
    rows = rows.filter((r) => r[0] >= from).slice(0, limit);
  } else {
    rows = rows.slice(Math.max(0, rows.length - limit));
  }
  return rows;
}

function siteOfHost(host) {
  const name = String(host || '').replace(/:\d+$/, '').replace(/^\[|\]$/g, '');
  return hostSites[name] || 'cn';
}

// ---------------------------------------------------------------------------------------------
// Control

function registerControls(state) {
  state.registerControl('market/clock', (body) => {
    fixedNow = body.now === null || body.now === undefined ? null : Number(body.now);
    return { now: now() };
  });
  state.registerControl('market/seed', (body) => {
    seed = Number(body.seed) | 0;
    walks.clear();
    return { seed };
  });
  state.registerControl('market/sites', (body) => {
    hostSites = Object.assign({}, body.hosts || {});
    return { hosts: hostSites };
  });
}

module.exports = { priceAt, bars, barStart, siteOfHost, now, registerControls, contractKey, COINS, PERIODS, SPOT_MARKETS,
                   CNY_PER_USD };
