#pragma once
// Defaults of records that come from the install settings.
#include <string>

// The service web site's base address (the start of share links); empty when the settings cannot be read.
std::string ServiceWebSiteBase();
