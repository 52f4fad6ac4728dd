#include "push/SioClient.h"

#include <chrono>
#include <cstdio>
#include <mutex>

#include "core/StaticHandlers.h"
#include "model/ExchangeList.h"
#include "platform/sio/sio_client.h"
#include "platform/win32/ThreadCheck.h"
#include "platform/win32/MessageLoopClock.h"
#include "push/PushTexts.h"
#include "rest/transport/HttpsExchange.h"
#include "store/PropertyManager.h"

namespace Velmor {
namespace SIO {

VELMOR_DEFINE_CLASS_ID(SioClient);

namespace {

constexpr size_t kPoolChunkBytes = 64 * 1024;

std::mutex& policyMutex() {
    static std::mutex m;
    return m;
}

SioClient::ReconnectPolicy& policyValue() {
    static SioClient::ReconnectPolicy p;
    return p;
}

const char* stateName(int s) {
    switch (s) {
    case SIO_NEW: return "new";
    case SIO_CONNECTING: return "connecting";
    case SIO_OPEN: return "open";
    case SIO_FAILED: return "failed";
    case SIO_CLOSED: return "closed";
    case SIO_RECONNECTING: return "reconnecting";
    default: return "?";
    }
}

}  // namespace

bool isLegalSioTransition(int from, int to) {
    switch (to) {
    case SIO_CONNECTING: return from == SIO_NEW || from == SIO_FAILED || from == SIO_CLOSED;
    case SIO_OPEN: return from == SIO_CONNECTING || from == SIO_RECONNECTING;
    case SIO_FAILED: return from == SIO_CONNECTING;
    case SIO_CLOSED: return from != SIO_CLOSED;
    case SIO_RECONNECTING: return from == SIO_OPEN;
    default: return false;
    }
}

SioClient::ReconnectPolicy SioClient::reconnectPolicy() {
    std::lock_guard<std::mutex> g(policyMutex());
    return policyValue();
}

void SioClient::setReconnectPolicy(const ReconnectPolicy& policy) {
    std::lock_guard<std::mutex> g(policyMutex());
    policyValue() = policy;
}

SioClient::SioClient(const std::string& name, const std::string& userId)
    : ExchangeNamedObject(name),
      userId_(userId),
      policy_(reconnectPolicy()),
      inbox_(std::make_shared<PushInbox>()),
      handlersByChannel_(std::make_shared<Routes>()),
      poolChunk_(new char[kPoolChunkBytes]),
      parsePool_(std::make_unique<rapidjson::MemoryPoolAllocator<>>(poolChunk_.get(), kPoolChunkBytes)) {}

SioClient::~SioClient() {
    // The socket.io client goes first: its destruction waits for a listener that is running
    // and guarantees that none runs afterwards, so onMessage never sees a half-destroyed
    // client.
    client_.reset();
}

void SioClient::connect() {
    VELMOR_DCHECK_UI_THREAD();
    if (client_) return;
    // The sites' market connections share one network thread; an account's orders and
    // positions never wait behind the market's messages.
    client_ = std::make_unique<sio::client>(isAccountConnection() ? sio::client::own_thread : sio::client::shared_thread);
    // Each report only crosses to the UI thread; the state changes happen there, in order.
    // A failure's reason goes with its report, read as it is made: the socket.io client
    // forgets its failures when the link opens, which a quick retry can do before the UI
    // thread takes the report.
    std::weak_ptr<SioClient> self = weak_from_this();
    sio::client* const link = client_.get();  // the listeners run only while it lives
    auto post = [self](void (SioClient::*step)()) {
        OS::getPushEventHandler().post([self, step] {
            if (auto c = self.lock()) (c.get()->*step)();
        });
    };
    auto postWithReason = [self, link](void (SioClient::*step)(const std::string&)) {
        OS::getPushEventHandler().post([self, step, reason = link->last_error()] {
            if (auto c = self.lock()) (c.get()->*step)(reason);
        });
    };
    client_->set_open_listener([post] { post(&SioClient::onOpen); });
    client_->set_fail_listener([postWithReason] { postWithReason(&SioClient::onFail); });
    client_->set_close_listener(
        [postWithReason](const sio::client::close_reason&) { postWithReason(&SioClient::onClose); });
    client_->set_reconnecting_listener([postWithReason] { postWithReason(&SioClient::onReconnecting); });
    client_->set_reconnect_listener([self, link](unsigned, unsigned delayMs) {
        OS::getPushEventHandler().post([self, delayMs, reason = link->last_error()] {
            if (auto c = self.lock()) c->onRetry(delayMs, reason);
        });
    });
    // One wake of the UI thread for whatever the messages of one read produced.
    inbox_->setWakeOnFlush(true);
    client_->set_batch_end_listener([inbox = inbox_] { inbox->flush(); });
    client_->set_reconnect_attempts(policy_.attempts);
    client_->set_reconnect_delay(policy_.delayMs);
    client_->set_reconnect_delay_max(policy_.delayMaxMs);
    client_->set_ca_file(API::HttpsExchange::settings().caPath);

    if (state_ != SIO_NEW) return;
    staleSince_ = Platform::MessageLoopClock::now();
    setState(SIO_CONNECTING);
    url_ = NData::ExchangeList::getInstance()->get(getFirstNamePart())->pushUrl;
    client_->connect(url_);
}

void SioClient::addHandler(const std::shared_ptr<SioEventHandler>& handler) {
    VELMOR_DCHECK_UI_THREAD();
    if (!handler) return;
    handler->attachInbox(inbox_);
    handlersByKey_.put(handler->getFullKey(), handler);
    auto routes = std::make_shared<Routes>(*std::atomic_load(&handlersByChannel_));
    (*routes)[handler->getChannel()] = handler;
    std::atomic_store(&handlersByChannel_, std::shared_ptr<const Routes>(std::move(routes)));

    if (handlerSubscriptions_.count(handler.get()) == 0)
        handlerSubscriptions_[handler.get()] =
            handler->listeners.subscribe([this](SioEventHandler& h) { onHandlerChanged(h); });
    if (handler->isSubscribed() && state_ == SIO_OPEN) emitAddPushType(*handler);
}

std::shared_ptr<SioEventHandler> SioClient::getHandler(const std::string& key) const {
    return handlersByKey_.get(key);
}

std::vector<std::shared_ptr<SioEventHandler>> SioClient::getHandlers() const {
    const auto values = handlersByKey_.values();
    std::vector<std::shared_ptr<SioEventHandler>> out;
    out.reserve(static_cast<size_t>(values->size()));
    for (int i = 0; i < values->size(); ++i) out.push_back(values->get(i));
    return out;
}

void SioClient::close() {
    VELMOR_DCHECK_UI_THREAD();
    closeRequested_ = true;
    keepConnected_ = false;
    reconnectHandler_.removeCallbacks();
    switch (state_) {
    case SIO_CLOSED:
        return;
    case SIO_OPEN:
        for (const auto& h : getHandlers())
            if (h->isSubscribed()) h->setSubscribed(false);
        if (client_) client_->close();
        return;
    case SIO_CONNECTING:
    case SIO_RECONNECTING:
    case SIO_NEW:
    case SIO_FAILED:
        // No link to close (a link that never opened is never reported open): the attempt or
        // the retry is stopped and the connection is closed at once.
        setState(SIO_CLOSED);
        if (client_) client_->close();
        return;
    }
}

void SioClient::setKeepConnected(bool keep) {
    VELMOR_DCHECK_UI_THREAD();
    keepConnected_ = keep && !closeRequested_;
    if (!keepConnected_) reconnectHandler_.removeCallbacks();
}

bool SioClient::shutdownAll(const std::vector<SioClient*>& clients) {
    VELMOR_DCHECK_UI_THREAD();
    std::vector<sio::client*> links;
    for (SioClient* c : clients) {
        c->keepConnected_ = false;
        c->reconnectHandler_.removeCallbacks();
        if (!c->client_) continue;
        c->client_->clear_con_listeners();
        c->client_->socket()->off_all();
        links.push_back(c->client_.get());
    }
    // A teardown: a close the server has not confirmed yet has had its time (the quit closes
    // every connection first), so the links are cut at once.
    return sio::client::sync_close_all(links, std::chrono::milliseconds(0));
}

std::string SioClient::lastError() const { return client_ ? client_->last_error() : std::string(); }

std::string SioClient::describeLink() const {
    std::string text = stateName(state_);
    if (state_ == SIO_RECONNECTING && staleSince_ != 0) {
        const uint64_t now = Platform::MessageLoopClock::now();
        text += " for " + std::to_string(now > staleSince_ ? (now - staleSince_) / 1000 : 0) + " s";
    }
    std::string why = linkReason_;
    if (state_ == SIO_CONNECTING && retries_ > 0) why = "retry " + std::to_string(retries_) + (why.empty() ? "" : ": " + why);
    if (state_ != SIO_OPEN && state_ != SIO_NEW && !why.empty()) text += " (" + why + ")";
    return text;
}

// ---------------------------------------------------------------------------------------------
// Reports of the socket.io client (UI thread)

void SioClient::onOpen() {
    VELMOR_DCHECK_UI_THREAD();
    if (state_ != SIO_OPEN && !applyReportedState(SIO_OPEN, "open")) return;
    openedAt_ = Platform::MessageLoopClock::now();
    staleSince_ = 0;
    retries_ = 0;
    linkReason_.clear();
    // The text of every "m" event, parsed once, in the socket.io client's own buffer.
    client_->socket()->on_text(kPushEvent, [this](std::string& text) { routeInPlace(text); });
    if (isAccountConnection())
        emitLogin();
    else
        emitConnect();
    for (const auto& h : getHandlers())
        if (h->isSubscribed()) emitAddPushType(*h);
}

void SioClient::onReconnecting(const std::string& reason) {
    VELMOR_DCHECK_UI_THREAD();
    if (closeRequested_ || state_ != SIO_OPEN) return;
    staleSince_ = Platform::MessageLoopClock::now();
    linkReason_ = reason;
    setState(SIO_RECONNECTING);
}

void SioClient::onRetry(unsigned delayMs, const std::string& reason) {
    VELMOR_DCHECK_UI_THREAD();
    if (closeRequested_) return;
    retryDelayMs_ = delayMs;
    if (state_ == SIO_OPEN) {
        // A retry is on its way, so the link is not open, whether or not its drop was
        // reported: nothing live comes meanwhile, and the user is told.
        staleSince_ = Platform::MessageLoopClock::now();
        linkReason_ = reason;
        setState(SIO_RECONNECTING);
    }
    if (state_ != SIO_CONNECTING && state_ != SIO_RECONNECTING) return;
    ++retries_;
    linkReason_ = reason;
    linkListeners.notify(*this);
}

void SioClient::onFail(const std::string& reason) {
    VELMOR_DCHECK_UI_THREAD();
    if (closeRequested_) return;  // close() ended the connection already
    linkReason_ = reason;
    applyReportedState(SIO_FAILED, "failure");
    // Given up by the socket.io client, whatever the state says: start again if still needed.
    if (keepConnected_) scheduleReconnect();
}

void SioClient::onClose(const std::string& reason) {
    VELMOR_DCHECK_UI_THREAD();
    if (closeRequested_ && state_ == SIO_CLOSED) return;  // close() ended it already
    if (!closeRequested_) {
        if (staleSince_ == 0) staleSince_ = Platform::MessageLoopClock::now();
        linkReason_ = reason;
    }
    if (state_ == SIO_OPEN || state_ == SIO_RECONNECTING || !closeRequested_) applyReportedState(SIO_CLOSED, "close");
    if (keepConnected_) scheduleReconnect();
}

bool SioClient::applyReportedState(SioClientState to, const char* event) {
    if (!isLegalSioTransition(state_, to)) {
        ++ignoredReports_;
        char text[160];
        std::snprintf(text, sizeof text, "ignored a late %s report (the connection is %s)", event,
                      stateName(state_));
        note(text);
        return false;
    }
    setState(to);
    return true;
}

void SioClient::setState(SioClientState to) {
    if (!isLegalSioTransition(state_, to)) throw OS::Exception();
    state_ = to;
    stateListeners.notify(*this);
    linkListeners.notify(*this);
}

void SioClient::note(const char* what) const {
    std::fprintf(stderr, "push: %s %s connection: %s\n", getFirstNamePart().c_str(),
                 isAccountConnection() ? "account" : "site", what);
}

// ---------------------------------------------------------------------------------------------
// Keeping connected

void SioClient::scheduleReconnect() {
    const uint64_t now = Platform::MessageLoopClock::now();
    // A connection that lasted starts the delays again from the first.
    if (openedAt_ != 0 && now - openedAt_ >= policy_.delayMaxMs) reconnects_ = 0;
    openedAt_ = 0;
    uint64_t delay = policy_.delayMs;
    for (unsigned i = 0; i < reconnects_ && delay < policy_.delayMaxMs; ++i) delay *= 2;
    if (delay > policy_.delayMaxMs) delay = policy_.delayMaxMs;
    ++reconnects_;
    reconnectHandler_.removeCallbacks();
    reconnectHandler_.postDelayed([this] { reconnectNow(); }, static_cast<unsigned>(delay));
}

void SioClient::reconnectNow() {
    if (!keepConnected_ || closeRequested_ || !client_) return;
    if (state_ == SIO_FAILED || state_ == SIO_CLOSED) {
        if (staleSince_ == 0) staleSince_ = Platform::MessageLoopClock::now();
        setState(SIO_CONNECTING);
    }
    if (url_.empty()) url_ = NData::ExchangeList::getInstance()->get(getFirstNamePart())->pushUrl;
    client_->connect(url_);
}

// ---------------------------------------------------------------------------------------------
// Subscriptions and emits (UI thread)

void SioClient::onHandlerChanged(SioEventHandler& handler) {
    if (handler.isSubscribed())
        emitAddPushType(handler);
    else
        emitRemovePushType(handler);
}

void SioClient::emitLogin() {
    const std::string text = makeLoginText(userId_);
    if (text.empty()) {
        note("refused to announce a user id that is not all digits");
        return;
    }
    emitText(kLoginEvent, text);
}

void SioClient::emitConnect() {
    NData::PropertyManager* settings = NData::PropertyManager::getInstance();
    const std::string text = makeConnectText(settings ? settings->getString("appid") : std::string());
    if (text.empty()) {
        note("refused to announce an application id that is not an identifier");
        return;
    }
    emitText(kConnectEvent, text);
}

void SioClient::emitAddPushType(SioEventHandler& handler) {
    handler.onChannelSubscribed();
    const std::string text = makePushTypeText(handler.getChannel());
    if (text.empty()) {
        note("refused to subscribe a channel outside the channel tables");
        return;
    }
    emitText(kAddPushTypeEvent, text);
}

void SioClient::emitRemovePushType(SioEventHandler& handler) {
    const std::string text = makePushTypeText(handler.getChannel());
    if (text.empty()) {
        note("refused to unsubscribe a channel outside the channel tables");
        return;
    }
    emitText(kRemovePushTypeEvent, text);
}

void SioClient::emitText(const char* event, const std::string& text) {
    if (client_) client_->socket()->emit(event, sio::message::list(text));
}

// ---------------------------------------------------------------------------------------------
// Routing (network thread)

void SioClient::onMessage(const std::string& text) {
    parseBuffer_.assign(text);
    routeInPlace(parseBuffer_);
}

void SioClient::routeInPlace(std::string& text) {
    const std::shared_ptr<const Routes> routes = std::atomic_load(&handlersByChannel_);
    {
        PushTextReader::Document doc(parsePool_.get());
        if (textReader_.parse(&text[0], doc, *routes) && doc.IsArray()) {
            size_t index = 0;
            for (const auto& element : doc.GetArray()) {
                NData::DepthLevelCapture* sides = textReader_.sidesOf(index++);
                if (!element.IsObject()) continue;
                auto type = element.FindMember("type");
                auto data = element.FindMember("data");
                if (type == element.MemberEnd() || data == element.MemberEnd()) continue;
                if (!type->value.IsString() || data->value.IsNull()) continue;
                auto route = routes->find(std::string_view(type->value.GetString(), type->value.GetStringLength()));
                if (route == routes->end()) continue;
                if (sides)
                    route->second->onDepthEvent(data->value, *sides);
                else
                    route->second->onEvent(data->value);
            }
        }
    }
    parsePool_->Clear();
    lastEventAt_.store(Platform::MessageLoopClock::now(), std::memory_order_relaxed);
    // Counted once its values are handed over, so a count seen means they are on their way.
    events_.fetch_add(1, std::memory_order_release);
}

}  // namespace SIO
}  // namespace Velmor
