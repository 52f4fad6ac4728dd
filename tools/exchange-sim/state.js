'use strict';
// State shared by the parts of the loopback exchange, and the registry of test-control routes.
// Each part registers its routes under its own prefix ("push/…", "rest/…") so that parts can
// be added without touching each other's files.

const controlRoutes = new Map();

module.exports = {
  // Options from the command line (filled in by server.js).
  options: {},

  // registerControl("push/send", async (body) => result): answers POST /__sim/push/send.
  registerControl(name, handler) {
    if (controlRoutes.has(name)) throw new Error(`control route ${name} registered twice`);
    controlRoutes.set(name, handler);
  },

  controlHandler(name) {
    return controlRoutes.get(name);
  },

  controlNames() {
    return [...controlRoutes.keys()].sort();
  },
};
