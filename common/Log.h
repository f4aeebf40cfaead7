#pragma once
// The main program's log: Easylogging++ logger "trivial" writing "logs/cloud.log" in the per-user data
// folder and to standard output, one line per entry: "%datetime %level  [%logger] <message>".
#include <easylogging++.h>

#include <functional>
#include <string>

// An info line of the logger "trivial": CLOUD_LOG << "CLOUDAPI:" << name << " begin";
#define CLOUD_LOG CLOG(INFO, "trivial")

// Points the logger at <data folder>/logs/cloud.log (folder 0700, file 0600). Before this call lines go to
// standard output only. False when the folder or the file cannot be made.
bool InitCloudLog();

// Full path of the log file that InitCloudLog sets up; empty when the data folder cannot be made.
std::string GetCloudLogPath();

// Test hook: receives every formatted line (without line end) of the logger "trivial"; empty removes it.
void SetCloudLogCapture(std::function<void(const std::string&)> capture);
