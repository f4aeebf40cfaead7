#pragma once
// Opening a local file with the desktop's default application for its type. The cloud manager opens
// complete local copies through this interface, so tests can put a recorder in its place.
#include <string>

class IFileOpener {
public:
    virtual ~IFileOpener() = default;
    // True only when an application was started for the file.
    virtual bool OpenWithDefaultApplication(const std::string& path) = 0;
};
