#pragma once
// Every account's futures account record, named by the account key (a named-object list, so
// it is looked up by account key; nothing is selected at first). The futures account manager
// makes the entries and notifies `replaced` with (list, index) after each change of a
// record's content.
//
// The record type belongs to the futures model, which comes later in the build: this list is
// made (getInstance) only where the record is known, by the futures model's step of the
// data-layer start-up.
//
// Threading: UI thread only.

#include "core/NamedObjectList.h"
#include "core/Singleton.h"

namespace Velmor {
namespace NData {

class FuturesAccount;

class FuturesAccountList : public Util::NamedObjectList<FuturesAccount>,
                           public OS::Singleton<FuturesAccountList> {};

}  // namespace NData
}  // namespace Velmor
