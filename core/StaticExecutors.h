#pragma once
// The two process-wide executors, made during static initialisation (their core threads
// start before the entry point runs) and never destroyed.
//
// At exit the registry of singletons runs first; before it destroys any singleton, both
// pools stop running jobs (later ones are dropped; a running store write is awaited, a
// running network job told to stop and awaited briefly, see ThreadPoolExecutor), so no
// worker runs a job against a model that is being destroyed. The idle threads end with the
// process.

#include "core/SerialExecutor.h"
#include "core/ThreadPoolExecutor.h"

namespace Velmor {
namespace OS {

// 10 core threads, at most 20: the background step of every REST request and download.
ThreadPoolExecutor& getSharedPool();
// One thread: saving chart templates into the key store.
SerialExecutor& getSerialExecutor();

}  // namespace OS
}  // namespace Velmor
