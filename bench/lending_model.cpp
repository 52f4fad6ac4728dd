// Hot paths of margin lending: a page of borrow records decoded on the pool thread (JSON,
// envelope, every record with its texts), and the borrow window's model on every keystroke
// in the amount (the check against the limit) and on every refill of its figures.
#include <benchmark/benchmark.h>

#include <string>

#include "core/StringUtil.h"
#include "rest/requests/LendingRequests.h"
#include "spot/Borrow.h"
#include "spot/CBorrowData.h"
#include "spot/LendingDecoders.h"

using namespace Velmor;
using namespace Velmor::NData;

namespace {

std::string borrowPage(int n) {
    std::string body = R"({"result":true,"lendOrdersList":[)";
    for (int i = 0; i < n; ++i) {
        if (i) body += ',';
        const std::string id = std::to_string(4000000 + i);
        body += R"({"id":)" + id + R"(,"createdDate":1483064430123,"modifyDate":1483064430999,"ispre":0,)"
                R"("largeType":3,"num":1,"repayStatus":1,"status":2,"type":0,"systemType":0,"amount":)" +
                std::to_string(100 + i) + R"(.5,"avgRate":0.001,"days":7,"dealAmount":100.5,"interest":0.12345678,)"
                R"("rate":0.0005,"rateFee":0,"repayAmount":10,"repayErrorAmount":0,"repayInterest":0.01,)"
                R"("vipLevel":1,"couponAmount":0,"couponDealAmount":0})";
    }
    return body + "]}";
}

// Each round parses a fresh copy of the body in place (the exchange hands over the body it
// received; the copy of ~95 KB stands for that and costs about a microsecond).
void BM_DecodeBorrowPage(benchmark::State& state) {
    API::updateTradingRecordDecoders(&putLendingDecoders);
    const std::string body = borrowPage(200);
    std::string received;
    for (auto _ : state) {
        received = body;
        auto reply = API::BorrowRecordRequest::decodeInPlace(received);
        benchmark::DoNotOptimize(reply);
    }
    state.SetLabel("200 borrows");
}
BENCHMARK(BM_DecodeBorrowPage)->Unit(benchmark::kMicrosecond);

// The texts of one row of the waiting-repay list, as the window writes them.
size_t readRow(const Borrow& b) {
    return b.createdShortText().size() + b.amountText().size() + b.dealAmountText().size() +
           b.interestText().size() + b.totalDueText().size() + b.couponDealAmountText().size() +
           b.remainingText().size() + b.idText().size() + b.systemTypeText().size() + b.repayActionText().size();
}

// Decoding, then the texts of the rows a window draws (30 of the 200), made on their first
// read: what a page costs until the list shows.
void BM_DecodeBorrowPageAndDrawnTexts(benchmark::State& state) {
    API::updateTradingRecordDecoders(&putLendingDecoders);
    const std::string body = borrowPage(200);
    const int drawn = static_cast<int>(state.range(0));
    std::string received;
    size_t sink = 0;
    for (auto _ : state) {
        received = body;
        auto reply = API::BorrowRecordRequest::decodeInPlace(received);
        const auto& list = static_cast<const BorrowList&>(*reply->borrows);
        for (int i = 0; i < drawn && i < list.size(); ++i) sink += readRow(*list.get(i));
    }
    benchmark::DoNotOptimize(sink);
    state.SetLabel("200 borrows, texts of " + std::to_string(drawn) + " rows");
}
BENCHMARK(BM_DecodeBorrowPageAndDrawnTexts)->Arg(30)->Arg(200)->Unit(benchmark::kMicrosecond);

BorrowInfo figures() {
    BorrowInfo info;
    info.borrowBalance = 1234.5678;
    info.alreadyBorrow = 100;
    info.canBorrow = 12345.6789;
    info.lendScale = 180.5;
    info.minRate = 0.1;
    info.rateLevel = 3;
    for (int i = 0; i < 3; ++i) {
        BorrowCoupon c;
        c.id = std::to_string(i);
        c.amount = 50;
        c.discount = i == 0 ? 1 : 0.8;
        c.createdDate = "1483064430123";
        c.deadlineDate = "1483286400000";
        info.coupons.push_back(c);
    }
    return info;
}

// A keystroke in the amount: the window writes the text and checks it; the message line
// listens.
void BM_BorrowAmountEdit(benchmark::State& state) {
    CBorrowData data;
    data.minimumAmount = 100;
    data.minimumMessage = L"借款CNY数量不能低于100.0";
    data.setBorrowAccount(figures(), kLendCash);
    size_t sink = 0;
    OS::Subscription s = data.listeners.subscribe([&](CBorrowData::ItemChangeType) { sink += data.getMessage().size(); });
    const std::wstring amounts[] = {L"150.25", L"99999", L"50"};
    size_t i = 0;
    for (auto _ : state) {
        data.setAmountText(amounts[i++ % 3]);
        benchmark::DoNotOptimize(data.validateAmount());
    }
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_BorrowAmountEdit);

// New figures of the shown currency (a borrows reply): texts, coupons, the window notified.
void BM_BorrowFiguresRefill(benchmark::State& state) {
    CBorrowData data;
    const BorrowInfo info = figures();
    size_t sink = 0;
    OS::Subscription s = data.listeners.subscribe([&](CBorrowData::ItemChangeType) { sink += data.getItem().coupons.size(); });
    for (auto _ : state) data.setBorrowAccount(info, kLendBtc);
    benchmark::DoNotOptimize(sink);
}
BENCHMARK(BM_BorrowFiguresRefill);

}  // namespace

BENCHMARK_MAIN();
