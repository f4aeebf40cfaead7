/*
 * Runs one service request as a sequence of checks over shared state. Post stores the raw reply,
 * ParseRoot converts and parses it into root_, and CheckMessage and CheckData inspect root_. Each
 * failing step sets the user text chosen by ReplyTexts and writes a log line. The steps must run
 * in this order because each reads what the previous one stored; Run chains them with
 * short-circuit evaluation.
 */
#include "Modules/ServiceCall.h"

#include <curl/curl.h>
#include <json/reader.h>

#include <cctype>
#include <climits>
#include <memory>

#include "common/HttpClient.h"
#include "common/Log.h"
#include "common/TextConvert.h"

namespace {

constexpr char kDataKey[] = "data";
constexpr char kMessageKey[] = "message";
constexpr char kCodeKey[] = "code";

// One JSON document and nothing after it. jsoncpp may throw (nesting limit); that is a parse failure too.
bool ParseJsonDocument(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["collectComments"] = false;
    // failIfExtra makes any text after the document a failure, e.g. "{}{}".
    builder["failIfExtra"] = true;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    try {
        return reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    } catch (const std::exception&) {
        return false;
    }
}

// The decimal number at the start of the text (after blanks and a sign), 0 without digits; clamped.
int LeadingNumber(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        // The value is capped at INT_MAX + 1 so long digit runs cannot overflow and "-2147483648"
        // still reaches INT_MIN. Example: "99999999999" gives INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) {
            value = static_cast<long long>(INT_MAX) + 1;
        }
    }
    value = negative ? -value : value;
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, value)));
}

}  // namespace

ReplyTexts ReplyTexts::Uniform(const char* failure, const char* transport) {
    ReplyTexts texts;
    texts.transport = transport;
    // dataShape stays null, so a wrong shape of data leaves the message unchanged.
    texts.parse = texts.root = texts.noMessage = texts.noData = texts.badMember = failure;
    return texts;
}

ReplyTexts ReplyTexts::LoggedOnly() {
    ReplyTexts texts;
    // The other texts already default to null, so with a null transport text SetMessage leaves the
    // message alone on every failure.
    texts.transport = nullptr;
    return texts;
}

CServiceCall::CServiceCall(const char* logName, std::string* message, ReplyTexts texts, CallLogStyle style)
    : logName_(logName), message_(message), texts_(texts), style_(style) {}

CServiceCall::~CServiceCall() {
    // A call that never sent, such as one whose settings could not be read, logs no end line, and
    // neither does one that called SuppressEnd.
    if (sent_ && !endEvent_.empty()) {
        Log(endEvent_);
    }
}

void CServiceCall::Log(const std::string& event) const {
    CLOUD_LOG << "CLOUDAPI:" << logName_ << " " << event;
}

void CServiceCall::SetMessage(const char* text) {
    if (message_ != nullptr && text != nullptr) {
        *message_ = text;
    }
}

std::shared_ptr<const ServiceSettings> CServiceCall::Settings() {
    std::string error;
    auto settings = GetServiceSettings(&error);
    if (!settings) {
        SetMessage(texts_.transport);
        Log("SETTINGS ERROR: " + error);
    }
    return settings;
}

bool CServiceCall::Send(const std::string& path, const std::string& body) {
    const auto settings = Settings();
    if (!settings) {
        return false;
    }
    return Post(settings->apiBase + path, body);
}

bool CServiceCall::SendToUrl(const std::string& url, const std::string& body) {
    return Post(url, body);
}

bool CServiceCall::Post(const std::string& url, const std::string& body) {
    HttpTransferRecord record;  // a fresh handle, released on every path
    // The settings are read again here so SendToUrl also gets the reply limit. If they cannot be
    // read, the record keeps its own default limit.
    if (const auto settings = GetServiceSettings()) {
        record.replyLimit = settings->maxReplyBytes;  // refused before it is parsed
    }
    const int result = HttpClient::Post(record, url, body, reply_);
    // sent_ is set even on failure so the destructor still logs the end line.
    sent_ = true;
    if (result == HttpClient::kSuccess) {
        return true;
    }
    SetMessage(texts_.transport);
    // The frame's code and text, then what libcurl itself met, which says why.
    Log("CRULE ERROR: " + std::to_string(result) + " " + curl_easy_strerror(static_cast<CURLcode>(result)) +
        " (libcurl " + std::to_string(record.lastResult) + " " + curl_easy_strerror(record.lastResult) +
        ", HTTP status " + std::to_string(record.lastStatus) + ")");
    // A transport failure replaces the default end line only in the numbered style.
    if (style_.numberedEnds) {
        endEvent_ = "End[1]";
    }
    return false;
}

bool CServiceCall::ParseRoot() {
    std::string text;
    // root_ is reset on failure so a partial parse leaves nothing readable through Root().
    if (!Utf8ToAnsi(reply_, text) || !ParseJsonDocument(text, root_)) {
        root_ = Json::Value();
        SetMessage(texts_.parse);
        Log(style_.parseEvent);
        if (style_.numberedEnds) {
            endEvent_ = "End[2]";
        }
        return false;
    }
    // From here ReplyText() returns the converted text instead of the raw reply.
    reply_ = std::move(text);
    parsed_ = true;
    // parsed_ is already true, so RootParsed() tells a non-object root apart from text that could
    // not be parsed.
    if (!root_.isObject()) {
        SetMessage(texts_.root);
        Log("Root is Empty");
        return false;
    }
    return true;
}

bool CServiceCall::CheckMessage() {
    const ReplyValue root = Root();
    // Has is true for a null member, so a null message passes here, reads as empty text below and
    // is then treated as a refusal.
    if (!root.Has(kMessageKey)) {
        SetMessage(texts_.noMessage);
        Log("Message is Empty");
        return false;
    }
    if (!root.Member(kMessageKey).ReadText(serviceMessage_)) {
        return FailBadMember(kMessageKey);
    }
    if (serviceMessage_ == kTextSuccess) {
        return true;
    }
    // code is optional; without it the refusal is still recorded but not logged.
    hasCode_ = root.Has(kCodeKey);
    if (hasCode_ && !root.Member(kCodeKey).ReadText(codeText_)) {
        return FailBadMember(kCodeKey);
    }
    refused_ = true;
    // The service's own text is copied even when this call's texts are null.
    if (message_ != nullptr) {
        *message_ = serviceMessage_;
    }
    if (hasCode_) {
        Log("Message Not Success Code " + codeText_ + " " + serviceMessage_);
    }
    return false;
}

bool CServiceCall::CheckData(DataShape shape) {
    const ReplyValue root = Root();
    if (!root.Has(kDataKey)) {
        SetMessage(texts_.noData);
        Log("Data is Empty");
        return false;
    }
    const ReplyValue data = Data();
    // kNone always fits, so CheckData(kNone) only requires data to be present; Run skips the call
    // for kNone altogether.
    const bool fits = shape == DataShape::kNone || (shape == DataShape::kObject && data.IsObject()) ||
                      (shape == DataShape::kArray && data.IsArray());
    if (!fits) {
        SetMessage(texts_.dataShape);
        Log("Data is Not Object");
        return false;
    }
    return true;
}

bool CServiceCall::Run(const std::string& path, const std::string& body, DataShape shape) {
    return Send(path, body) && ParseRoot() && CheckMessage() &&
           (shape == DataShape::kNone || CheckData(shape));
}

int CServiceCall::CodeNumber() const {
    // Example: a code of "  -12x" gives -12, and an empty or absent code gives 0.
    return LeadingNumber(codeText_);
}

bool CServiceCall::FailMalformed(const std::string& event) {
    SetMessage(texts_.badMember);
    Log(event);
    return false;
}

bool CServiceCall::FailBadMember(const std::string& key) {
    return FailMalformed("Member " + key + " has an unexpected type");
}

void CServiceCall::Succeed(const std::string& successLine) {
    SetMessage(kTextSuccess);
    // The success line replaces any end line set before, including End[1] or End[2].
    endEvent_ = successLine;
}
