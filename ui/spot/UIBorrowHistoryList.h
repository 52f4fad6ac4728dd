#pragma once
// The finished borrows of the chosen currency (cancelled or repaid), page 2 of the loan
// management window. A repaid borrow expands into the lend orders that filled it (one
// expansion at a time; each expansion asks again), and each lend order opens its
// repayment records.
//
// Threading: UI thread only.

#include <memory>
#include <string>
#include <vector>

#include "spot/BorrowDetail.h"
#include "ui/spot/UIBorrowListBase.h"

class UIBorrowHistoryList : public UIBorrowListBase {
public:
    explicit UIBorrowHistoryList(const std::string& frameName);

    void Notify(TNotifyUI& msg) override;

    bool isExpanded() const { return expanded; }
    int getExpandedRow() const { return expandedRow; }
    const std::vector<int>& getDetailRows() const { return detailRows; }

protected:
    ~UIBorrowHistoryList() override;
    void reload() override;
    void resetHidden() override;
    void onMapChanged() override;
    void fillRow(CListContainerElementUI* row, const Velmor::NData::Borrow& borrow) override;
    void unsubscribeModels() override;

private:
    void toggleDetails(CControlUI* button);
    void onDetailsLoaded();
    void removeDetailRows();
    void addDetailRow(int index, const Velmor::NData::BorrowDetail* detail);
    void openRepayRecordWindow(CControlUI* control);
    void setArrow(int row, bool up);
    void forgetExpansion();

    std::shared_ptr<Velmor::NData::BorrowDetailList> detailList;
    std::string expandedBorrowId;
    std::wstring actorText = L"用户";
    int expandedRow = -1;
    std::vector<int> detailRows;
    bool expanded = false;
    std::function<void()> detailsCallback;
};
