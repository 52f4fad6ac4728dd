#pragma once
// The two process-wide executors, made during static initialisation (their core threads
// start before the entry point runs) and joined by the static destructors at exit.
//
// At exit the registry of singletons runs first; before it destroys any singleton, both
// pools stop running jobs (the one running is waited for, later ones are dropped), so no
// worker runs a job against a model that is being destroyed. The threads themselves are
// joined afterwards, by the static destructors.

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
