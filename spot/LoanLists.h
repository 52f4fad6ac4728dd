#pragma once
// The rows of single loans (lending matches, repayments), one list per loan of each
// account, made on the first request and then kept: a reply fills the list of the loan it
// was asked for, so a window showing loan B never shows rows of loan A that arrive late.
// Listeners hear every fill and every clear; a window then fetches its own loan's list.
//
// Threading: UI thread only.

#include <map>
#include <memory>
#include <string>

#include "core/ListenerList.h"
#include "platform/win32/ThreadCheck.h"

namespace Velmor {
namespace NData {

template <typename ListT>
class LoanLists {
public:
    std::shared_ptr<ListT> find(const std::string& loanKey) const {
        auto it = lists_.find(loanKey);
        return it == lists_.end() ? nullptr : it->second;
    }
    std::shared_ptr<ListT> getOrMake(const std::string& loanKey) {
        std::shared_ptr<ListT>& list = lists_[loanKey];
        if (!list) list = std::make_shared<ListT>();
        return list;
    }
    // The loan's rows become `loaded` (the list object stays the same), then listeners run.
    void fill(const std::string& loanKey, const std::shared_ptr<ListT>& loaded) {
        VELMOR_DCHECK_UI_THREAD();
        std::shared_ptr<ListT> list = getOrMake(loanKey);
        list->clear();
        if (loaded && loaded != list)
            for (int i = 0; i < loaded->size(); ++i) list->add(loaded->get(i));
        listeners.notify();
    }
    // The loan's rows are gone (a failed load), then listeners run.
    void empty(const std::string& loanKey) {
        VELMOR_DCHECK_UI_THREAD();
        getOrMake(loanKey)->clear();
        listeners.notify();
    }

    OS::ListenerList<void()> listeners;

private:
    std::map<std::string, std::shared_ptr<ListT>> lists_;
};

}  // namespace NData
}  // namespace Velmor
