'use strict';
// Money of the loopback exchange. An exchange keeps its ledger in exact decimals: every figure
// here (balances, margins, profits, loans, order costs, spot prices) is a whole number of units
// of 1e-8 of its coin or cash, held as a BigInt, so that it stays exact however large it grows
// (a double holds whole units exactly only up to 2^53, about 90 million coins, and turns them
// back into the same decimal only up to about 22 million). Every sum, difference, product and
// comparison is made on the units; replies write them as the decimals they are.
//
// A BigInt in the exchange's state or in a reply is always such a count of units: contract
// counts, lever rates and futures prices are plain numbers.
//
// Figures a test wrote into a user's state (numbers of JSON) are read as the decimal they
// print as to 8 places: units() takes either form.

const PLACES = 8;
const ONE = 10n ** BigInt(PLACES);

// A plain decimal as a request names it: digits, an optional point and fraction. No sign,
// exponent, hexadecimal, blank or other form: an exchange that read "0x10" as 16 or "5e-9" as
// a unit would take what the trader never typed.
const PLAIN = /^(\d*)(?:\.(\d*))?$/;

// The whole units of a plain decimal (text, or a number that prints as one), what lies past the
// ledger's places cut off (never more than was named); null for anything else.
function amount(value) {
  if (typeof value !== 'string' && typeof value !== 'number') return null;
  const m = PLAIN.exec(String(value));
  if (!m || !(m[1] || m[2])) return null;
  const frac = ((m[2] || '') + '0'.repeat(PLACES)).slice(0, PLACES);
  return BigInt(m[1] || '0') * ONE + BigInt(frac);
}

// A whole count (contracts, a lever rate) as a request names it: a plain decimal with nothing
// past the point but zeros ("10", "10.000000"), within what a number holds exactly; else null.
function count(value) {
  const u = amount(value);
  if (u === null || u % ONE !== 0n) return null;
  const n = Number(u / ONE);
  return Number.isSafeInteger(n) ? n : null;
}

// The units nearest to a number the exchange worked out in binary (a book's price, a
// contract's price, a figure a test wrote): the decimal it prints as to 8 places. null when it
// is no finite number.
function fromNumber(n) {
  if (typeof n !== 'number' || !Number.isFinite(n)) return null;
  if (Math.abs(n) >= 1e21) return BigInt(Math.round(n)) * ONE;  // toFixed writes exponents there
  const s = n.toFixed(PLACES);
  const negative = s.startsWith('-');
  const u = amount(negative ? s.slice(1) : s);
  return negative ? -u : u;
}

// The units of a figure held in the state: the exchange's own (BigInt) as they are, a test's
// number or text as above. What is no figure counts as nothing.
function units(x) {
  if (typeof x === 'bigint') return x;
  if (typeof x === 'number') return fromNumber(x) || 0n;
  if (typeof x === 'string') {
    const negative = x.startsWith('-');
    const u = amount(negative ? x.slice(1) : x);
    return u === null ? 0n : negative ? -u : u;
  }
  return 0n;
}

// The decimal text of a number of units: "5", "10.12348322", "-4.416".
function text(u) {
  const negative = u < 0n;
  const a = negative ? -u : u;
  const whole = (a / ONE).toString();
  const frac = (a % ONE).toString().padStart(PLACES, '0').replace(/0+$/, '');
  return (negative ? '-' : '') + whole + (frac ? '.' + frac : '');
}

// A figure as a number, for what is shown rather than booked (a rate in percent, a
// liquidation price): the double nearest to its decimal.
const toNumber = (u) => Number(text(units(u)));

// a * b / c to the nearest whole unit (halves away from nothing); c > 0.
function mulDiv(a, b, c) {
  const n = a * b;
  const q = n / c, r = n % c;
  if (2n * (r < 0n ? -r : r) >= c) return n < 0n ? q - 1n : q + 1n;
  return q;
}

// What `coins` units cost at `price` units a coin, to the nearest unit.
const cost = (price, coins) => mulDiv(price, coins, ONE);

const min = (a, b) => (a < b ? a : b);
const max = (a, b) => (a > b ? a : b);
// Sums of figures held (either form), as units.
const sum = (xs) => xs.reduce((s, x) => s + units(x), 0n);

// JSON text of a reply, a push or a test-control answer, BigInt units written as their
// decimals. Most carry none, and the built-in writer is much quicker: it is tried first.
function json(value) {
  try {
    return JSON.stringify(value);
  } catch (e) {
    if (!(e instanceof TypeError)) throw e;
    return encode(value);
  }
}

function encode(value) {
  if (value === null || value === undefined) return 'null';
  switch (typeof value) {
    case 'bigint': return text(value);
    case 'number': return Number.isFinite(value) ? String(value) : 'null';
    case 'boolean': return String(value);
    case 'string': return JSON.stringify(value);
    case 'object': break;
    default: return 'null';
  }
  if (typeof value.toJSON === 'function') return encode(value.toJSON());
  if (Array.isArray(value)) {
    return '[' + value.map((v) => (v === undefined || typeof v === 'function' ? 'null' : encode(v))).join(',') + ']';
  }
  const parts = [];
  for (const k of Object.keys(value)) {
    const v = value[k];
    if (v === undefined || typeof v === 'function' || typeof v === 'symbol') continue;
    parts.push(JSON.stringify(k) + ':' + encode(v));
  }
  return '{' + parts.join(',') + '}';
}

module.exports = { PLACES, ONE, amount, count, fromNumber, units, text, toNumber, mulDiv, cost, min, max, sum, json };
