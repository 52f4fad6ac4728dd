#pragma once
// The list of the user's price alerts, one row each: its state, coin, condition, threshold
// and alert ways, with buttons to add, modify, delete, start and stop alerts and, per row, to
// stop, start or acknowledge it. The window only changes the alert list; the list keeps the
// local database in step and drives the alarm.
//
// While shown it follows the list's changes row for row (a triggered alert's row is rebuilt
// and selected). Closing it (its close button or Esc) only hides it; the main frame shows it
// again and makes a new one if it was destroyed.
//
// A change myPA.db has not taken yet (another program holds it; the change is written once it
// is let go) is never shown as done: the alert's state reads "未保存" until the file has it,
// and a line under the rows says how many changes wait (a deletion too, which has no row).
//
// Alerts of coins the coin list does not hold stay in the list, without a row, until the
// futures contracts are known; they are dropped when the window is next shown.
//
// Ownership: made with `new` by the main frame; deletes itself after its final message.
// Threading: UI thread only.

#include <memory>

#include "app/controls/OWindowImplBase.h"
#include "core/ListenerList.h"
#include "store/RawPriceAlert.h"

namespace Velmor {
namespace Util {
template <typename T>
class List;
}
}  // namespace Velmor

class PriceAlertEditWnd;

class PriceAlertWnd : public OWindowImplBase {
public:
    static constexpr int kRowHeight = 35;
    enum EditorMode { kAdd = 0, kModify = 1 };

    PriceAlertWnd();

    // Moves the window so that its right edge is at x and its top at y, keeping its size,
    // and shows it.
    void showAt(int rightX, int topY);
    // Opens the modal editor over this window: a new alert (kAdd), or the selected row's
    // (kModify; nothing without a selected row).
    PriceAlertEditWnd* openEditor(int mode);

    CListUI* getList() const { return list; }
    // The line under the rows; empty while myPA.db holds every change.
    std::wstring getInfoText() const;

    using AlertRows = Velmor::Util::List<std::shared_ptr<Velmor::NData::RawPriceAlert>>;
    void onAlertAdded(AlertRows* alerts, const int& index);
    void onAlertReplaced(AlertRows* alerts, const int& index);
    void onAlertRemoved(AlertRows* alerts, const int& index);

protected:
    ~PriceAlertWnd() override;
    LPCTSTR GetWindowClassName() const override { return L"VqOPriceAlertWnd"; }
    CDuiString GetSkinFile() override { return L"mypricealert.xml"; }
    void InitWindow() override;
    void Notify(TNotifyUI& msg) override;
    LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;
    LRESULT MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
    LRESULT OnDestroy(UINT uMsg, WPARAM wParam, LPARAM lParam, BOOL& bHandled) override;

private:
    void fillFromList();
    // The row of an alert, or null when its coin is not in the coin list.
    CControlUI* createAlertRow(const Velmor::NData::RawPriceAlert& alert);
    // Places the row of the alert at alertIndex among the rows, selected and in view.
    void insertRow(CControlUI* row, int alertIndex);
    // Rows carry their alert's id: an alert without a row (its coin not known yet) must not
    // shift the others' buttons onto the wrong alert.
    int rowOfAlert(int id) const;
    int alertIndexOfRow(int row) const;
    void updateButtons();
    void subscribe();
    void unsubscribe();
    // The index of the row a control lies in; -1 when none.
    int rowIndexOf(CControlUI* control) const;
    // Stores a copy of the alert at the index with another status.
    void storeStatus(int index, int status);
    // The alert's saved state changed: its row's state and the line under the rows follow.
    void onSavedChanged(int id);
    void showUnsaved();

    CListUI* list = nullptr;
    CControlUI* startAll = nullptr;
    CControlUI* stopAll = nullptr;
    CControlUI* addButton = nullptr;
    CControlUI* modifyButton = nullptr;
    CControlUI* deleteButton = nullptr;
    CControlUI* info = nullptr;
    Velmor::OS::Subscription added;
    Velmor::OS::Subscription replaced;
    Velmor::OS::Subscription removed;
    Velmor::OS::Subscription cleared;
    Velmor::OS::Subscription savedChanged;
};
