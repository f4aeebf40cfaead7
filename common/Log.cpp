/*
 * Sets up the Easylogging++ logger "trivial" in two steps. A static initialiser registers it with
 * standard output only; InitCloudLog later makes the private folder and file and reconfigures the
 * same logger to write there too. A log dispatch callback, installed once by SetCloudLogCapture,
 * hands each formatted line of that logger to a replaceable callback slot.
 */
#include "common/Log.h"

#include <fcntl.h>
#include <unistd.h>

#include "common/CallbackSlot.h"
#include "platform/FileUtil.h"
#include "platform/Paths.h"

INITIALIZE_EASYLOGGINGPP

namespace {

const char kLoggerId[] = "trivial";
const char kLogFolder[] = "logs";
const char kLogFileName[] = "cloud.log";
// Two blanks after the level; this library version names the message "%msg".
const char kLineFormat[] = "%datetime %level  [%logger] %msg";

// A function-local static, so the slot exists whenever the dispatch callback first uses it,
// whatever the order of static initialisation.
CallbackSlot<const std::string&>& CaptureSlot() {
    static CallbackSlot<const std::string&> slot;
    return slot;
}

class CaptureCallback : public el::LogDispatchCallback {
protected:
    void handle(const el::LogDispatchData* data) override {
        const el::LogMessage* message = data->logMessage();
        // Lines of other loggers pass through untouched.
        if (message->logger()->id() != kLoggerId) {
            return;
        }
        CaptureSlot().Call(message->logger()->logBuilder()->build(message, false));
    }
};

el::Configurations CloudLogConfiguration(const std::string& filePath) {
    el::Configurations configuration;
    configuration.setToDefault();
    configuration.setGlobally(el::ConfigurationType::Format, kLineFormat);
    configuration.setGlobally(el::ConfigurationType::PerformanceTracking, "false");
    // No path means no file output, so lines go to standard output only.
    if (filePath.empty()) {
        configuration.setGlobally(el::ConfigurationType::ToFile, "false");
    } else {
        configuration.setGlobally(el::ConfigurationType::Filename, filePath);
    }
    return configuration;
}

// Registers the logger before any line is written, so that CLOUD_LOG works before InitCloudLog.
const bool g_loggerRegistered = [] {
    el::Loggers::reconfigureLogger(kLoggerId, CloudLogConfiguration(std::string()));
    return true;
}();

bool CreatePrivateFile(const std::string& path) {
    // O_APPEND keeps an existing log, O_NOFOLLOW refuses a symlink as the last component, and 0600
    // applies only when the file is created.
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

}  // namespace

std::string GetCloudLogPath() {
    std::string dataFolder = GetUserDataFolder();
    if (dataFolder.empty()) {
        return std::string();
    }
    return dataFolder + "/" + kLogFolder + "/" + kLogFileName;
}

bool InitCloudLog() {
    std::string path = GetCloudLogPath();
    // The folder is the path up to the last slash: <data>/logs/cloud.log gives <data>/logs.
    if (path.empty() || !MakePrivateFolder(path.substr(0, path.rfind('/'))) || !CreatePrivateFile(path)) {
        return false;
    }
    el::Loggers::reconfigureLogger(kLoggerId, CloudLogConfiguration(path));
    return true;
}

void SetCloudLogCapture(std::function<void(const std::string&)> capture) {
    // The static makes the install happen once per process; later calls only replace the slot's
    // target.
    static const bool installed = el::Helpers::installLogDispatchCallback<CaptureCallback>("OrvaneCapture");
    (void)installed;
    CaptureSlot().Set(std::move(capture));
}
