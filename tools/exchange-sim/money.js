'use strict';
// Money of the loopback exchange. An exchange keeps its ledger in exact decimals: every figure
// here (balances, margins, profits, loans, order costs) is a whole number of units of 1e-8 of
// its coin or cash. The state holds each figure as the decimal it is (the double nearest to it,
// which JSON writes as that decimal, so replies and test controls keep their shapes), and every
// sum, difference and comparison is made on the whole units: 3.4463 less 3.224 is 0.2223, not a
// hair under it, so the most a reply offers is what a request may take.

const PLACES = 8;
const SCALE = 1e8;

// The whole units of a figure held or worked out (a margin, a profit): to the nearest unit.
// What is no number counts as nothing.
function units(x) {
  const n = Number(x);
  return Number.isFinite(n) ? Math.round(n * SCALE) : 0;
}

// The figure of a number of whole units.
const decimal = (u) => u / SCALE;

// An amount a request names, as typed ("0.2223"): its whole units, what lies past the ledger's
// places cut off (never more than was asked). Other forms of a number go to the nearest unit;
// what is no number is null.
function requested(text) {
  const s = String(text === undefined || text === null ? '' : text).trim();
  const m = /^([+-]?)(\d*)(?:\.(\d*))?$/.exec(s);
  if (m && (m[2] || m[3])) {
    const whole = Number(m[2] || '0');
    const frac = Number(((m[3] || '') + '0'.repeat(PLACES)).slice(0, PLACES));
    const u = whole * SCALE + frac;
    if (!Number.isSafeInteger(u)) return null;
    return m[1] === '-' ? -u : u;
  }
  const n = Number(s);
  return s !== '' && Number.isFinite(n) ? Math.round(n * SCALE) : null;
}

// A worked-out figure kept as the ledger keeps it: to the nearest unit.
const round = (x) => decimal(units(x));

// Sums and differences of figures, as figures.
const add = (...xs) => decimal(xs.reduce((s, x) => s + units(x), 0));
const sub = (a, b) => decimal(units(a) - units(b));

module.exports = { PLACES, units, decimal, requested, round, add, sub };
