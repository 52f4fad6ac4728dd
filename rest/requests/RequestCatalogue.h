#pragma once
// Every request kind of the client in one index: its class, path, method, whether it acts
// for an account, and its reply envelope.

#include <vector>

#include "rest/requests/RequestKind.h"

namespace Velmor {
namespace API {

// The 53 kinds, grouped by family. Built once; read-only, from any thread.
const std::vector<KindInfo>& requestCatalogue();

}  // namespace API
}  // namespace Velmor
