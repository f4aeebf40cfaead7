#pragma once
// Short jobs of a window that run off the window thread (a service call) and hand their result to the
// window as an owned record in a posted message. A job works only on what it was given and on a record of
// its own; it never holds a pointer into the window and the window never holds one into it, so the window
// may be hidden, refreshed or closed while a job still runs. A record that no window takes (the window went
// first) is freed: by the job when the post is refused, by the toolkit's releaser when the window goes
// before the message is handled.
//
// Each window keeps one CWindowJobs. Its destructor waits for the jobs still running; they end on their
// own, within the time-outs of the HTTP client.
#include <functional>
#include <memory>

#include "Modules/SessionThreadSet.h"
#include "platform/WindowTypes.h"

// The base of every record that a job posts; the messages that carry one (wParam) are freed through it.
struct PostedRecord {
    virtual ~PostedRecord() = default;
};

// Registers the releaser of PostedRecord messages for the message number (once per number is enough).
void ReleasePostedRecordsOf(UINT message);

// Takes the record of a message that carries one; the caller owns it. Null for wParam 0 or another type.
template <typename Record>
std::unique_ptr<Record> TakePostedRecord(WPARAM wParam) {
    std::unique_ptr<PostedRecord> record(reinterpret_cast<PostedRecord*>(wParam));
    auto* typed = dynamic_cast<Record*>(record.get());
    if (typed == nullptr) {
        return nullptr;
    }
    record.release();
    return std::unique_ptr<Record>(typed);
}

class CWindowJobs {
public:
    using Job = std::function<std::unique_ptr<PostedRecord>()>;

    // Runs the job on a thread of its own; the record it answers is posted to the window as the message
    // (wParam = the record, lParam = 0). A job that answers null posts nothing. Only on the window's
    // thread. False when no thread could be made (nothing is posted then).
    bool Start(HWND window, UINT message, Job job);
    // True when every job has ended (and posted what it had to post).
    bool AllEnded();

private:
    CSessionThreadSet m_threads;  // joins the jobs that still run when the window goes
};
