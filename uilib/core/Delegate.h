#pragma once
// Member-function delegates and the event sources of controls (OnInit, OnEvent, OnNotify).
//
//   button->OnNotify += MakeDelegate(this, &CMainFrame::OnMenuClick, L"click");
//   row->OnInit += MakeDelegate(this, &CTaskListItem::OnInit);
//
// A delegate bound with a notification type is called only for notifications of that type.
// Handlers may add or remove delegates, or destroy controls later (see CContainerUI::Remove),
// while the source is being raised.
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "uilib/core/UiEvents.h"

namespace UiLib {

template <typename Arg>
class CDelegate {
public:
    using Function = std::function<bool(Arg&)>;

    explicit CDelegate(Function fn, const void* object = nullptr, std::string method = {},
                       std::wstring notifyType = {})
        : fn_(std::move(fn)),
          object_(object),
          method_(std::move(method)),
          notifyType_(std::move(notifyType)) {}

    bool Matches(const CDelegate& other) const {
        return object_ != nullptr && object_ == other.object_ && method_ == other.method_ &&
               notifyType_ == other.notifyType_;
    }
    bool Invoke(Arg& arg) const {
        if constexpr (std::is_same_v<Arg, TNotifyUI>) {
            if (!notifyType_.empty() && arg.sType != notifyType_) {
                return true;
            }
        }
        return fn_(arg);
    }

private:
    Function fn_;
    const void* object_;
    std::string method_;  // bytes of the member-function pointer, to find the delegate again
    std::wstring notifyType_;
};

template <typename T, typename Arg>
CDelegate<Arg> MakeDelegate(T* object, bool (T::*method)(Arg&), std::wstring notifyType = {}) {
    std::string key(sizeof(method), '\0');
    std::memcpy(key.data(), &method, sizeof(method));
    return CDelegate<Arg>([object, method](Arg& arg) { return (object->*method)(arg); }, object,
                          std::move(key), std::move(notifyType));
}

template <typename Arg>
class CEventSource {
public:
    CEventSource() = default;
    CEventSource(const CEventSource&) = delete;
    CEventSource& operator=(const CEventSource&) = delete;
    // A source destroyed while it is raised (a handler destroyed its control) calls no more delegates.
    ~CEventSource() { Clear(); }

    CEventSource& operator+=(CDelegate<Arg> delegate) {
        entries_.push_back(std::make_shared<Entry>(Entry{std::move(delegate), true}));
        return *this;
    }
    CEventSource& operator+=(typename CDelegate<Arg>::Function fn) {
        return *this += CDelegate<Arg>(std::move(fn));
    }
    CEventSource& operator-=(const CDelegate<Arg>& delegate) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if ((*it)->delegate.Matches(delegate)) {
                (*it)->alive = false;
                entries_.erase(it);
                break;
            }
        }
        return *this;
    }
    bool IsEmpty() const { return entries_.empty(); }
    void Clear() {
        for (auto& entry : entries_) {
            entry->alive = false;
        }
        entries_.clear();
    }
    // Calls every delegate in the order they were added; false when one of them answered false.
    bool operator()(Arg& arg) {
        auto snapshot = entries_;
        bool result = true;
        for (auto& entry : snapshot) {
            if (entry->alive && !entry->delegate.Invoke(arg)) {
                result = false;
            }
        }
        return result;
    }

private:
    struct Entry {
        CDelegate<Arg> delegate;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace UiLib
