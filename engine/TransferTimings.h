#pragma once
// The waits and retry delays of the engine. The defaults are the product's; tests shorten them with
// SetTransferTimings before they create a manager.

struct TransferTimings {
    // Pause between failed attempts: the state is watched this many times, this far apart.
    int retryWatchIntervalMs = 500;
    int retryWatchCount = 6;
    // Sleep of an upload after a failed chunk transfer.
    int uploadTransferRetrySleepMs = 3000;
    // A transfer slower than one byte per second for this long fails.
    long lowSpeedTimeSeconds = 30;
    // Longest wait for a connection (TCP and TLS) before the attempt fails, as for the service calls.
    long connectTimeoutMs = 10000;
    // Wake interval of the worker pool's monitor.
    int poolIdleTimeoutMs = 60000;
    // Sleep between looks while pool destruction waits for busy workers and records in use.
    int poolBusyPollMs = 10;
};

TransferTimings GetTransferTimings();
void SetTransferTimings(const TransferTimings& timings);

void SleepMilliseconds(int milliseconds);
