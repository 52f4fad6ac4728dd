'use strict';
// The loopback exchange's live market on the push side: every market channel of the client's
// channel tables is streamed to the connections that subscribed it, at the interval each
// subscription asked for ("millInterval"), from the seeded price walk of ./market.js, so that
// tickers, depth, trades and K-lines agree.
//
// A connection's site is the host it asked for (market.siteOfHost). Per site and coin:
//   tickers     the walk's price now; day high, low and volume from its last 24 hours
//   depth       200 levels a side around the price, amounts a hash of level and time;
//               the incremental channels ("_driven_200") start each subscription with a
//               "unity" snapshot and then send the levels that changed (amount 0: gone);
//               the merged channels send the whole depth merged to their price step
//   trades      trades at fixed moments of the walk; a subscription starts with the last 20 of
//               the instrument it carries then (a contract's own, also from before it moved to
//               the channel's period, and none from before its listing); each later message
//               brings the trades since the one before of the instrument it carries then
//   futures     ("com" only) contracts of this week, next week and the quarter, delivered on
//               Fridays (./contracts.js); a period's channels carry the contract listed under
//               it at the moment, whose prices are its own walk (market.js: the spot price
//               with a premium for the time left to its delivery and a noise of its own); the
//               index is the spot price, the estimated delivery price that of the contract
//               delivered next (contracts.js)
// Futures amounts are contracts of 100 USD (BTC) or 10 USD (LTC); CNY prices use the rate
// the exchange answers on "future/api/allTicker.do".
//
// Test-control routes (POST /__sim/live/<route>, JSON body):
//   pause {paused}        stop (true) or resume (false) the streams; snapshots at subscription
//                         are still sent
//   stats                 -> {subscriptions: [{client, host, channel, intervalMs}], sent}
//   depthBench {channels, levels, perSecond, seconds}
//                         for the benchmark: the streams paused, every listed depth channel
//                         gets one "unity" snapshot, then `perSecond` updates a second of
//                         `levels` levels (half bids, half asks); the best bid's amount is the
//                         update's number (1, 2, ...), and data.t names its step (the same
//                         monotonic ns in every update of a step). Answers
//                         {stamps: [data.t of step 1, 2, ...],
//                          sendTimes: {site: {channel: [ns of update 1, 2, ...]}}}: when the
//                         update was handed to that site's connection (monotonic ns).

const market = require('./market');
const contracts = require('./contracts');
const state = require('./state');

const CNY_PER_USD = market.CNY_PER_USD;
const SIDE_LEVELS = 200;
const MERGED_LEVELS = 50;
const RECENT_TRADES = 20;
const TRADE_SLOT_MS = 500;
const MIN_INTERVAL_MS = 50;
const FACE_USD = { btc: 100, ltc: 10 };
const LOCAL_OFFSET = 8 * 3600 * 1000;  // the exchange's clock: UTC+8
const HOUR = 3600 * 1000;

let paused = false;
let sent = 0;
const subscriptions = new Map();  // socket id -> Map(channel -> {timer, ...})

// ---------------------------------------------------------------------------------------------
// Deterministic numbers

function hash(...parts) {
  let h = 2166136261;
  for (const p of parts) {
    const s = String(p);
    for (let i = 0; i < s.length; i++) h = Math.imul(h ^ s.charCodeAt(i), 16777619);
    h = Math.imul(h ^ 0x7f, 16777619);
  }
  h ^= h >>> 15;
  h = Math.imul(h, 0x2c1b3c6d);
  h ^= h >>> 12;
  return ((h >>> 0) + 0.5) / 4294967296;
}

const round = (x, d) => { const f = Math.pow(10, d); return Math.round(x * f) / f; };
const pad2 = (n) => (n < 10 ? '0' : '') + n;

function localTimeText(t) {
  const d = new Date(t + LOCAL_OFFSET);
  return `${pad2(d.getUTCHours())}:${pad2(d.getUTCMinutes())}:${pad2(d.getUTCSeconds())}`;
}

// ---------------------------------------------------------------------------------------------
// Channels

// What a channel carries, from its name: {kind, coin, period, currency, step}.
function describe(channel, site) {
  let m;
  if ((m = /^vq_(btc|ltc)_ticker$/.exec(channel))) return { kind: 'ticker', coin: m[1] };
  if ((m = /^vq_(btc|ltc)_deal$/.exec(channel))) return { kind: 'trades', coin: m[1] };
  if ((m = /^vq_(btc|ltc)_depth_driven_200$/.exec(channel))) return { kind: 'depth', coin: m[1] };
  if ((m = /^vq_(btc|ltc)_depth_merge(_01)?$/.exec(channel))) {
    const steps = { cn: { btc: m[2] ? 0.1 : 1, ltc: 0.1 }, com: { btc: 0.2, ltc: 0.01 } };
    return { kind: 'merged', coin: m[1], step: steps[site][m[1]] };
  }
  if ((m = /^vq_(btc|ltc)_future_ticker_(this_week|next_week|quarter)$/.exec(channel)))
    return { kind: 'ticker', coin: m[1], period: m[2] };
  if ((m = /^vq_(btc|ltc)_future_trade_(this_week|next_week|quarter)$/.exec(channel)))
    return { kind: 'trades', coin: m[1], period: m[2] };
  if ((m = /^vq_(btc|ltc)_future_(cny_)?depth_(this_week|next_week|quarter)_driven_200$/.exec(channel)))
    return { kind: 'depth', coin: m[1], period: m[3], currency: m[2] ? 'cny' : 'usd' };
  if ((m = /^vq_(btc|ltc)_future_depth_merge_(usd|cny)_(this_week|next_week|quarter)$/.exec(channel))) {
    const steps = { usd: { btc: 0.2, ltc: 0.01 }, cny: { btc: 1, ltc: 0.1 } };
    return { kind: 'merged', coin: m[1], period: m[3], currency: m[2], step: steps[m[2]][m[1]] };
  }
  if ((m = /^vq_(btc|ltc)_future_contract$/.exec(channel))) return { kind: 'contracts', coin: m[1] };
  if ((m = /^vq_(btc|ltc)_future_index$/.exec(channel))) return { kind: 'index', coin: m[1] };
  if ((m = /^vq_(btc|ltc)_future_estimated_price$/.exec(channel))) return { kind: 'estimated', coin: m[1] };
  return null;
}

const futures = (d) => d.period !== undefined || ['contracts', 'index', 'estimated'].includes(d.kind);

// ---------------------------------------------------------------------------------------------
// Prices

function coinKey(site, coin) { return `${site}.${coin.toUpperCase()}`; }
// The instrument a channel carries at time t: a spot coin of the site, or the contract listed
// under the channel's period then. {walk: its price walk, from: its listing (a contract's
// trades and bars begin there), id: what its own trades are drawn by}; null when the period
// lists none.
function instrumentAt(site, d, t) {
  if (!d.period) return { walk: coinKey(futures(d) ? 'com' : site, d.coin), from: -Infinity, id: [site, d.coin, d.period] };
  const c = contracts.ofPeriod(d.coin, d.period, t);
  return c ? { walk: market.contractKey(c.coin, c.deliveryAt), from: contracts.listingAt(c.contractId),
               id: ['com', d.coin, c.contractId] } : null;
}

function walkKey(site, d, t) {
  const i = instrumentAt(site, d, t);
  return i ? i.walk : null;
}

function decimals(site, coin) {
  const c = market.COINS[coinKey(site, coin)];
  return c ? c.decimals : 2;
}

// The price of the channel's instrument at time t, in its quote currency (futures: USD).
function priceOf(site, d, t) {
  return market.priceAt(walkKey(site, d, t), t);
}

// Day high, low and volume (a contract's in contracts, since its listing) from the last 24
// hourly bars; kept for a minute per instrument.
const dayStats = new Map();
function stats(inst, t) {
  const key = inst.walk;
  const minute = Math.floor(t / 60000);
  const cached = dayStats.get(key);
  if (cached && cached.minute === minute) return cached;
  const bars = market.bars(key, HOUR, -1, 24, t, inst.from) || [];
  let high = -Infinity, low = Infinity, vol = 0;
  for (const b of bars) { high = Math.max(high, b[2]); low = Math.min(low, b[3]); vol += b.length > 6 ? b[6] : b[5]; }
  const s = { minute, high, low, vol };
  dayStats.set(key, s);
  return s;
}

function tickerOf(site, d, t) {
  const dec = decimals(futures(d) ? 'com' : site, d.coin);
  const inst = instrumentAt(site, d, t);
  const last = inst ? market.priceAt(inst.walk, t) : null;
  if (last === null) return null;
  const tick = Math.pow(10, -dec);
  const s = stats(inst, t);
  const high = Math.max(round(s.high, dec), round(last, dec));
  const low = Math.min(round(s.low, dec), round(last, dec));
  const spread = 1 + Math.floor(hash('spread', site, d.coin, d.period, Math.floor(t / 1000)) * 3);
  const out = { buy: round(last - spread * tick, dec), sell: round(last + spread * tick, dec), high, low,
                last: last.toFixed(dec) };
  if (d.period) {
    out.limitHigh = round(last * 1.05, dec);
    out.limitLow = round(last * 0.95, dec);
    out.vol = String(s.vol);
  } else {
    out.vol = s.vol.toFixed(4);
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Depth

// The full depth of a channel at time t: {step, dec, bids, asks} with levels best first, each
// [price, amount]; futures amounts are whole contracts.
function depthOf(site, d, t, levels) {
  const usd = priceOf(site, d, t);
  if (usd === null) return null;
  const cny = d.currency === 'cny';
  const mid = cny ? usd * CNY_PER_USD : usd;
  let dec = decimals(futures(d) ? 'com' : site, d.coin);
  let step = Math.pow(10, -dec);
  if (d.period) {
    dec = d.coin === 'ltc' ? 3 : 2;
    step = cny ? (d.coin === 'btc' ? 0.1 : 0.01) : (d.coin === 'btc' ? 0.01 : 0.001);
  }
  const best = Math.floor(mid / step - 0.5);
  const bucket = Math.floor(t / 3000);
  const amount = (k) => {
    const u = hash(site, d.coin, d.period, d.currency, k, bucket, Math.abs(k - best) < 5 ? Math.floor(t / 700) : 0);
    if (d.period) return 1 + Math.floor(u * u * 400);
    return round(0.001 + u * u * (d.coin === 'btc' ? 8 : 300), 4);
  };
  const bids = [], asks = [];
  for (let i = 0; i < levels; i++) {
    bids.push([round((best - i) * step, dec), amount(best - i)]);
    asks.push([round((best + 1 + i) * step, dec), amount(best + 1 + i)]);
  }
  return { dec, step, bids, asks, usdPerUnit: cny ? 1 / CNY_PER_USD : 1 };
}

// Rows as the channel sends them: spot [price, amount] numbers; futures [price, contracts,
// coins]; merged spot rows as texts. Both sides in descending price (best ask last).
function rows(levels, d, depth, asTexts) {
  return levels.map(([p, a]) => {
    if (d.period) return [p, a, round((a * FACE_USD[d.coin]) / (p * depth.usdPerUnit), 8)];
    return asTexts ? [p.toFixed(depth.dec), String(a)] : [p, a];
  });
}

function descending(levels) { return levels.slice().sort((x, y) => y[0] - x[0]); }

function mergedDepth(site, d, t) {
  const depth = depthOf(site, d, t, SIDE_LEVELS);
  if (!depth) return null;
  const fold = (levels, up) => {
    const out = new Map();
    for (const [p, a] of levels) {
      const k = up ? Math.ceil(round(p / d.step, 6)) : Math.floor(round(p / d.step, 6));
      out.set(k, (out.get(k) || 0) + a);
    }
    return [...out.entries()].slice(0, MERGED_LEVELS).map(([k, a]) => [round(k * d.step, depth.dec), round(a, 4)]);
  };
  const bids = fold(depth.bids, false), asks = fold(depth.asks, true);
  return { buyDepthList: rows(bids, d, depth, !d.period), sellDepthList: rows(descending(asks), d, depth, !d.period) };
}

// ---------------------------------------------------------------------------------------------
// Trades

// The moment of a slot's trade: the same for every instrument.
const slotMoment = (slot) => slot * TRADE_SLOT_MS + Math.floor(hash('at', slot) * TRADE_SLOT_MS);

// The trade of an instrument (instrumentAt) in the slot that starts at slot * TRADE_SLOT_MS, if
// it has one there. Whether it has, the amount and the side are drawn by the instrument: a
// contract's trades are its own under whichever period it is listed.
function tradeInSlot(d, inst, slot) {
  const t = slotMoment(slot);
  if (t < inst.from || hash('trade', ...inst.id, slot) > 0.45) return null;
  const price = market.priceAt(inst.walk, t);
  if (price === null) return null;
  const dec = d.period ? (d.coin === 'ltc' ? 3 : 2) : decimals(inst.id[0], d.coin);
  const u = hash('amount', ...inst.id, slot);
  const amount = d.period ? String(1 + Math.floor(u * u * 60)) : round(0.01 + u * u * (d.coin === 'btc' ? 3 : 80), 3).toString();
  const side = hash('side', ...inst.id, slot) < 0.5 ? '1' : '2';
  return { t, row: [price.toFixed(dec), amount, localTimeText(t), side] };
}

// Rows of the trades a channel carries after `from` up to `to` (ms), oldest first: those of the
// instrument it carries at `to`. A batch that spans a delivery never brings the delivered
// contract's last trades under the period's name after the contract that took it was listed
// there; the trades before the delivery it does bring are that contract's own.
function tradesBetween(site, d, from, to) {
  const inst = instrumentAt(site, d, to);
  if (!inst) return [];
  const out = [];
  for (let slot = Math.floor(from / TRADE_SLOT_MS); slot <= Math.floor(to / TRADE_SLOT_MS); slot++) {
    const t = slotMoment(slot);
    if (t <= from || t > to) continue;
    const tr = tradeInSlot(d, inst, slot);
    if (tr) out.push(tr.row);
  }
  return out;
}

// The last trades up to `to` of the instrument the channel carries at `to`, oldest first: a
// contract that moved to the channel's period at a delivery brings its own from before it, and
// another contract's never come with it.
function recentTrades(site, d, to) {
  const inst = instrumentAt(site, d, to);
  if (!inst) return [];
  const out = [];
  const last = Math.floor(to / TRADE_SLOT_MS);
  for (let slot = last; slot > last - 2000 && out.length < RECENT_TRADES && (slot + 1) * TRADE_SLOT_MS > inst.from; slot--) {
    const tr = tradeInSlot(d, inst, slot);
    if (tr && tr.t <= to) out.push(tr.row);
  }
  return out.reverse();
}

// ---------------------------------------------------------------------------------------------
// Subscriptions

function send(socket, channel, data) {
  if (socket.data.silent || !socket.connected) return;
  socket.emit('m', JSON.stringify([{ type: channel, data }]));
  sent++;
}

function intervalOf(arg) {
  const m = /millInterval\s*:\s*(\d+)/.exec(String(arg || ''));
  const ms = m ? Number(m[1]) : 300;
  return Math.min(60000, Math.max(MIN_INTERVAL_MS, ms));
}

// What a subscription sends: once at its start, then at each interval.
function stream(socket, channel, d, site) {
  const s = { channel, intervalMs: 0, timer: null, depth: null, lastTrade: 0, contracts: '' };
  const now = () => market.now();
  const tick = (first) => {
    const t = now();
    switch (d.kind) {
      case 'ticker': {
        const ticker = tickerOf(site, d, t);
        if (ticker) send(socket, channel, ticker);
        break;
      }
      case 'index': {
        const p = market.priceAt(coinKey('com', d.coin), t);
        if (p !== null) send(socket, channel, { futureIndex: round(p, d.coin === 'ltc' ? 3 : 2) });
        break;
      }
      case 'estimated': {
        const p = contracts.estimatedPrice(d.coin, t);
        if (p !== null) send(socket, channel, p);
        break;
      }
      case 'contracts': {
        const list = contracts.contractsAt(d.coin, t);
        const text = JSON.stringify(list);
        if (first || text !== s.contracts || t - s.contractsAt >= 60000) {
          s.contracts = text;
          s.contractsAt = t;
          send(socket, channel, list);
        }
        break;
      }
      case 'trades': {
        const batch = first ? recentTrades(site, d, t) : tradesBetween(site, d, s.lastTrade, t);
        s.lastTrade = t;
        if (batch.length > 0) send(socket, channel, batch);
        break;
      }
      case 'merged': {
        const depth = mergedDepth(site, d, t);
        if (depth) send(socket, channel, depth);
        break;
      }
      case 'depth': {
        const depth = depthOf(site, d, t, SIDE_LEVELS);
        if (!depth) break;
        const next = { bids: new Map(depth.bids), asks: new Map(depth.asks) };
        if (first || !s.depth) {
          send(socket, channel, { unity: true, buyDepthList: rows(depth.bids, d, depth),
                                  sellDepthList: rows(descending(depth.asks), d, depth) });
        } else {
          // The levels that changed, and the ones that went (amount 0), best first.
          const diff = (before, after) => {
            const out = [];
            for (const [p, a] of after) if (before.get(p) !== a) out.push([p, a]);
            for (const [p] of before) if (!after.has(p)) out.push([p, 0]);
            return descending(out);
          };
          const buy = diff(s.depth.bids, next.bids), sell = diff(s.depth.asks, next.asks);
          if (buy.length + sell.length > 0)
            send(socket, channel, { buyDepthList: rows(buy, d, depth), sellDepthList: rows(sell, d, depth) });
        }
        s.depth = next;
        break;
      }
      default:
        break;
    }
  };
  return { s, tick };
}

function subscribe(socket, channel, arg) {
  const site = market.siteOfHost(socket.data.host);
  const d = describe(channel, site);
  if (!d) return;
  if (futures(d) && site !== 'com') return;  // the "cn" site has no futures
  unsubscribe(socket, channel);
  const { s, tick } = stream(socket, channel, d, site);
  s.intervalMs = intervalOf(arg);
  const safe = (first) => {
    if (paused && !first) return;
    try {
      tick(first);
    } catch (e) {
      process.stderr.write(`live: ${channel}: ${e.stack || e}\n`);
    }
  };
  safe(true);
  s.timer = setInterval(() => safe(false), s.intervalMs);
  if (!subscriptions.has(socket.id)) subscriptions.set(socket.id, new Map());
  subscriptions.get(socket.id).set(channel, s);
}

function unsubscribe(socket, channel) {
  const mine = subscriptions.get(socket.id);
  if (!mine || !mine.has(channel)) return;
  clearInterval(mine.get(channel).timer);
  mine.delete(channel);
}

function forget(socket) {
  const mine = subscriptions.get(socket.id);
  if (!mine) return;
  for (const s of mine.values()) clearInterval(s.timer);
  subscriptions.delete(socket.id);
}

// ---------------------------------------------------------------------------------------------
// The benchmark's depth stream

function depthBench(body) {
  const channels = Array.isArray(body.channels) ? body.channels : [];
  const levels = Math.max(2, Math.min(400, Number(body.levels) || 200));
  const perSecond = Math.max(1, Math.min(1000, Number(body.perSecond) || 50));
  const seconds = Math.max(0.1, Math.min(60, Number(body.seconds) || 5));
  const half = Math.floor(levels / 2);
  const wasPaused = paused;
  paused = true;
  const clients = () => (state.pushClients ? state.pushClients() : []);
  const site = (s) => market.siteOfHost(s.data.host);
  const plans = channels.map((channel) => {
    const targets = clients().filter((s) => s.data.channels.has(channel));
    const d = describe(channel, targets.length ? site(targets[0]) : 'com') || { kind: 'depth', coin: 'btc' };
    return { channel, d, targets };
  });
  // Prices fixed around 1000; futures rows carry contracts and coins.
  const row = (d, p, a) => (d.period ? [p, a, round((a * 100) / p, 8)] : d.kind === 'merged' ? [p.toFixed(2), String(a)] : [p, a]);
  const depth = (plan, seq, unity) => {
    const bids = [], asks = [];
    for (let i = 0; i < half; i++) {
      bids.push(row(plan.d, round(1000 - i * 0.01, 2), i === 0 ? seq : round(1 + hash(seq, i) * 5, 4)));
      asks.push(row(plan.d, round(1000.01 + (half - 1 - i) * 0.01, 2), round(1 + hash(seq, -i) * 5, 4)));
    }
    const data = { buyDepthList: bids, sellDepthList: asks };
    if (unity) data.unity = true;
    return data;
  };
  for (const plan of plans) {
    const text = JSON.stringify([{ type: plan.channel, data: depth(plan, 0, true) }]);
    for (const s of plan.targets) s.emit('m', text);
  }
  const total = Math.round(perSecond * seconds);
  const gapNs = BigInt(Math.round(1e9 / perSecond));
  const start = process.hrtime.bigint() + 200000000n;  // the snapshots settle first
  return new Promise((resolve) => {
    let seq = 0;
    const stamps = [];
    const sendTimes = {};
    for (const plan of plans)
      for (const s of plan.targets) ((sendTimes[site(s)] ||= {})[plan.channel] ||= []);
    // A step's packets are all made and framed first, then stamped (data.t has a fixed width
    // and is filled in last). Each connection's share of the step goes out in one write, and
    // the send time of its updates is taken when that write has returned: what the exchange
    // does before the bytes reach the connection is not the client's time. (Emitted one by
    // one, every packet of a step but a connection's first waited in the server's buffer
    // until the whole step was over, up to a millisecond after its stamp.)
    const STAMP = '0'.repeat(20);
    const ESCAPED_T = '\\"t\\":\\"';  // how `"t":"` reads inside the packet's quoted text
    const step = () => {
      seq++;
      const perSocket = new Map();  // socket -> [{plan, text, packet}]
      const packets = [];
      for (const plan of plans) {
        const data = depth(plan, seq, plan.d.kind === 'merged');
        data.t = STAMP;
        const text = JSON.stringify([{ type: plan.channel, data }]);
        const packet = Buffer.from('42' + JSON.stringify(['m', text]));  // engine.io message, socket.io event
        packets.push({ packet, at: packet.lastIndexOf(ESCAPED_T + STAMP) + ESCAPED_T.length });
        for (const s of plan.targets) {
          if (!perSocket.has(s)) perSocket.set(s, []);
          perSocket.get(s).push({ plan, text, packet });
        }
      }
      const stamp = process.hrtime.bigint().toString().padStart(20, '0');
      for (const { packet, at } of packets) packet.write(stamp, at, 'latin1');
      stamps.push(stamp);
      for (const [s, items] of perSocket) {
        const transport = s.conn.transport;
        const ws = transport && transport.name === 'websocket' ? transport.socket : null;
        if (ws && ws._socket) {
          ws._socket.cork();
          for (const item of items) ws.send(item.packet, { binary: false, compress: false });
          ws._socket.uncork();
        } else {
          for (const item of items) s.emit('m', item.text.replace(STAMP, stamp));
        }
        const sent = process.hrtime.bigint().toString();
        for (const item of items) {
          const times = sendTimes[site(s)][item.plan.channel];
          if (times.length < seq) times.push(sent);  // a site's first connection on the channel
        }
      }
      if (seq >= total) {
        paused = wasPaused;
        resolve({ stamps, sendTimes, clients: plans.map((p) => p.targets.length) });
        return;
      }
      const due = start + gapNs * BigInt(seq);
      const waitMs = Number(due - process.hrtime.bigint()) / 1e6;
      setTimeout(step, Math.max(0, waitMs));
    };
    setTimeout(step, 200);
  });
}

// ---------------------------------------------------------------------------------------------

function attach() {
  const events = state.pushEvents;
  if (!events) throw new Error('live.js needs the push side (push.js) attached first');
  events.on('subscribed', subscribe);
  events.on('unsubscribed', unsubscribe);
  events.on('gone', forget);
  state.registerControl('live/pause', (body) => {
    paused = body.paused !== false;
    return { paused };
  });
  state.registerControl('live/stats', () => {
    const out = [];
    for (const s of (state.pushClients ? state.pushClients() : [])) {
      const mine = subscriptions.get(s.id);
      if (!mine) continue;
      for (const sub of mine.values()) out.push({ client: s.id, host: s.data.host, channel: sub.channel, intervalMs: sub.intervalMs });
    }
    return { subscriptions: out, sent };
  });
  state.registerControl('live/depthBench', depthBench);
}

module.exports = { attach, describe, depthOf, tickerOf, tradesBetween, recentTrades };
