#pragma once
// The request kinds of the catalogue. Each kind is described once, by a descriptor:
//
//   struct FuturesDealAllKind : KindOf<FuturesDealAllParam, EnvelopeReply<FuturesDealAllKind>> {
//       static constexpr KindInfo info{"FuturesDealAllRequest", "future/api/futureDealAll.do",
//                                      HttpsExchange::kPost, Access::Private, Envelope::Api, Effect::MovesMoney};
//       static constexpr Field<Param> fields[]{{"symbol", &Param::symbol}, {"type", &Param::type},
//                                              {"contractId", &Param::contractId},
//                                              {"leverRate", &Param::leverRate}};
//   };
//   using FuturesDealAllRequest = Request<FuturesDealAllKind>;
//
// and Request<Kind> makes the rest of it: the nested Url (the site's host, "isClient"="5"
// first, the kind's path, then its parameters: the record's `fields` in order, each
// percent-encoded, or what the kind's own `write` adds), the method, the listener lists, and
// the decoder (a new response with its defaults, the envelope the descriptor names, then the
// kind's own `read` of the content). A kind whose decoder needs more than the reply names a
// Context: the request's account for the spot order pages, the coin for the positions.
//
// To send a kind: make its Url from its record with `XRequest::Url::create(record)` (or the
// record's values as arguments), make the request (`new XRequest()` for a public kind,
// `new XRequest(account)` for a private one), subscribe and execute; PendingRequest does the
// subscribing for a task. The Url is built on the UI thread; the decoder runs on the pool
// thread of the exchange and touches only the new response.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

#include "core/ListenerList.h"
#include "core/Object.h"
#include "model/Account.h"
#include "rest/requests/ApiResponse.h"
#include "rest/requests/Json.h"
#include "rest/requests/RequestParams.h"
#include "rest/requests/StrategyApiResponse.h"
#include "rest/requests/TradingRecordDecoders.h"
#include "rest/transport/HttpRequest.h"
#include "rest/transport/HttpsExchange.h"
#include "rest/transport/Url.h"

namespace Velmor {
namespace API {

enum class Access { Public, Private };
// How a reply reports success: not at all (a plain object), the common envelope
// (ApiResponse::parse) or the strategy-order one (StrategyApiResponse::parse).
enum class Envelope { None, Api, Strategy };
// Whether the exchange changes money or positions for the request (an order, a cancel, a
// borrow, a repayment, a transfer, a margin or lever change). Such a reply counts only when it
// says how the call ended: a JSON object with an explicit outcome of its envelope ("result" or
// "resultCode" of the common one, "errorCode" of the strategy one). Anything else (a cut or
// empty body, a maintenance page, an array, null, an object without the outcome) fails the
// request, since the order may or may not have been carried out: the task then says the outcome
// is unknown, reloads what the request may have changed and sends nothing again.
enum class Effect { Reads, MovesMoney };

// What a task shows when a request that moves money got no answer it can read.
inline constexpr const wchar_t* kOutcomeUnknownText = L"网络异常，结果未知，请刷新后查看";

// Whether `root` states the outcome the way `envelope` does: a JSON object whose outcome
// member is present with its type (a boolean "result" or an integer "resultCode"; a text or
// integer "errorCode" for the strategy envelope), and no outcome member of another type.
bool hasExplicitOutcome(const rapidjson::Value& root, Envelope envelope);

// What the exchange sees of a kind.
struct KindInfo {
    const char* name;  // the request class, for example "FuturesTradeRequest"
    const char* path;  // below the site's web host, for example "future/api/trade.do"
    int method;        // HttpsExchange::kGet or kPost
    Access access;     // a private kind acts for an account and sends its cookies
    Envelope envelope;
    Effect effect = Effect::Reads;
};

struct NoContext {};

// A parameter sent as it stands in a record: its key and the record's text field.
template <typename Param>
struct Field {
    const char* key;
    std::string Param::*value;
};

// What a kind inherits unless it says otherwise: no context, the site taken from the
// record's `site`, no parameter after "isClient", and nothing read after the envelope.
template <typename ParamT, typename ResponseT, typename ContextT = NoContext>
struct KindOf {
    using Param = ParamT;
    using Response = ResponseT;
    using Context = ContextT;
    static const std::string& siteOf(const Param& p) { return p.site; }
    static void write(Url&, const Param&) {}
    static void read(const Json::Value&, Response&, const Context&) {}
};

template <typename Kind, typename = void>
struct HasFields : std::false_type {};
template <typename Kind>
struct HasFields<Kind, std::void_t<decltype(Kind::fields)>> : std::true_type {};

// A kind whose reply is a large page of records names the array and the reader that decodes
// it while the reply is parsed, and a `readStreamed(root, response, records)` that takes the
// records (the empty list unless the server accepted the call and the reply has the array).
struct StreamedRecords {
    const char* member;
    TradingRecordDecoders::ReaderFactory TradingRecordDecoders::*reader;
};
template <typename Kind, typename = void>
struct StreamsRecords : std::false_type {};
template <typename Kind>
struct StreamsRecords<Kind, std::void_t<decltype(Kind::streamed)>> : std::true_type {};

// The envelope class a descriptor names.
template <Envelope E>
using EnvelopeClass = std::conditional_t<
    E == Envelope::Strategy, StrategyApiResponse,
    std::conditional_t<E == Envelope::Api, ApiResponse, OS::Object>>;

// The reply of a kind that carries nothing but its envelope: one thin type per kind, so
// that each kind's reply still has a class id of its own.
template <typename Kind, typename EnvelopeT = ApiResponse>
class EnvelopeReply : public EnvelopeT {
    VELMOR_CLASS_ID(EnvelopeReply, EnvelopeT)
};
template <typename Kind, typename EnvelopeT>
const int EnvelopeReply<Kind, EnvelopeT>::classId = OS::allocateClassId();

// The nested Url of a site-bound kind: exists only for its constructor.
template <typename Kind>
class SiteUrl : public VelmorUrl {
public:
    using Param = typename Kind::Param;

    // Throws Exception for a site the site list does not hold.
    explicit SiteUrl(const Param& p) : VelmorUrl(Kind::siteOf(p)) {
        setPath(Kind::info.path);
        if constexpr (HasFields<Kind>::value) {
            for (const Field<Param>& f : Kind::fields) addParam(f.key, p.*f.value);
        } else {
            Kind::write(*this, p);
        }
    }

    static std::shared_ptr<API::Url> create(const Param& p) { return std::make_shared<SiteUrl>(p); }
    // The record's fields as arguments, in its order: LoginRequest::Url::create(site, name,
    // password).
    template <typename A, typename B, typename... More>
    static std::shared_ptr<API::Url> create(A&& a, B&& b, More&&... more) {
        return create(Param{std::forward<A>(a), std::forward<B>(b), std::forward<More>(more)...});
    }
};

template <typename Kind, typename = void>
struct KindUrl {
    using type = SiteUrl<Kind>;
};
// A kind with a Url of its own (the K-line data).
template <typename Kind>
struct KindUrl<Kind, std::void_t<typename Kind::Url>> {
    using type = typename Kind::Url;
};

template <typename Kind>
using RequestBase = std::conditional_t<Kind::info.access == Access::Private,
                                       PrivateHttpRequest<typename Kind::Response>,
                                       HttpRequest<typename Kind::Response>>;

template <typename Kind>
class Request : public RequestBase<Kind> {
    VELMOR_CLASS_ID(Request, OS::Object)
public:
    using Response = typename Kind::Response;
    using ResponseType = Response;
    using Param = typename Kind::Param;
    using Context = typename Kind::Context;
    using Url = typename KindUrl<Kind>::type;
    using SuccessCallback = std::function<void(const Request&, const std::shared_ptr<Response>&)>;
    using FailureCallback = std::function<void(const Request&, const std::shared_ptr<OS::Exception>&)>;
    using CancelledCallback = std::function<void(const Request&)>;

    static_assert(std::is_base_of<EnvelopeClass<Kind::info.envelope>, Response>::value,
                  "the reply class carries the envelope its descriptor names");

    // A public kind.
    template <typename K = Kind, std::enable_if_t<K::info.access == Access::Public, int> = 0>
    Request() {}

    // A private kind for an account (empty: never sent, fails with a plain Exception).
    template <typename K = Kind,
              std::enable_if_t<K::info.access == Access::Private &&
                                   (std::is_same<typename K::Context, NoContext>::value ||
                                    std::is_constructible<typename K::Context,
                                                          const std::shared_ptr<NData::Account>&>::value),
                               int> = 0>
    explicit Request(std::shared_ptr<NData::Account> account)
        : RequestBase<Kind>(account), context_(contextOf(account)) {}

    // A private kind whose decoder needs a context of its own.
    template <typename K = Kind, std::enable_if_t<K::info.access == Access::Private, int> = 0>
    Request(Context context, std::shared_ptr<NData::Account> account)
        : RequestBase<Kind>(std::move(account)), context_(std::move(context)) {}

    static constexpr const KindInfo& info() { return Kind::info; }
    static constexpr bool movesMoney() { return Kind::info.effect == Effect::MovesMoney; }
    const Context& getContext() const { return context_; }

    int getMethod() const override { return Kind::info.method; }
    std::shared_ptr<OS::Object> parseResponse(std::string& body) override {
        return decodeInPlace(body, context_, &this->replyUnreadable);
    }

    // The reply decoder, also usable without a request. Throws what the kind's reading
    // throws (the exchange turns that into JSONException).
    static std::shared_ptr<Response> decode(const std::string& body, const Context& context = Context()) {
        std::string text(body);
        return decodeInPlace(text, context);
    }

    // The same on a body the caller gives up: parsed in place (the records copy what they
    // keep), so the reply is neither copied nor turned into a second tree of its strings.
    // `unreadable`, when given, says whether the body was no JSON at all (a page, a cut text).
    static std::shared_ptr<Response> decodeInPlace(std::string& body, const Context& context = Context(),
                                                   bool* unreadable = nullptr) {
        if constexpr (StreamsRecords<Kind>::value) {
            const auto decoders = tradingRecordDecoders();
            const auto& makeReader = (*decoders).*(Kind::streamed.reader);
            if (makeReader) return decodeStreaming(body, context, makeReader, unreadable);
        }
        rapidjson::Document doc;
        Json::parseInPlace(doc, body);
        if (unreadable) *unreadable = doc.IsNull();
        if constexpr (Kind::info.effect == Effect::MovesMoney) {
            if (!hasExplicitOutcome(doc, Kind::info.envelope))
                throw std::runtime_error("the reply does not say how the call ended");
        }
        auto r = std::make_shared<Response>();
        readEnvelope(doc, *r);
        Kind::read(doc, *r, context);
        return r;
    }

    // The same for a page of records read while it is parsed (a template: only the kinds
    // that stream have it).
    template <typename K = Kind>
    static std::shared_ptr<Response> decodeStreaming(std::string& body, const Context&,
                                                     const TradingRecordDecoders::ReaderFactory& makeReader,
                                                     bool* unreadable = nullptr) {
        static_assert(K::info.effect != Effect::MovesMoney, "pages of records are read, never sent");
        rapidjson::Document doc;
        const std::unique_ptr<RecordArrayReader> reader = makeReader();
        const bool hasArray = Json::parseInPlace(doc, body, K::streamed.member, *reader);
        if (unreadable) *unreadable = doc.IsNull();
        auto r = std::make_shared<Response>();
        readEnvelope(doc, *r);
        K::readStreamed(doc, *r, r->success && hasArray ? reader->finish() : makeReader()->finish());
        return r;
    }

    OS::ListenerList<void(const Request&, const std::shared_ptr<Response>&)> successListeners;
    OS::ListenerList<void(const Request&, const std::shared_ptr<OS::Exception>&)> failureListeners;
    OS::ListenerList<void(const Request&)> cancelledListeners;

protected:
    void onSuccess(const std::shared_ptr<Response>& response) override {
        successListeners.notify(*this, response);
    }
    void onFailure(const std::shared_ptr<OS::Exception>& exception) override {
        failureListeners.notify(*this, exception);
    }
    void fireCancelled() override { cancelledListeners.notify(*this); }

private:
    static Context contextOf(const std::shared_ptr<NData::Account>& account) {
        if constexpr (std::is_constructible<Context, const std::shared_ptr<NData::Account>&>::value)
            return Context(account);
        else
            return Context();
    }

    static void readEnvelope(const Json::Value& root, Response& r) {
        if constexpr (Kind::info.envelope == Envelope::Strategy) StrategyApiResponse::parse(root, r);
        else if constexpr (Kind::info.envelope == Envelope::Api) ApiResponse::parse(root, r);
    }

    Context context_;
};

template <typename Kind>
const int Request<Kind>::classId = OS::allocateClassId();

}  // namespace API
}  // namespace Velmor
