'use strict';
// A flood of prepared "m" events for the push client's stress tests, so that its network
// threads decode without pause while the test's UI thread changes the model:
//
//   push/flood {events: [[item, ...], ...], rounds, yieldEvery}
//                 rounds times over the list: each event (an array of {type, data} items,
//                 sent as the JSON text of the array) goes to every connection subscribed
//                 to one of its items' channels. The server yields to its own I/O after
//                 yieldEvery events (default 64), so pings and control calls still run.
//                 Answers {sent} (events emitted, counted per connection) when done.

const state = require('./state');

function flood(body) {
  const events = Array.isArray(body.events) ? body.events.filter(Array.isArray) : [];
  const rounds = Math.max(0, Number(body.rounds) || 1);
  const yieldEvery = Math.max(1, Number(body.yieldEvery) || 64);
  const prepared = events.map((items) => ({
    text: JSON.stringify(items),
    channels: items.map((i) => (i && typeof i.type === 'string' ? i.type : null)).filter(Boolean),
  }));
  const total = rounds * prepared.length;
  return new Promise((resolve) => {
    let n = 0;
    let sent = 0;
    const step = () => {
      const clients = state.pushClients ? state.pushClients() : [];
      for (let k = 0; k < yieldEvery && n < total; k++, n++) {
        const e = prepared[n % prepared.length];
        for (const s of clients) {
          if (!e.channels.some((c) => s.data.channels.has(c))) continue;
          s.emit('m', e.text);
          sent++;
        }
      }
      if (n < total) setImmediate(step);
      else resolve({ sent });
    };
    step();
  });
}

function registerControls() {
  state.registerControl('push/flood', flood);
}

module.exports = { registerControls };
