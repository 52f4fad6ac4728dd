'use strict';
// Files the loopback exchange serves besides its REST paths: the activity banner of its
// advertisement answer, and whatever a test puts there (an installer of the version check,
// an image). Plain GETs; scripts of rest.js (status, delay, redirect, close, chunks) apply to
// these paths as to any other.
//
// Control routes (through rest.js, "/__sim/rest/<name>"):
//   file {path, base64 | text, contentType}   serve these bytes at path from now on
//   unfile {path}                              stop serving path
// "reset" forgets the tests' files and keeps the banner.

const zlib = require('zlib');

// A PNG of w x h pixels, pixel(x, y) -> [r, g, b].
function png(w, h, pixel) {
  const crcTable = [];
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    crcTable[n] = c >>> 0;
  }
  const crc = (buf) => {
    let c = 0xffffffff;
    for (const b of buf) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
  };
  const chunk = (type, data) => {
    const len = Buffer.alloc(4);
    len.writeUInt32BE(data.length);
    const body = Buffer.concat([Buffer.from(type, 'latin1'), data]);
    const sum = Buffer.alloc(4);
    sum.writeUInt32BE(crc(body));
    return Buffer.concat([len, body, sum]);
  };
  const raw = Buffer.alloc((w * 3 + 1) * h);
  for (let y = 0; y < h; y++) {
    raw[y * (w * 3 + 1)] = 0;
    for (let x = 0; x < w; x++) {
      const [r, g, b] = pixel(x, y);
      const o = y * (w * 3 + 1) + 1 + x * 3;
      raw[o] = r; raw[o + 1] = g; raw[o + 2] = b;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(w, 0);
  ihdr.writeUInt32BE(h, 4);
  ihdr[8] = 8; ihdr[9] = 2; ihdr[10] = 0; ihdr[11] = 0; ihdr[12] = 0;
  return Buffer.concat([Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', ihdr), chunk('IDAT', zlib.deflateSync(raw)), chunk('IEND', Buffer.alloc(0))]);
}

// The demo banner: a blue to teal band (the client decodes pictures by their content).
const banner = png(400, 120, (x, y) => [16 + (x >> 4), 90 + (x >> 2) % 80, 200 - (y >> 1)]);

let files = new Map();
function reset() {
  files = new Map();
  files.set('activity.jpg', { bytes: banner, contentType: 'image/png' });
}
reset();

// Answers a GET of a served path; false when the path is not one.
function serve(path, res) {
  const f = files.get(path);
  if (!f) return false;
  res.writeHead(200, { 'Content-Type': f.contentType, 'Content-Length': f.bytes.length });
  res.end(f.bytes);
  return true;
}

function control(name, body) {
  if (name === 'file') {
    if (!body.path) return { status: 400, json: { error: 'file needs a path' } };
    const bytes = body.base64 !== undefined ? Buffer.from(body.base64, 'base64') : Buffer.from(String(body.text || ''), 'utf8');
    files.set(String(body.path).replace(/^\/+/, ''), { bytes, contentType: body.contentType || 'application/octet-stream' });
    return { status: 200, json: { ok: true, size: bytes.length } };
  }
  if (name === 'unfile') {
    files.delete(String(body.path || '').replace(/^\/+/, ''));
    return { status: 200, json: { ok: true } };
  }
  return null;
}

module.exports = { serve, control, reset, has: (path) => files.has(path) };
