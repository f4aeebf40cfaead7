#pragma once
// A replaceable callback that any thread may call while another thread replaces it: callers take a
// reference-counted copy, so a replaced callback stays alive until its running calls return.
#include <functional>
#include <memory>
#include <mutex>
#include <utility>

template <typename... Args>
class CallbackSlot {
public:
    using Function = std::function<void(Args...)>;

    // An empty function clears the slot.
    void Set(Function function) {
        std::shared_ptr<const Function> replacement;
        if (function) {
            replacement = std::make_shared<const Function>(std::move(function));
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        m_function = std::move(replacement);
    }

    // Calls the installed function; false when the slot is empty.
    template <typename... CallArgs>
    bool Call(CallArgs&&... args) const {
        std::shared_ptr<const Function> function;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            function = m_function;
        }
        if (!function) {
            return false;
        }
        (*function)(std::forward<CallArgs>(args)...);
        return true;
    }

private:
    mutable std::mutex m_mutex;
    std::shared_ptr<const Function> m_function;
};
