'use strict';
// The open futures orders of each user (waiting or partly dealt), so that what works with
// them (the margin they hold, what they will close, the matching each second, a balance read)
// costs what is open, not every order the user ever placed: an account keeps all of its
// orders for its order list, and most of them are long finished.
//
// The index follows the user's order list as it grows: orders appended since the last look
// are taken in once, and orders no longer open drop out where they are met. A list replaced
// as a whole (a test writing a user's state) is indexed anew. An order is open while its
// status is 0 or 1; a finished order (dealt, cancelled) never opens again.
//
// The records it walks are charged to the request being answered (./request-meter.js), so
// that a test sees what a request costs by a count rather than by a clock.

const meter = require('./request-meter');

const index = new WeakMap();  // user -> {list, seen, open}

const isOpen = (o) => o.status === 0 || o.status === 1;

function entryOf(u) {
  let e = index.get(u);
  if (!e) {
    e = { list: null, seen: 0, open: [] };
    index.set(u, e);
  }
  const list = Array.isArray(u.futuresOrders) ? u.futuresOrders : [];
  if (e.list !== list || list.length < e.seen) {
    e.list = list;
    e.seen = 0;
    e.open = [];
  }
  return e;
}

// The user's open futures orders, in the order they were placed: an array of the caller's to
// read, not to change. Orders it finishes while walking it stay in it; a later call makes a
// new one.
function of(u) {
  const e = entryOf(u);
  const open = [];
  for (const o of e.open) {
    meter.charge(u);
    if (isOpen(o)) open.push(o);
  }
  for (; e.seen < e.list.length; e.seen++) {
    const o = e.list[e.seen];  // charged by the watched list itself
    if (o && isOpen(o)) open.push(o);
  }
  e.open = open;
  return open;
}

module.exports = { of, isOpen };
