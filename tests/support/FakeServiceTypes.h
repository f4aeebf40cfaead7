#pragma once
// What the fake cloud service records of each request and what a route or a script answers.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/FormPairs.h"

using HeaderPairs = std::vector<std::pair<std::string, std::string>>;

enum class SignatureCheck { kNotSigned, kValid, kInvalid };

struct RecordedRequest {
    std::string method;
    std::string path;
    HeaderPairs headers;  // as received, in order
    std::string body;     // raw bytes
    FormPairs pairs;      // the body decoded as a form (empty for other content types)
    SignatureCheck signature = SignatureCheck::kNotSigned;
    std::string signatureProblem;  // why the signature was refused

    // First header of that name (case-insensitive); empty when absent.
    std::string Header(const std::string& name) const;
    size_t HeaderCount(const std::string& name) const;
    // First pair of that key; empty when absent.
    std::string Pair(const std::string& key) const { return FormValue(pairs, key); }
};

struct ScriptedReply {
    int status = 200;
    std::string body;
    std::string contentType = "application/json; charset=utf-8";
    HeaderPairs headers;
    std::vector<std::string> setCookies;  // one Set-Cookie header each
    std::chrono::milliseconds delay{0};   // waited before answering (cut short when the service stops)
    // Announce the whole body, send only this many bytes of it, then close the connection
    // (0: close right after the status line and headers).
    std::optional<size_t> cutAfter;
    // Send the body in chunks (Transfer-Encoding: chunked), so that no Content-Length is announced.
    bool chunked = false;

    static ScriptedReply Json(std::string body, int status = 200);
    static ScriptedReply Status(int status, std::string body = std::string());
};

// A route answers requests to one method and path from the recorded request.
using RouteHandler = std::function<ScriptedReply(const RecordedRequest&)>;
