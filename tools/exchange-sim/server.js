'use strict';
// Loopback exchange for tests and the demo run: one HTTPS server on 127.0.0.1 that carries
// the REST side (./rest.js, when present), the socket.io push side (./push.js) and the
// test-control endpoint (POST /__sim/<route>, JSON in and out).
//
// Contract with the parts:
//   rest.js exports handler(req, res, shared) for every request outside /__sim/ and
//     /socket.io/, and may give handler.control(name, body) -> {status, json} (or {status,
//     text} with the JSON already encoded), which answers
//     /__sim/rest/<name>. `shared` is ./state.js.
//   push.js exports attach(httpsServer, options) and registers its routes "push/<name>"
//     through state.registerControl; other parts may register routes the same way.
//
//   node server.js --cert server.pem --key server-key.pem [--port N]
//                  [--ping-interval MS] [--ping-timeout MS] [--lend-after-ms MS]
//     --ping-interval, --ping-timeout: the push links' heartbeat (5000 and 5000: a busy
//                      machine that holds a ping for seconds keeps its links, and a client
//                      still finds a stopped exchange gone within ten seconds)
//     --lend-after-ms: how long a borrow waits before the exchange lends it (3000; 0: never,
//                      tests lend it)
//   node server.js --tls-dir DIR [...]   loads DIR/server.pem and DIR/server-key.pem, making
//                                        them (and DIR/root.pem, the CA) first if missing
//
// Prints exactly one line, "PORT <n>", on stdout once it listens; everything else goes to
// stderr, so a parent that stops reading stdout never blocks it.

const fs = require('fs');
const https = require('https');
const path = require('path');
const { execFileSync } = require('child_process');
const state = require('./state');
const money = require('./money');

function parseArgs(argv) {
  const opts = { port: 0, pingInterval: 5000, pingTimeout: 5000 };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    const next = () => {
      if (i + 1 >= argv.length) throw new Error(`${a} needs a value`);
      return argv[++i];
    };
    switch (a) {
      case '--cert': opts.cert = next(); break;
      case '--key': opts.key = next(); break;
      case '--tls-dir': opts.tlsDir = next(); break;
      case '--port': opts.port = Number(next()); break;
      case '--ping-interval': opts.pingInterval = Number(next()); break;
      case '--ping-timeout': opts.pingTimeout = Number(next()); break;
      case '--lend-after-ms': opts.lendAfterMs = Number(next()); break;
      default: throw new Error(`unknown argument ${a}`);
    }
  }
  return opts;
}

// Makes a test CA and a certificate for localhost and 127.0.0.1 with the openssl command line.
function makeCertificates(dir) {
  fs.mkdirSync(dir, { recursive: true });
  const f = (name) => path.join(dir, name);
  const run = (args) => execFileSync('openssl', args, { stdio: ['ignore', 'ignore', 'pipe'] });
  const ec = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes'];
  run(['req', '-x509', ...ec, '-keyout', f('root-key.pem'), '-out', f('root.pem'), '-days', '30',
    '-subj', '/CN=Loopback Exchange Test CA',
    '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign,cRLSign']);
  run(['req', ...ec, '-keyout', f('server-key.pem'), '-out', f('server.csr'), '-subj', '/CN=localhost']);
  fs.writeFileSync(f('server.ext'),
    'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n' +
    'keyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n');
  run(['x509', '-req', '-in', f('server.csr'), '-CA', f('root.pem'), '-CAkey', f('root-key.pem'),
    '-CAcreateserial', '-out', f('server.pem'), '-days', '30', '-extfile', f('server.ext')]);
}

function loadTls(opts) {
  if (opts.tlsDir) {
    opts.cert = path.join(opts.tlsDir, 'server.pem');
    opts.key = path.join(opts.tlsDir, 'server-key.pem');
    if (!fs.existsSync(opts.cert) || !fs.existsSync(opts.key)) makeCertificates(opts.tlsDir);
  }
  if (!opts.cert || !opts.key) throw new Error('give --cert and --key, or --tls-dir');
  return { cert: fs.readFileSync(opts.cert), key: fs.readFileSync(opts.key) };
}

function sendJson(res, status, value) {
  sendJsonText(res, status, money.json(value));
}

function sendJsonText(res, status, body) {
  res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(body) });
  res.end(body);
}

function readBody(req, limit = 16 * 1024 * 1024) {
  return new Promise((resolve, reject) => {
    const chunks = [];
    let size = 0;
    req.on('data', (c) => {
      size += c.length;
      if (size > limit) { reject(new Error('body too large')); req.destroy(); return; }
      chunks.push(c);
    });
    req.on('end', () => resolve(Buffer.concat(chunks).toString('utf8')));
    req.on('error', reject);
  });
}

async function handleControl(req, res, rest) {
  const name = req.url.split('?')[0].slice('/__sim/'.length);
  const handler = state.controlHandler(name);
  const restControl = !handler && name.startsWith('rest/') && rest && typeof rest.control === 'function';
  if (!handler && !restControl)
    return sendJson(res, 404, { error: `no control route ${name}`, routes: state.controlNames() });
  if (req.method !== 'POST') return sendJson(res, 405, { error: 'control routes take POST' });
  let body = {};
  try {
    const text = await readBody(req);
    if (text.trim() !== '') body = JSON.parse(text);
  } catch (e) {
    return sendJson(res, 400, { error: `bad control body: ${e.message}` });
  }
  try {
    if (restControl) {
      const r = (await rest.control(name.slice('rest/'.length), body)) || {};
      if (typeof r.text === 'string') return sendJsonText(res, r.status || 200, r.text);
      return sendJson(res, r.status || 200, r.json === undefined ? { ok: true } : r.json);
    }
    const result = await handler(body);
    sendJson(res, 200, result === undefined ? { ok: true } : result);
  } catch (e) {
    sendJson(res, 400, { error: e.message });
  }
}

function loadRest() {
  const file = path.join(__dirname, 'rest.js');
  if (!fs.existsSync(file)) return null;
  return require(file);
}

function main() {
  const opts = parseArgs(process.argv.slice(2));
  state.options = opts;
  const tls = loadTls(opts);
  // Loaded once the server listens (below).
  let rest = null;

  const server = https.createServer(tls, (req, res) => {
    if (req.url.startsWith('/__sim/')) {
      handleControl(req, res, rest);
      return;
    }
    if (rest) {
      // Called directly rather than through a promise: a microtask per request is measurable
      // in the benchmarks, and the handler is synchronous (it may still return a promise).
      const failed = (e) => {
        process.stderr.write(`rest: ${e.stack || e}\n`);
        if (!res.headersSent) sendJson(res, 500, { error: 'internal error' });
      };
      try {
        const r = rest(req, res, state);
        if (r && typeof r.then === 'function') r.then(undefined, failed);
      } catch (e) {
        failed(e);
      }
      return;
    }
    sendJson(res, 404, { error: 'not found' });
  });

  server.on('error', (e) => {
    process.stderr.write(`exchange-sim: ${e.message}\n`);
    process.exit(1);
  });
  // The port is told first and the parts (a good half second of loading modules) load
  // after: whoever waits for the port starts meanwhile. Nothing is served before they are
  // all attached, since this callback runs to its end before any connection is taken.
  server.listen(opts.port, '127.0.0.1', () => {
    process.stdout.write(`PORT ${server.address().port}\n`);
    rest = loadRest();
    require('./push').attach(server, opts);
    require('./market').registerControls(state);
    require('./push-flood').registerControls();
    // The live market streams on the push side's subscriptions.
    require('./live').attach();
    require('./book').registerControls();
    state.registerControl('ping', () => ({ ok: true, pid: process.pid }));
  });

  const stop = () => {
    server.close();
    process.exit(0);
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  // A process that ends without stopping its exchange (a death test's re-run child, a crash,
  // a script killed outright) leaves no server behind: the server ends with its parent.
  const parent = process.ppid;
  setInterval(() => {
    if (process.ppid !== parent) stop();
  }, 1000).unref();
}

try {
  main();
} catch (e) {
  process.stderr.write(`exchange-sim: ${e.message}\n`);
  process.exit(2);
}
