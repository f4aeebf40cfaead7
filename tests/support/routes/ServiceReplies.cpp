/*
 * Builds the JSON envelopes of the API host and wraps route handlers with the application-id
 * check.
 */
#include "tests/support/routes/ServiceReplies.h"

#include <json/writer.h>

#include <utility>

std::string CompactJson(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    return Json::writeString(builder, value);
}

ScriptedReply ServiceSuccess(const Json::Value& data) {
    Json::Value root(Json::objectValue);
    root["message"] = "success";
    // The success code is the string "0", not a number.
    root["code"] = "0";
    root["data"] = data;
    return ScriptedReply::Json(CompactJson(root));
}

ScriptedReply ServiceRefusal(const std::string& message, const std::string& code, const Json::Value& data) {
    Json::Value root(Json::objectValue);
    root["message"] = message;
    root["code"] = code;
    if (!data.isNull()) {
        root["data"] = data;
    }
    return ScriptedReply::Json(CompactJson(root));
}

RouteHandler RequireAppId(const std::string& appId, RouteHandler handler) {
    return [appId, handler = std::move(handler)](const RecordedRequest& request) {
        // Any app_id that differs from the configured one is refused with code "10001" before the
        // wrapped handler runs.
        if (request.Pair("app_id") != appId) {
            return ServiceRefusal("app_id error", "10001");
        }
        return handler(request);
    };
}
