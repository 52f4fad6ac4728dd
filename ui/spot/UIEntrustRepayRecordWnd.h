#pragma once
// The repayments made on one lend order of a borrow (when, principal, fee, who repaid: the
// user or the system), a small popup opened from a lend-order row of the waiting-repay list
// or of the borrow history. It loads when shown, grows with its records (30 px a record, at
// least 200 px) and closes on its close button, Escape, or as soon as it loses the focus.
// It closes too when its account logs out or stops being current.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "spot/RepayRecord.h"
#include "ui/spot/UIBorrowListBase.h"

class UIEntrustRepayRecordWnd : public UIBorrowListBase {
public:
    // history: opened from the borrow history (the records are asked for with the kind flag
    // set); actor: "用户" or "系统".
    UIEntrustRepayRecordWnd(const std::string& frameName, const std::wstring& unit, const std::string& borrowId,
                            const std::string& lendId, bool history, const std::wstring& actor,
                            std::shared_ptr<Velmor::NData::Account> account);

    // Moves the window to (x, y) keeping its size, then centres it on its owner.
    void showAt(int x, int y);

    const std::shared_ptr<Velmor::NData::RepayRecordList>& getRecordList() const { return recordList; }

    void Notify(TNotifyUI& msg) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

protected:
    ~UIEntrustRepayRecordWnd() override;
    LRESULT OnKillFocus(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    void onShown() override;
    void onHidden() override;
    void reload() override;
    void onMapChanged() override {}
    void fillRow(CListContainerElementUI*, const Velmor::NData::Borrow&) override {}
    void unsubscribeModels() override;

private:
    void onRecordsChanged();
    void addRecordRow(const Velmor::NData::RepayRecord& record);
    void onAccountChanged();

    std::string borrowId;
    std::string lendId;
    bool history;
    std::wstring actorText;
    std::shared_ptr<Velmor::NData::RepayRecordList> recordList;
    std::function<void()> recordsCallback;
    Velmor::NData::AccountList::IndexListeners::Callback accountCallback;
};
