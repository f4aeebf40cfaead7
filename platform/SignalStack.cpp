/*
 * Gives each calling thread an alternate signal stack, created on first use.
 * PrepareAlternateSignalStack builds a thread_local AlternateStack, whose Prepare maps anonymous
 * memory and registers it with sigaltstack. Its destructor disables and unmaps that stack when the
 * thread exits. A stack that is already installed is left in place and is never freed by this
 * object.
 */
#include "platform/SignalStack.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

namespace {

// Room for a handler built with sanitizers, which use far more stack than a plain build.
constexpr std::size_t kMinimumStackSize = 256 * 1024;

std::size_t StackSize() {
    // sysconf may report -1 or 0 when the value is unknown; that counts as zero, so the result is
    // never below 256 KiB.
    long systemMinimum = sysconf(_SC_SIGSTKSZ);
    return std::max<std::size_t>(kMinimumStackSize,
                                 systemMinimum > 0 ? static_cast<std::size_t>(systemMinimum) : 0);
}

// Owns the calling thread's alternate stack; its destructor runs when the thread ends.
class AlternateStack {
public:
    ~AlternateStack() {
        if (m_memory == nullptr) {
            return;
        }
        stack_t disable{};
        disable.ss_flags = SS_DISABLE;
        sigaltstack(&disable, nullptr);
        munmap(m_memory, m_size);
    }

    bool Prepare() {
        stack_t current{};
        // A stack is already installed when sigaltstack reports one without SS_DISABLE; nothing is
        // mapped then and m_memory stays null, so the destructor leaves that stack alone.
        if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) {
            return true;
        }
        m_size = StackSize();
        void* memory =
            mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (memory == MAP_FAILED) {
            return false;
        }
        stack_t stack{};
        stack.ss_sp = memory;
        stack.ss_size = m_size;
        // If registration fails the mapping is undone and m_memory stays null.
        if (sigaltstack(&stack, nullptr) != 0) {
            munmap(memory, m_size);
            return false;
        }
        // Recorded only after registration succeeds, so the destructor only unregisters a stack
        // this object installed.
        m_memory = memory;
        return true;
    }

private:
    void* m_memory = nullptr;
    std::size_t m_size = 0;
};

}  // namespace

bool PrepareAlternateSignalStack() {
    // thread_local gives one object per thread; a second call on the same thread finds its stack
    // active and returns early.
    thread_local AlternateStack stack;
    return stack.Prepare();
}
