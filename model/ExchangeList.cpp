/*
 * Builds the site list from a host table; the order of the two add calls fixes "cn" at index 0 and
 * "com" at 1.
 */
#include "model/ExchangeList.h"

#include <memory>

namespace Velmor {
namespace NData {

ExchangeList::ExchangeList(const SiteHostTable& hosts) {
    add(std::make_shared<Exchange>("cn", hosts.cn.webHost, hosts.cn.pushHost));
    add(std::make_shared<Exchange>("com", hosts.com.webHost, hosts.com.pushHost));
}

ExchangeList* ExchangeList::createInstance() { return new ExchangeList(SiteHostTable::load()); }

}  // namespace NData
}  // namespace Velmor
