#pragma once
// A pane's connection to a model object: the K-line series of its coin and period
// (CMainDataSource), an order book or a trade history (later panes). Registered in the chart
// manager under the pane's name; named itself by the model object's key ("cn.BTC.15m").
//
// Status of a K-line source after a refresh, copied from the series' last change: 0 nothing
// new, 1 reloaded, 2 newest bar rewritten, 3 bars appended.
//
// Threading: UI thread only.

#include <memory>
#include <string>

#include "chart/CChartObject.h"
#include "model/OHLCData.h"

namespace Velmor {
namespace Chart {

class CDataSource : public CChartObject {
    VELMOR_CLASS_ID(CDataSource, CChartObject)
public:
    explicit CDataSource(const std::string& key) : CChartObject(key) {}
    ~CDataSource() override;

    virtual int getStatus() const { return status; }
    virtual void setStatus(int s) { status = s; }
    // Number of items held.
    virtual int getSize() const { return 0; }
    virtual int getCount() const { return 0; }
    // Re-reads the model (update: after its notification; otherwise forced). True.
    virtual bool refresh(bool update) { return true; }
    // Whether the model's feed of this source keeps failing (NData::MarketFeeds): a pane
    // without items then says that its data cannot be loaded instead of waiting for it.
    virtual bool isFeedFailing() const { return false; }

    int status = 0;
};

class CMainDataSource : public CDataSource {
    VELMOR_CLASS_ID(CMainDataSource, CDataSource)
public:
    // One more user of the series (the first starts its loading); a key whose series the
    // K-line map does not know throws (OS::Exception or std::out_of_range).
    explicit CMainDataSource(const std::string& seriesKey);
    ~CMainDataSource() override;

    int getStatus() const override { return ownStatus; }
    void setStatus(int s) override { ownStatus = s; }
    int getSize() const override;
    int getCount() const override { return getSize(); }
    bool refresh(bool update) override;
    // The K-line loads of the series' coin.
    bool isFeedFailing() const override;

    // One past the newest bar position.
    int getBarCount() const { return buffer().end; }
    // The oldest bar position held.
    int getOldestBar() const { return buffer().oldest(); }
    // The bar at an absolute position; outside [oldest, count) throws OS::Exception.
    const NData::OHLCDataItem& getItem(int bar) const { return buffer().at(bar); }
    // Unchecked: callers stay inside [oldest, count).
    const NData::OHLCDataItem& itemAt(int bar) const {
        const NData::OHLCBuffer& b = buffer();
        return b.data[static_cast<size_t>(bar & b.mask)];
    }
    bool holds(int bar) const { return buffer().holds(bar); }

    // 3 for LTC futures prices shown in USD, else 2.
    void updateDecimals();
    int getDecimals() const { return decimals; }

    const std::shared_ptr<NData::OHLCData>& getSeries() const { return series; }

    std::shared_ptr<NData::OHLCData> series;
    int ownStatus = 0;
    int decimals = 2;

private:
    const NData::OHLCBuffer& buffer() const { return *series->getBuffer(); }
};

}  // namespace Chart
}  // namespace Velmor
