#pragma once
// One running copy of a program per user and program key. The first start takes a lock file
// ("<key>.lock", flock) in the runtime folder (platform/Paths.h GetRuntimeFolder) and listens on a Unix
// socket beside it ("<key>.sock"); a later start hands its message to the running copy through that
// socket and ends.
//
// Wire form of a message: the four bytes "OSI1", the length as a 32-bit big-endian number, then that
// many bytes. The running copy answers one byte: 'A' when it took the message, 'R' when it refused it.
// It takes messages only from processes of its own user (SO_PEERCRED), reads at most maxMessageBytes
// and never past the announced length, and gives up on a sender that does not finish within
// readTimeoutMs. Each connection is read with its own deadline beside the others, so a silent or slow
// peer holds up nobody but itself. A later start, in turn, talks only to a running copy of its own user.
//
// A running copy that holds the lock is never ended: a later start that cannot hand its message over
// within answerTimeoutMs gives up (kFailed) and leaves it alone. Only a copy that is gone, or has
// released the lock, is replaced: the lock is free then, and this start takes it.
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct IncomingInstanceMessage;  // one connection that the running copy reads (SingleInstance.cpp)

struct SingleInstanceOptions {
    // Names the lock file and the socket: letters, digits, ".", "_" and "-", not "." or "..".
    std::string programKey;
    // The longest message a later start may hand over; longer ones are refused.
    std::size_t maxMessageBytes = 64 * 1024;
    // How long a later start waits for the running copy to take its message.
    int answerTimeoutMs = 5000;
    // How long the running copy waits for the rest of a message once a start has connected.
    int readTimeoutMs = 2000;
};

enum class InstanceClaim {
    kRunning,    // this process is the running copy: it holds the lock and listens
    kForwarded,  // the running copy took the message; this start ends
    kRefused,    // the running copy refused the message (too long); this start ends
    kFailed,     // the running copy did not take it in time (it is left running), or the gate cannot be
                 // used; LastError says why
};

class CSingleInstance {
public:
    using Receiver = std::function<void(std::string message)>;

    explicit CSingleInstance(SingleInstanceOptions options);
    ~CSingleInstance();  // Release()
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    // Becomes the running copy, or hands `message` to the running one. Blocks at most about
    // answerTimeoutMs; a copy that ends or releases the lock meanwhile is replaced.
    InstanceClaim Claim(const std::string& message);

    // The running copy's receiver: every message taken from a later start, in arrival order, on the
    // listener thread (post it on to the user-interface thread; do not block). Messages taken before a
    // receiver is set are kept (a few at most; later ones are refused) and handed to it now.
    void SetReceiver(Receiver receiver);

    // Stops listening, removes the socket and releases the lock, so that the next start becomes the
    // running copy. No receiver call runs or follows once it returns.
    void Release();

    bool IsRunning() const { return m_lockHeld; }
    const std::string& LastError() const { return m_error; }
    std::string LockPath() const;
    std::string SocketPath() const;

    // Messages kept while no receiver is set.
    static constexpr std::size_t kMaxKeptMessages = 8;
    // Connections read at the same time; when one more arrives, the one read longest is dropped (a later
    // start sends its whole message at once, so it is never the oldest for long).
    static constexpr std::size_t kMaxOpenConnections = 16;

private:
    enum class Forward { kTaken, kRefused, kNoAnswer };

    bool PrepareFolder();
    bool OpenLockFile();
    bool BecomeRunning();
    Forward ForwardMessage(const std::string& message, long long deadlineMs);
    std::string NoAnswerError() const;
    void ListenLoop();
    void AcceptConnections(std::vector<IncomingInstanceMessage>& incoming);
    void ServeConnections(std::vector<IncomingInstanceMessage>& incoming);
    bool Deliver(std::string message);
    void CloseAll();

    SingleInstanceOptions m_options;
    std::string m_folder;
    std::string m_error;
    int m_lockFd = -1;
    bool m_lockHeld = false;
    int m_listenFd = -1;
    int m_wakeFd = -1;
    std::thread m_listener;

    std::mutex m_receiverLock;  // guards the receiver and the kept messages; held while the receiver runs
    Receiver m_receiver;
    std::deque<std::string> m_kept;
};
