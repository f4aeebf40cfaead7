#pragma once
// Shared pieces of the toolkit tests: the headless backend per test and a plain window that
// records its messages.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "uilib/backend/headless/HeadlessBackend.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/core/WindowWnd.h"

namespace uilib_test {

class HeadlessTest : public ::testing::Test {
protected:
    UiLib::CHeadlessBackend ui;
};

// A window that records the messages it gets; onMessage may answer or act on one.
class RecordingWindow : public UiLib::CWindowWnd {
public:
    std::wstring GetWindowClassName() const override { return L"RecordingWindow"; }

    struct Message {
        UINT msg;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> messages;
    std::function<bool(UINT, WPARAM, LPARAM, LRESULT&)> onMessage;
    std::function<void()> onFinal;
    bool deleteOnFinal = false;

    int Count(UINT msg) const {
        int n = 0;
        for (auto& m : messages) {
            n += m.msg == msg ? 1 : 0;
        }
        return n;
    }

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override {
        messages.push_back({uMsg, wParam, lParam});
        LRESULT result = 0;
        if (onMessage && onMessage(uMsg, wParam, lParam, result)) {
            return result;
        }
        return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
    }
    void OnFinalMessage(HWND) override {
        if (onFinal) {
            onFinal();
        }
        if (deleteOnFinal) {
            delete this;
        }
    }
};

}  // namespace uilib_test
