'use strict';
// The JavaScript reference client (npm socket.io-client) measured against the loopback
// exchange, for comparison with the program's own client in the same benchmark run.
//
//   node bench-client.js --url https://localhost:PORT --ca root.pem --count N --size BYTES
//                        [--rounds R] [--latency-count N --latency-interval MS]
//   node bench-client.js --url https://localhost:PORT --url2 https://127.0.0.1:PORT --ca root.pem
//                        --depth-cn CH,CH --depth-com CH,... --depth-levels L --depth-rate R
//                        --depth-seconds S
//
// The second form receives the program's depth benchmark stream ("live/depthBench") on two
// connections, one per site as the program has them, subscribed to the same book channels,
// and prints {depthLatencyMedianUs, depthLatencyP99Us, depthSamples, cpuUsPerUpdate}: from
// the exchange's send (the time it answers for the update's step and site) to the parsed
// event, and the process's CPU time per update.
// With --depth-model 1 it does the program's model work as well before it takes the time:
// each update merged into the channel's book (levels kept in price order; "unity" replaces the
// book), then the texts of the 40 levels a book window draws (20 a side: price, amount and
// cumulative amount with their decimals), as the program's depth view makes them.
//
// Subscribes the channel "bench", asks the exchange for bursts of "m" events over the
// control endpoint and prints one JSON line: {eventsPerSecond, latencyMedianUs,
// latencyP99Us}. Throughput is counted from the burst request to the last event received;
// latency from the server's send (its monotonic clock, data.t in ns) to the event callback.
// Throughput is the mean over the rounds after a warm-up, as in the C++ benchmark.

const fs = require('fs');
const https = require('https');
const { io } = require('socket.io-client');

function args() {
  const o = { count: 20000, size: 1024, rounds: 3, latencyCount: 2000, latencyInterval: 1 };
  const a = process.argv.slice(2);
  for (let i = 0; i < a.length; i += 2) {
    const key = a[i].replace(/^--/, '').replace(/-([a-z])/g, (_, c) => c.toUpperCase());
    o[key] = ['url', 'url2', 'ca', 'depthCn', 'depthCom'].includes(key) ? a[i + 1] : Number(a[i + 1]);
  }
  return o;
}

function control(opts, route, body) {
  return new Promise((resolve, reject) => {
    const u = new URL(`/__sim/${route}`, opts.url);
    const data = JSON.stringify(body);
    const req = https.request(u, {
      method: 'POST', ca: opts.caPem,
      headers: { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(data) },
    }, (res) => {
      let text = '';
      res.on('data', (c) => { text += c; });
      res.on('end', () => (res.statusCode === 200 ? resolve(JSON.parse(text))
                                                 : reject(new Error(`${route}: ${res.statusCode} ${text}`))));
    });
    req.on('error', reject);
    req.end(data);
  });
}

// One side of a channel's book, kept as a good client keeps it: its levels in the wire's
// order (descending price, as the exchange sends both sides), each found by a binary search
// on its price. An update changes a level's amount in place, inserts or removes one level;
// nothing is sorted again.
class Side {
  constructor() {
    this.levels = [];  // [{price, amount, coins}], descending price
  }

  clear() { this.levels.length = 0; }

  // The index of the level at `price`, or of where it would go.
  find(price) {
    const levels = this.levels;
    let lo = 0, hi = levels.length;
    while (lo < hi) {
      const mid = (lo + hi) >>> 1;
      if (levels[mid].price > price) lo = mid + 1;
      else hi = mid;
    }
    return lo;
  }

  merge(rows) {
    if (!Array.isArray(rows)) return;
    const levels = this.levels;
    for (const r of rows) {
      const price = Number(r[0]);
      const amount = Number(r[1]);
      const coins = r.length > 2 ? Number(r[2]) : 0;
      // Rows come in the book's order: a book being built grows at its end.
      const last = levels.length - 1;
      const i = last >= 0 && levels[last].price > price ? last + 1 : this.find(price);
      const level = levels[i];
      if (level !== undefined && level.price === price) {
        if (amount < 1e-9) levels.splice(i, 1);
        else {
          level.amount = amount;
          level.coins = coins;
        }
      } else if (amount >= 1e-9) {
        if (i === levels.length) levels.push({ price, amount, coins });
        else levels.splice(i, 0, { price, amount, coins });
      }
    }
  }
}

// The book of one channel, as the program keeps it: bids and asks by price.
class Book {
  constructor() {
    this.bids = new Side();
    this.asks = new Side();
  }

  apply(data) {
    if (data.unity !== undefined && data.unity !== null) {
      this.bids.clear();
      this.asks.clear();
    }
    this.bids.merge(data.buyDepthList);
    this.asks.merge(data.sellDepthList);
  }

  // The texts of the levels a window draws, best first on each side, with running sums.
  drawn(count) {
    const texts = [];
    const put = (level, sum) => texts.push(level.price.toFixed(2), level.amount.toFixed(4), sum.toFixed(4));
    const bids = this.bids.levels;
    let sum = 0;
    for (let i = 0; i < Math.min(count, bids.length); i++) put(bids[i], (sum += bids[i].amount));
    const asks = this.asks.levels;  // the best ask is the last
    sum = 0;
    for (let i = asks.length - 1; i >= Math.max(0, asks.length - count); i--) put(asks[i], (sum += asks[i].amount));
    return texts;
  }
}

// The sites of the two connections: --url is the cn site, --url2 the com one.
const SITES = ['cn', 'com'];

async function depthMain(opts) {
  const connect = (url) => new Promise((resolve, reject) => {
    const s = io(url, { transports: ['websocket'], ca: opts.caPem, reconnection: false });
    s.once('connect', () => resolve(s));
    s.once('connect_error', reject);
  });
  const sockets = [await connect(opts.url), await connect(opts.url2)];
  const lists = [String(opts.depthCn || '').split(',').filter(Boolean), String(opts.depthCom || '').split(',').filter(Boolean)];
  const arrivals = [];  // [site index, channel, step stamp, time]: latencies once the send times are known
  let measuring = false;
  let drawnTexts = 0;
  const books = new Map();  // "<site>:<channel>" -> Book
  sockets.forEach((s, site) => {
    s.on('m', (text) => {
      const items = JSON.parse(text);
      if (opts.depthModel) {
        for (const item of items) {
          const key = `${site}:${item.type}`;
          let book = books.get(key);
          if (!book) books.set(key, (book = new Book()));
          book.apply(item.data);
          drawnTexts += book.drawn(20).length;
        }
      }
      const now = process.hrtime.bigint();
      if (!measuring) return;
      for (const item of items) if (item.data && item.data.t) arrivals.push([site, item.type, item.data.t, now]);
    });
  });
  const all = [];
  lists.forEach((list, i) => {
    for (const channel of list) {
      sockets[i].emit('addPushType', `{millInterval:300,type:'${channel}',binary:false}`);
      if (!all.includes(channel)) all.push(channel);
    }
  });
  for (const channel of all) {
    const subscribers = lists.filter((l) => l.includes(channel)).length;
    await control(opts, 'push/wait', { channel, subscribers });
  }
  measuring = true;
  const cpuBefore = process.cpuUsage();
  const answer = await control(opts, 'live/depthBench', { channels: all, levels: opts.depthLevels,
                                                          perSecond: opts.depthRate, seconds: opts.depthSeconds });
  await new Promise((resolve) => setTimeout(resolve, 200));
  const cpu = process.cpuUsage(cpuBefore);
  for (const s of sockets) s.close();
  // From the time the exchange handed the update to this site's connection.
  const steps = new Map(answer.stamps.map((stamp, i) => [stamp, i]));
  const latencies = [];
  for (const [site, channel, stamp, at] of arrivals) {
    const sent = ((answer.sendTimes[SITES[site]] || {})[channel] || [])[steps.get(stamp)];
    if (sent !== undefined) latencies.push(Number(at - BigInt(sent)) / 1000);
  }
  latencies.sort((a, b) => a - b);
  const q = (p) => latencies[Math.min(latencies.length - 1, Math.floor(p * latencies.length))];
  process.stdout.write(JSON.stringify({ depthLatencyMedianUs: q(0.5), depthLatencyP99Us: q(0.99),
                                        depthSamples: latencies.length,
                                        cpuUsPerUpdate: (cpu.user + cpu.system) / Math.max(1, latencies.length),
                                        drawnTexts,
                                        depthLatenciesUs: opts.depthSamples ? latencies : undefined }) + '\n');
}

async function main() {
  const opts = args();
  opts.caPem = fs.readFileSync(opts.ca);
  if (opts.depthCn !== undefined || opts.depthCom !== undefined) return depthMain(opts);
  const socket = io(opts.url, { transports: ['websocket'], ca: opts.caPem, reconnection: false });
  await new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  });

  let received = 0;
  let target = 0;
  let done = null;
  let latencies = null;
  socket.on('m', (text) => {
    const now = process.hrtime.bigint();
    if (latencies) {
      const t = BigInt(JSON.parse(text)[0].data.t);
      latencies.push(Number(now - t) / 1000);
    }
    if (++received === target && done) done();
  });
  socket.emit('addPushType', "{millInterval:300,type:'bench',binary:false}");
  await control(opts, 'push/wait', { channel: 'bench', subscribers: 1 });

  const run = async (count, intervalMs) => {
    received = 0;
    target = count;
    const finished = new Promise((resolve) => { done = resolve; });
    const start = process.hrtime.bigint();
    await control(opts, 'push/burst', { channel: 'bench', count, size: opts.size, intervalMs });
    await finished;
    return Number(process.hrtime.bigint() - start) / 1e9;
  };

  await run(1000, 0);  // warm-up
  let seconds = 0;
  for (let r = 0; r < opts.rounds; r++) seconds += await run(opts.count, 0);

  latencies = [];
  await run(200, opts.latencyInterval);  // warm-up
  latencies = [];
  await run(opts.latencyCount, opts.latencyInterval);
  latencies.sort((a, b) => a - b);
  const q = (p) => latencies[Math.min(latencies.length - 1, Math.floor(p * latencies.length))];

  socket.emit('removePushType', "{millInterval:300,type:'bench',binary:false}");
  await control(opts, 'push/wait', { channel: 'bench', subscribers: 0 });
  socket.close();
  process.stdout.write(JSON.stringify({ eventsPerSecond: Math.round((opts.rounds * opts.count) / seconds), latencyMedianUs: q(0.5),
                                        latencyP99Us: q(0.99) }) + '\n');
}

main().catch((e) => {
  process.stderr.write(`bench-client: ${e.stack || e}\n`);
  process.exit(1);
});
