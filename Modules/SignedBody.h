#pragma once
// Bodies of the signed calls under "/loginServer/": the call's own pairs plus "app_id", "platform" (the
// client text) and "timestamp", signed over their raw values (Modules/RequestBody.h).
#include "Modules/RequestBody.h"
#include "common/ServiceSettings.h"

SignedRequest SignedServiceBody(const ServiceSettings& settings, RawPairs ownPairs);
