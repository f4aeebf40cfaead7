#pragma once
// The download shell's confirmation dialog ("NewTaskWnd.xml"), run modally over the task window for
// every request. It shows the file name (editable), the target folder (changeable with the folder
// chooser), the free space of the folder's file system and the file's size, which a pre-request on a
// thread of its own learns. OK stays disabled until that answer has come and was good; the checks at OK
// come in order and the first that fails says why and keeps the dialog open. Nothing is created on disk
// before OK: a missing target folder is made only then.
#include <cstdint>
#include <string>

#include "downloader/FileInfoRequest.h"
#include "downloader/PreRequestThread.h"
#include "uilib/UiLib.h"

// What the dialog hands to the task list on OK.
struct stNewTaskInfo {
    std::string fileName;  // IsUsableFileName (downloader/DownloadRequest.h)
    std::string address;
    std::string folder;  // always ends with "/"
    std::uint64_t fileSize = 0;
    long httpStatus = 0;
    long errCode = 0;
};

class CNewTaskWnd : public UiLib::IWindowBase {
public:
    CNewTaskWnd();
    ~CNewTaskWnd() override;

    // Before the window is created.
    void SetTaskInfo(std::string address, std::string folder, std::string name);
    const stNewTaskInfo& GetTaskInfo() const { return m_info; }

    std::wstring GetWindowClassName() const override { return L"NEW_TASK_WND"; }
    std::wstring GetSkinFile() override { return L"NewTaskWnd.xml"; }
    void Notify(UiLib::TNotifyUI& msg) override;

protected:
    LRESULT HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void SetUp();
    void ShowFreeSpace(std::uint32_t colour);
    void OnFileInfoReady(const stFileInfo& info);
    void EnableOk(bool enable);
    void ShowError(const std::wstring& text);
    void ShowFolderProblem(const std::wstring& text);
    bool PassesOkChecks();
    bool OnBrowse(UiLib::TNotifyUI& msg);
    bool OnOk(UiLib::TNotifyUI& msg);
    bool OnCancel(UiLib::TNotifyUI& msg);

    UiLib::CEditUI* m_pEdtFileName = nullptr;
    UiLib::CEditUI* m_pEditFilePath = nullptr;
    UiLib::CLabelUI* m_pTxtFileSize = nullptr;
    UiLib::CLabelUI* m_pTxtDiskSpace = nullptr;
    UiLib::CLabelUI* m_pTxtError = nullptr;
    UiLib::CButtonUI* m_pBtnBrowser = nullptr;
    UiLib::CButtonUI* m_pBtnOK = nullptr;
    UiLib::CButtonUI* m_pBtnCancel = nullptr;
    std::wstring m_wsName;
    std::wstring m_wsFolder;  // as given or chosen, shown in EditFilePath
    CPreRequestThread m_preRequest;
    std::int64_t m_freeSpace = 0;
    bool m_answered = false;  // the pre-request's answer has come
    stNewTaskInfo m_info;
};
