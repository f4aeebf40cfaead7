#pragma once
// The frame that every service call runs through: one POST to the API host, the reply checks in their
// fixed order (transport, parse, root, "message", "success", "data", shape of "data"), the text for the
// user at each failing check, and the "CLOUDAPI:" log lines. A call drives the steps it needs, reads its
// fields through the checked readers and ends with Succeed(); "End" is logged on every exit after the
// request was sent unless the call chose another end line or none.
#include <json/value.h>

#include <memory>
#include <string>

#include "Modules/ReplyReader.h"
#include "Modules/ServiceTexts.h"
#include "common/ServiceSettings.h"

enum class DataShape { kNone, kObject, kArray };

// The text that each failing check leaves in the response's message; null leaves the message as it is
// (the preset "数据错误" for a fresh response).
struct ReplyTexts {
    const char* transport = kTextServiceUnreachable;
    const char* parse = nullptr;
    const char* root = nullptr;
    const char* noMessage = nullptr;
    const char* noData = nullptr;
    const char* dataShape = nullptr;
    const char* badMember = nullptr;  // a member of an unexpected type

    // Transport text, and one text for every other failure except the shape of "data".
    static ReplyTexts Uniform(const char* failure, const char* transport = kTextServiceUnreachable);
    // No text at all: the checks are only logged (calls without a response message, or whose every
    // failure leaves the preset text).
    static ReplyTexts LoggedOnly();
};

// How a call writes its log lines.
struct CallLogStyle {
    const char* parseEvent = "Root Cann't Parse";  // some calls write "Root Json Can't Parse!"
    bool numberedEnds = false;                     // "End[1]" after transport, "End[2]" after parse
};

class CServiceCall {
public:
    // `message` is the response's message (null for calls without a response record).
    CServiceCall(const char* logName, std::string* message, ReplyTexts texts, CallLogStyle style = {});
    ~CServiceCall();
    CServiceCall(const CServiceCall&) = delete;
    CServiceCall& operator=(const CServiceCall&) = delete;

    // "CLOUDAPI:" + log name + " " + event, an info line of the logger "trivial".
    void Log(const std::string& event) const;

    // The install settings, or null (with the transport text and a log line) when they cannot be read.
    std::shared_ptr<const ServiceSettings> Settings();

    // Check 1: posts the body to the API host's path (no query string). False on a transport failure.
    bool Send(const std::string& path, const std::string& body);
    // The same to a full address (the upload-server lookup host).
    bool SendToUrl(const std::string& url, const std::string& body);

    // Checks 2 and 3: the reply is valid UTF-8, one JSON document, and its root an object.
    bool ParseRoot();
    // Checks 4 and 5: "message" is present, is text and is "success". On a refusal the message becomes the
    // service's text and Refused() is true.
    bool CheckMessage();
    // Checks 6 and 7: "data" is present and of the shape.
    bool CheckData(DataShape shape);

    // Send, ParseRoot, CheckMessage and, unless the shape is kNone, CheckData.
    bool Run(const std::string& path, const std::string& body, DataShape shape);

    ReplyValue Root() const { return ReplyValue(&root_); }
    ReplyValue Data() const { return Root().Member("data"); }
    const std::string& ReplyText() const { return reply_; }
    // Check 2 passed: the reply was one JSON document (its root may still be no object).
    bool RootParsed() const { return parsed_; }

    // The service refused the request ("message" other than "success").
    bool Refused() const { return refused_; }
    const std::string& ServiceMessage() const { return serviceMessage_; }
    bool HasCode() const { return hasCode_; }
    const std::string& CodeText() const { return codeText_; }
    // The decimal number at the start of "code"; 0 without leading digits.
    int CodeNumber() const;

    // Ends the call because the reply does not hold together (a member of an unexpected type, more
    // entries than asked for): the bad-member text, the event as a log line, false.
    bool FailMalformed(const std::string& event);
    // FailMalformed for a member that had an unexpected type.
    bool FailBadMember(const std::string& key);
    // Sets the message (when the call has one).
    void SetMessage(const char* text);
    // The message becomes "success" and the end line `successLine`.
    void Succeed(const std::string& successLine = "End");
    // The end line of this exit; SuppressEnd() writes none.
    void SetEndEvent(const std::string& event) { endEvent_ = event; }
    void SuppressEnd() { endEvent_.clear(); }

private:
    bool Post(const std::string& url, const std::string& body);

    std::string logName_;
    std::string* message_;
    ReplyTexts texts_;
    CallLogStyle style_;
    bool sent_ = false;
    std::string endEvent_ = "End";
    std::string reply_;
    Json::Value root_;
    bool parsed_ = false;
    bool refused_ = false;
    std::string serviceMessage_;
    bool hasCode_ = false;
    std::string codeText_;
};
