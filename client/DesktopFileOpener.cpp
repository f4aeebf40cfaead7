/*
 * Supplies the cloud manager's file opener, which passes the path to the platform's ShellOpen and
 * returns its result.
 */
#include "client/FileOpener.h"
#include "platform/Shell.h"

namespace {

class DesktopFileOpener : public IFileOpener {
public:
    bool OpenWithDefaultApplication(const std::string& path) override { return ShellOpen(path); }
};

}  // namespace

std::unique_ptr<IFileOpener> MakeDesktopFileOpener() {
    return std::make_unique<DesktopFileOpener>();
}
