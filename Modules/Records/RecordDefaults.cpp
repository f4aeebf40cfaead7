/*
 * Reads the service web site base from the install settings, empty without them. Both share
 * records start their link with it.
 */
#include "Modules/Records/RecordDefaults.h"

#include "Modules/Records/OperationRecords.h"
#include "Modules/Records/SessionRecords.h"
#include "common/ServiceSettings.h"

std::string ServiceWebSiteBase() {
    const auto settings = GetServiceSettings();
    return settings ? settings->serviceWebSite : std::string();
}

stCreateShareUrlResp::stCreateShareUrlResp() : link(ServiceWebSiteBase()) {}

SharedInfo::SharedInfo() : link(ServiceWebSiteBase()) {}
