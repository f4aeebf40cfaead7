#pragma once
// The two reply shapes of the service's API host, for the route sets of the fake service:
// {"message":"success","code":"0","data":...} and a refusal {"message":...,"code":...}.
#include <json/value.h>

#include <string>

#include "tests/support/FakeServiceTypes.h"

// The value as compact JSON text, UTF-8 kept as it is.
std::string CompactJson(const Json::Value& value);

ScriptedReply ServiceSuccess(const Json::Value& data);
// A refusal; a "data" member only when data is not null.
ScriptedReply ServiceRefusal(const std::string& message, const std::string& code,
                             const Json::Value& data = Json::Value());

// A route answers only requests that carry the service's application id; others are refused as the
// service does.
RouteHandler RequireAppId(const std::string& appId, RouteHandler handler);
