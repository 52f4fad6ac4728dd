'use strict';
// What a user's own REST requests cost in futures order records, counted rather than timed, so
// that a test can see a request's work follow the orders that are open and not every order the
// user ever placed.
//
// Only the answering of a metered user's request is charged. The matching each second and the
// market's timers run outside any request and are never counted: a count taken around a request
// is that request's work alone, whenever a timer fires.
//
// A metered user's order list is watched as a whole, so every record read from it by position
// is charged, whoever reads it (a walk, a filter, a find), as is every record the open-order
// index walks (futures-open-orders.js). A list a test writes anew is watched again by the next
// `watch`. Users no test watches pay nothing but a test of `answering`.
//
// Test-control routes (futures-orders.js):
//   futures/meter {userId}   start counting the user's requests afresh -> {orders: 0}
//   futures/reads {userId}   -> {orders} records read by the user's requests since

const meters = new WeakMap();  // user -> {records, list}
let answering = null;          // the meter of the request being answered, while it is

const isPosition = (key) => typeof key === 'string' && key !== '' && String(Number(key) >>> 0) === key;

function watch(u) {
  let m = meters.get(u);
  if (!m) {
    m = { records: 0, list: null };
    meters.set(u, m);
  }
  m.records = 0;
  if (u.futuresOrders !== m.list) {
    const target = Array.isArray(u.futuresOrders) ? u.futuresOrders : [];
    m.list = new Proxy(target, {
      get(t, key, receiver) {
        if (answering === m && isPosition(key)) m.records++;
        return Reflect.get(t, key, receiver);
      },
    });
    u.futuresOrders = m.list;
  }
  return m;
}

// Answers a request of the user (null for a public one): what `answer` reads is charged to the
// user's meter, if it has one.
function answer(u, fn) {
  const m = u ? meters.get(u) : undefined;
  if (!m) return fn();
  const outer = answering;
  answering = m;
  try {
    return fn();
  } finally {
    answering = outer;
  }
}

// One record of the user read by a walk that does not go through the watched list.
function charge(u) {
  if (answering !== null && meters.get(u) === answering) answering.records++;
}

const records = (u) => (meters.has(u) ? meters.get(u).records : 0);

module.exports = { watch, answer, charge, records };
