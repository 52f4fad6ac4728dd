'use strict';
// Push side of the loopback exchange: the socket.io 4 server the client connects to.
//
// It takes what the client says: the announcements ("connect" with the application id and
// version, "login" with a user id) and the channel subscriptions ("addPushType" and
// "removePushType", whose argument is a JavaScript object literal such as
// "{millInterval:300,type:'vq_btc_ticker',binary:false}"). It sends "m" events, whose one
// argument is the JSON text of an array of {"type": channel, "data": payload}, to the
// subscribers of a channel.
//
// Test-control routes (POST /__sim/push/<route>, JSON body):
//   clients                       -> {clients: [{id, host, announce, channels}]}
//   log {clear}                   -> {events: [{client, host, event, args}]} (what clients sent)
//   closes                        -> {disconnects: [{client, reason}], websocketCloses:
//                                    [{client, code, reason}]} (how links ended)
//   reset                         forget the log, the closes and the counts, stop
//                                 refusing and closing at once, and go back to the
//                                 heartbeat the server started with; what connections
//                                 made before the reset still say, and how they end, is
//                                 not logged (a test's last words must not reach the next)
//   heartbeat {pingInterval, pingTimeout}
//                                 the Engine.IO heartbeat (ms) of connections made from
//                                 now on; answers the values in force
//   wait {connected | channel+subscribers[+user] | events[+event] | pongs | refused |
//         closedAtOnce | websocketCloses, timeoutMs}
//                                 resolves once every condition given holds: connected and
//                                 subscribers are exact counts (with user, of that user's
//                                 account connections alone); events (client events
//                                 logged), pongs (heartbeat answers of every connected
//                                 client), refused (connections refused), closedAtOnce
//                                 (connections closed by closeAtOnce) and websocketCloses
//                                 are minimums
//   send {channel, data} | {channel, items} | {text} [+ {event, all}]
//                                 "m" (or event) to the channel's subscribers (or all),
//                                 with one argument: the JSON text of data or items, or text;
//                                 answers {sent, at} (at: the monotonic clock in ns when sent)
//   send {args} [+ {event, channel, all}]
//                                 the event with args (an array) as its arguments, each
//                                 written by the server's own JSON encoder
//   burst {channel, count, size, intervalMs}
//                                 count "m" events of about size bytes, each stamped with
//                                 the monotonic send time in ns (data.t) and a sequence
//                                 number (data.seq); paced when intervalMs > 0
//   frame {frame}                 a raw websocket text frame to every client
//   drop                          cut every push connection (TCP, no close handshake)
//   close {code}                  close every websocket with that status, no socket.io
//                                 disconnect first (default 1000)
//   disconnect                    socket.io disconnect of every client (the server ends it)
//   silence                       current clients get no more pings and nothing else
//   refuse {ms}                   refuse new connections (HTTP 403) for ms; 0 stops refusing
//   closeAtOnce {count, code}     accept the next count websocket connections and close each
//                                 at once with code (default 1000), before the client can
//                                 join the namespace, as a server on its way down does

const { EventEmitter } = require('events');
const parser = require('socket.io-parser');
const { Server } = require('socket.io');
const state = require('./state');
const money = require('./money');

// A stock server drops a client that emits an event named like a reserved one; the trading
// client announces itself with "connect", so accept any event name from clients.
const stockIsPayloadValid = parser.Decoder.isPayloadValid;
parser.Decoder.isPayloadValid = (type, payload) => {
  if (type === parser.PacketType.EVENT || type === parser.PacketType.BINARY_EVENT)
    return Array.isArray(payload) && (typeof payload[0] === 'string' || typeof payload[0] === 'number');
  return stockIsPayloadValid(type, payload);
};

// The channel named by an addPushType/removePushType argument: a JavaScript object literal
// with single quotes, or real JSON.
function channelOf(arg) {
  if (arg && typeof arg === 'object' && typeof arg.type === 'string') return arg.type;
  if (typeof arg !== 'string') return null;
  const m = /(?:^|[{,\s])["']?type["']?\s*:\s*(['"])([^'"]*)\1/.exec(arg);
  return m ? m[2] : null;
}

function attach(httpsServer, opts) {
  const changes = new EventEmitter();
  changes.setMaxListeners(0);
  // For other parts: 'subscribed' and 'unsubscribed' (socket, channel, argument text) and
  // 'gone' (socket), and the connected clients (each socket.data has host, announce and the
  // set of channels).
  const clientEvents = new EventEmitter();
  clientEvents.setMaxListeners(0);
  state.pushEvents = clientEvents;
  const log = [];
  const disconnects = [];
  const websocketCloses = [];
  let refuseUntil = 0;
  let refused = 0;
  let closeAtOnce = { count: 0, code: 1000 };
  let closedAtOnce = 0;
  let generation = 0;  // counts resets; each connection logs only within its own
  const startHeartbeat = { pingInterval: opts.pingInterval, pingTimeout: opts.pingTimeout };

  const io = new Server(httpsServer, {
    path: '/socket.io/',
    pingInterval: startHeartbeat.pingInterval,
    pingTimeout: startHeartbeat.pingTimeout,
    maxHttpBufferSize: 1e6,
    allowRequest: (req, callback) => {
      if (Date.now() < refuseUntil) {
        refused++;
        callback('refused by the test', false);
        changes.emit('change');
      } else {
        callback(null, true);
      }
    },
  });

  // Engine.IO reads its heartbeat options whenever it starts a connection's timers.
  const setHeartbeat = (h) => {
    io.engine.opts.pingInterval = h.pingInterval;
    io.engine.opts.pingTimeout = h.pingTimeout;
  };

  // The engine's connection comes after the websocket upgrade and the open packet, before
  // the client's namespace connect is read.
  io.engine.on('connection', (conn) => {
    if (closeAtOnce.count <= 0) return;
    closeAtOnce.count--;
    closedAtOnce++;
    const ws = conn.transport && conn.transport.socket;
    if (ws && typeof ws.close === 'function') ws.close(closeAtOnce.code, 'closed at once by the test');
    changes.emit('change');
  });

  const sockets = () => [...io.of('/').sockets.values()];
  const subscribers = (channel) => sockets().filter((s) => !s.data.silent && s.data.channels.has(channel));
  state.pushClients = () => sockets().filter((s) => !s.data.silent);
  const rawWs = (s) => s.conn && s.conn.transport && s.conn.transport.socket;

  io.on('connection', (socket) => {
    socket.data.channels = new Set();
    socket.data.announce = null;
    // The host the client asked for: the loopback exchange answers for a site by host name.
    socket.data.host = String(socket.handshake.headers.host || '');
    socket.data.pongs = 0;
    socket.data.generation = generation;
    const logged = () => socket.data.generation === generation;
    socket.conn.on('heartbeat', () => {
      socket.data.pongs++;
      changes.emit('change');
    });
    socket.onAny((event, ...args) => {
      if (socket.data.silent) return;
      if (logged()) log.push({ client: socket.id, host: socket.data.host, event, args });
      if (event === 'connect' || event === 'login') {
        socket.data.announce = { event, arg: args[0] };
      } else if (event === 'addPushType' || event === 'removePushType') {
        const channel = channelOf(args[0]);
        if (channel !== null) {
          if (event === 'addPushType') socket.data.channels.add(channel);
          else socket.data.channels.delete(channel);
          clientEvents.emit(event === 'addPushType' ? 'subscribed' : 'unsubscribed', socket, channel, args[0]);
        }
      }
      changes.emit('change');
    });
    socket.on('disconnect', (reason) => {
      if (logged()) disconnects.push({ client: socket.id, reason });
      clientEvents.emit('gone', socket);
      changes.emit('change');
    });
    const ws = rawWs(socket);
    if (ws && typeof ws.on === 'function') {
      ws.on('close', (code, reason) => {
        if (logged()) websocketCloses.push({ client: socket.id, code, reason: reason ? reason.toString() : '' });
        changes.emit('change');
      });
    }
    changes.emit('change');
  });

  const describe = (s) => ({ id: s.id, host: s.data.host, announce: s.data.announce, channels: [...s.data.channels].sort(),
                             pongs: s.data.pongs });

  function conditionHolds(body) {
    if (body.connected !== undefined && sockets().length !== body.connected) return false;
    if (body.channel !== undefined && body.subscribers !== undefined) {
      // With a user, only that account's connections count: another account's link that is
      // still closing must not stand in for one that has not subscribed yet.
      const of = subscribers(body.channel).filter((s) => body.user === undefined ||
                                                        userOf(s.data.announce) === String(body.user));
      if (of.length !== body.subscribers) return false;
    }
    if (body.pongs !== undefined && !sockets().every((s) => s.data.pongs >= body.pongs)) return false;
    if (body.refused !== undefined && refused < body.refused) return false;
    if (body.closedAtOnce !== undefined && closedAtOnce < body.closedAtOnce) return false;
    if (body.websocketCloses !== undefined && websocketCloses.length < body.websocketCloses) return false;
    if (body.events !== undefined) {
      const n = body.event === undefined ? log.length : log.filter((e) => e.event === body.event).length;
      if (n < body.events) return false;
    }
    return true;
  }

  function wait(body) {
    const timeoutMs = body.timeoutMs || 10000;
    return new Promise((resolve, reject) => {
      if (conditionHolds(body)) return resolve({ ok: true });
      const check = () => {
        if (!conditionHolds(body)) return;
        cleanup();
        resolve({ ok: true });
      };
      const timer = setTimeout(() => {
        cleanup();
        reject(new Error(`timed out waiting for ${JSON.stringify(body)}; clients: ` +
          JSON.stringify(sockets().map(describe))));
      }, timeoutMs);
      const cleanup = () => {
        clearTimeout(timer);
        changes.off('change', check);
      };
      changes.on('change', check);
    });
  }

  function send(body) {
    const event = body.event || 'm';
    let args;
    if (Array.isArray(body.args)) args = body.args;
    else if (typeof body.text === 'string') args = [body.text];
    else if (Array.isArray(body.items)) args = [JSON.stringify(body.items)];
    else args = [JSON.stringify([{ type: body.channel, data: body.data }])];
    const targets = body.all || body.channel === undefined ? sockets().filter((s) => !s.data.silent)
                                                           : subscribers(body.channel);
    const at = process.hrtime.bigint();
    for (const s of targets) s.emit(event, ...args);
    return { sent: targets.length, at: at.toString() };
  }

  function burst(body) {
    const channel = body.channel;
    const count = body.count || 1000;
    const size = body.size || 1024;
    const intervalMs = body.intervalMs || 0;
    const targets = subscribers(channel);
    // Pads the payload so that the whole "m" argument is about size bytes.
    const probe = JSON.stringify([{ type: channel, data: { seq: count, t: '00000000000000000000', pad: '' } }]);
    const pad = 'x'.repeat(Math.max(0, size - probe.length));
    const start = process.hrtime.bigint();
    return new Promise((resolve) => {
      let seq = 0;
      const step = () => {
        const batch = intervalMs > 0 ? 1 : 256;
        for (let i = 0; i < batch && seq < count; i++, seq++) {
          const text = JSON.stringify([{ type: channel, data: { seq, t: process.hrtime.bigint().toString(), pad } }]);
          for (const s of targets) s.emit('m', text);
        }
        if (seq < count) {
          if (intervalMs > 0) setTimeout(step, intervalMs);
          else setImmediate(step);
        } else {
          resolve({ sent: count, clients: targets.length,
                    elapsedMs: Number(process.hrtime.bigint() - start) / 1e6 });
        }
      };
      step();
    });
  }

  function silence() {
    const list = sockets();
    for (const s of list) {
      s.data.silent = true;
      const c = s.conn;
      clearTimeout(c.pingIntervalTimer);
      clearTimeout(c.pingTimeoutTimer);
      c.pingIntervalTimer = null;
      c.pingTimeoutTimer = null;
      // Neither ping the client nor give up on it: the link stays up and says nothing.
      c.schedulePing = () => {};
      c.resetPingTimeout = () => {};
    }
    return { silenced: list.length };
  }

  // "m" of one channel to the account connections of a user (announced with "login" and
  // "{'userid':'<id>'}") that subscribed it; other parts call it when a user's state changed.
  const userOf = (announce) => {
    if (!announce || announce.event !== 'login') return null;
    const m = /userid["']?\s*:\s*["']?([^"',}\s]+)/.exec(String(announce.arg));
    return m ? m[1] : null;
  };
  state.pushToUser = (userId, channel, data) => {
    const text = money.json([{ type: channel, data }]);
    const targets = subscribers(channel).filter((s) => userOf(s.data.announce) === String(userId));
    for (const s of targets) s.emit('m', text);
    return targets.length;
  };

  state.registerControl('push/clients', () => ({ clients: sockets().map(describe) }));
  state.registerControl('push/log', (body) => {
    const events = log.slice();
    if (body.clear) log.length = 0;
    return { events };
  });
  state.registerControl('push/closes', () => ({ disconnects: disconnects.slice(),
                                                websocketCloses: websocketCloses.slice() }));
  state.registerControl('push/reset', () => {
    generation++;
    log.length = 0;
    disconnects.length = 0;
    websocketCloses.length = 0;
    refuseUntil = 0;
    refused = 0;
    closeAtOnce = { count: 0, code: 1000 };
    closedAtOnce = 0;
    setHeartbeat(startHeartbeat);
    return { ok: true };
  });
  state.registerControl('push/heartbeat', (body) => {
    const ms = (v, name) => {
      if (v === undefined) return io.engine.opts[name];
      if (!Number.isInteger(v) || v <= 0) throw new Error(`${name} must be a positive number of ms`);
      return v;
    };
    setHeartbeat({ pingInterval: ms(body.pingInterval, 'pingInterval'),
                   pingTimeout: ms(body.pingTimeout, 'pingTimeout') });
    return { pingInterval: io.engine.opts.pingInterval, pingTimeout: io.engine.opts.pingTimeout };
  });
  state.registerControl('push/closeAtOnce', (body) => {
    const count = body.count === undefined ? 1 : body.count;
    if (!Number.isInteger(count) || count < 0) throw new Error('count must be a whole number');
    closeAtOnce = { count, code: body.code || 1000 };
    return { ok: true };
  });
  state.registerControl('push/wait', wait);
  state.registerControl('push/send', send);
  state.registerControl('push/burst', burst);
  state.registerControl('push/frame', (body) => {
    if (typeof body.frame !== 'string') throw new Error('frame must be text');
    const list = sockets();
    for (const s of list) rawWs(s).send(body.frame);
    return { sent: list.length };
  });
  state.registerControl('push/drop', () => {
    const list = sockets();
    for (const s of list) rawWs(s).terminate();
    return { dropped: list.length };
  });
  state.registerControl('push/close', (body) => {
    const list = sockets();
    for (const s of list) rawWs(s).close(body.code || 1000, 'closed by the test');
    return { closed: list.length };
  });
  state.registerControl('push/disconnect', () => {
    const list = sockets();
    for (const s of list) s.disconnect(true);
    return { disconnected: list.length };
  });
  state.registerControl('push/silence', silence);
  state.registerControl('push/refuse', (body) => {
    refuseUntil = body.ms > 0 ? Date.now() + body.ms : 0;
    return { ok: true };
  });

  return io;
}

module.exports = { attach, channelOf };
