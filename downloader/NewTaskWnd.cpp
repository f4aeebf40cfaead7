/*
 * Runs the confirmation dialog. SetTaskInfo stores the request before the window exists, and SetUp
 * binds the skin's controls at window init and starts the pre-request. HandleMessage passes the
 * result to OnFileInfoReady, which leaves OK enabled only for a good answer, and OnOk runs
 * PassesOkChecks before closing with IDOK. m_info is the one record that the checks read and
 * update. m_wsFolder keeps the folder as shown, while m_info.folder carries a trailing slash so
 * that a file name can be appended directly.
 */
#include "downloader/NewTaskWnd.h"

#include <filesystem>

#include "common/StringUtil.h"
#include "common/TextConvert.h"
#include "downloader/DownloadRequest.h"
#include "downloader/FolderSpace.h"
#include "downloader/SizeText.h"
#include "platform/FileUtil.h"

namespace {

// The theme's colours (skins/shared/Theme.xml) for the lines the dialog changes.
constexpr std::uint32_t kSecondaryTextColour = 0xFF888F99;
constexpr std::uint32_t kErrorColour = 0xFFEA393A;

// "/tmp/dl" becomes "/tmp/dl/", "/tmp/dl/" stays, and an empty folder becomes "/".
std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool MakeDownloadFolder(const std::string& folder) {
    std::error_code ignored;
    // Success is read back through IsFolder, not the error code, so any outcome that leaves a
    // folder in place counts.
    std::filesystem::create_directories(folder, ignored);
    return IsFolder(folder);
}

// The error of a pre-request without a good status: its HTTP status, or the transport's own error code
// when no answer came (a time-out shows 28, not 0).
std::wstring RequestErrorText(const stNewTaskInfo& info) {
    const long code = info.httpStatus != 0 ? info.httpStatus : info.errCode;
    return StringToWString(FormatString("下载请求错误,错误码:%ld", code));
}

template <typename Control>
Control* FindNamed(UiLib::CPaintManagerUI& manager, const wchar_t* name) {
    return dynamic_cast<Control*>(manager.FindControl(name));
}

}  // namespace

CNewTaskWnd::CNewTaskWnd() = default;
CNewTaskWnd::~CNewTaskWnd() = default;

void CNewTaskWnd::SetTaskInfo(std::string address, std::string folder, std::string name) {
    m_wsFolder = StringToWString(folder);
    m_wsName = StringToWString(name);
    m_info.address = std::move(address);
    m_info.folder = WithTrailingSlash(std::move(folder));
    m_info.fileName = std::move(name);
}

void CNewTaskWnd::Notify(UiLib::TNotifyUI& msg) {
    if (msg.sType == L"windowinit") {
        SetUp();
    }
    IWindowBase::Notify(msg);
}

void CNewTaskWnd::SetUp() {
    m_pEdtFileName = FindNamed<UiLib::CEditUI>(m_PaintManager, L"EdtFileName");
    m_pEditFilePath = FindNamed<UiLib::CEditUI>(m_PaintManager, L"EditFilePath");
    m_pTxtFileSize = FindNamed<UiLib::CLabelUI>(m_PaintManager, L"TxtFileSize");
    m_pTxtDiskSpace = FindNamed<UiLib::CLabelUI>(m_PaintManager, L"TxtDiskSpace");
    m_pTxtError = FindNamed<UiLib::CLabelUI>(m_PaintManager, L"TxtError");
    m_pBtnBrowser = FindNamed<UiLib::CButtonUI>(m_PaintManager, L"BtnBrowser");
    m_pBtnOK = FindNamed<UiLib::CButtonUI>(m_PaintManager, L"BtnOK");
    m_pBtnCancel = FindNamed<UiLib::CButtonUI>(m_PaintManager, L"BtnCancel");
    if (!m_pEdtFileName || !m_pEditFilePath || !m_pTxtFileSize || !m_pTxtDiskSpace || !m_pTxtError ||
        !m_pBtnBrowser || !m_pBtnOK || !m_pBtnCancel) {
        Close(UiLib::IDCANCEL);  // a skin without its controls can confirm nothing
        return;
    }
    // OK stays disabled until OnFileInfoReady; the pre-request starts once, since Start ignores
    // later calls on the same object.
    EnableOk(false);
    m_preRequest.Start(m_hWnd, m_info.address);
    m_pEdtFileName->SetText(m_wsName);
    m_pEditFilePath->SetText(m_wsFolder);
    ShowFreeSpace(kSecondaryTextColour);
    m_pBtnBrowser->OnNotify += UiLib::MakeDelegate(this, &CNewTaskWnd::OnBrowse, L"click");
    m_pBtnOK->OnNotify += UiLib::MakeDelegate(this, &CNewTaskWnd::OnOk, L"click");
    m_pBtnCancel->OnNotify += UiLib::MakeDelegate(this, &CNewTaskWnd::OnCancel, L"click");
    BringToFront();
}

LRESULT CNewTaskWnd::HandleMessage(UINT uMsg, WPARAM wParam, LPARAM lParam) {
    // A wParam of 0 goes on to the base class. The record lives only for this call, so
    // OnFileInfoReady copies the fields it needs into m_info.
    if (uMsg == WM_FILEINFO_READY && wParam != 0) {
        OnFileInfoReady(*reinterpret_cast<const stFileInfo*>(wParam));
        return 0;
    }
    return IWindowBase::HandleMessage(uMsg, wParam, lParam);
}

void CNewTaskWnd::ShowFreeSpace(std::uint32_t colour) {
    const stFolderSpace space = ReadFolderSpace(m_info.folder);
    m_freeSpace = space.freeBytes;
    m_pTxtDiskSpace->SetTextColor(colour);
    m_pTxtDiskSpace->SetText(StringToWString(FormatFreeSpace(space.fileSystem, space.freeBytes)));
}

void CNewTaskWnd::OnFileInfoReady(const stFileInfo& info) {
    if (m_pBtnOK == nullptr) {
        return;
    }
    m_answered = true;
    m_info.fileSize = info.fileSize;
    m_info.httpStatus = info.httpStatus;
    m_info.errCode = info.errCode;
    m_pTxtFileSize->SetText(StringToWString("大小: " + FormatTaskSize(info.fileSize)));
    // OK is enabled first and disabled again in each failing case, so it stays on only when the
    // status is within 200 to 300 and errCode is 0. For example, a 404 shows its status. A 200
    // with neither a length nor an errCode of its own arrives with kNoFileSizeError and shows the
    // general message.
    EnableOk(true);
    if (info.httpStatus < 200 || info.httpStatus > 300) {
        ShowError(RequestErrorText(m_info));
        EnableOk(false);
    } else if (info.errCode != 0) {
        ShowError(L"文件下载信息获取失败.");
        EnableOk(false);
    }
}

void CNewTaskWnd::EnableOk(bool enable) {
    m_pBtnOK->SetEnabled(enable);  // the theme's primary button shows the disabled look
}

void CNewTaskWnd::ShowError(const std::wstring& text) {
    m_pTxtError->SetText(text);
}

void CNewTaskWnd::ShowFolderProblem(const std::wstring& text) {
    m_pTxtDiskSpace->SetTextColor(kErrorColour);
    m_pTxtDiskSpace->SetText(text);
}

bool CNewTaskWnd::OnBrowse(UiLib::TNotifyUI& /*msg*/) {
    UiLib::FolderDialogSpec spec;
    spec.owner = m_hWnd;
    spec.title = L"请选择保存位置";
    // Opens at a folder that exists, even when the request named one that does not.
    spec.initialFolder = NearestExistingFolder(m_info.folder);
    const std::string chosen = UiLib::GetUiBackend().ShowFolderDialog(spec);
    // An empty result leaves the folder as it was.
    if (chosen.empty() || m_pEditFilePath == nullptr) {
        return true;
    }
    m_info.folder = WithTrailingSlash(chosen);
    m_wsFolder = StringToWString(chosen);
    m_pEditFilePath->SetText(m_wsFolder);
    ShowFreeSpace(kSecondaryTextColour);
    return true;
}

bool CNewTaskWnd::PassesOkChecks() {
    if (!m_answered) {
        return false;
    }
    if (m_info.httpStatus < 200 || m_info.httpStatus > 300) {
        ShowError(RequestErrorText(m_info));
        return false;
    }
    // A free space of 0 also stands for one that could not be read, so it is refused. With 1000
    // bytes free, a file of 1000 bytes is refused and one of 999 passes.
    if (m_freeSpace <= 0 || m_info.fileSize >= static_cast<std::uint64_t>(m_freeSpace)) {
        ShowFolderProblem(L"保存目录空间不足!请重新选择.");
        return false;
    }
    // A missing folder is made now, after the user's consent; something else in its place is refused.
    if (!IsFolder(m_info.folder)) {
        std::error_code ignored;
        // m_info.folder ends with "/", so parent_path gives the folder's own path: for "/data/dl/"
        // it checks "/data/dl". Anything existing there that is not a folder counts as occupied.
        const bool occupied =
            std::filesystem::exists(std::filesystem::path(m_info.folder).parent_path(), ignored);
        if (occupied || !MakeDownloadFolder(m_info.folder)) {
            ShowFolderProblem(occupied ? L"无效的保存路径!请重新选择." : L"无效的保存路径,请重新选择.");
            return false;
        }
    }
    // The name is read from the edit only now, so every edit up to OK counts; it is checked after
    // the folder checks.
    m_wsName = m_pEdtFileName->GetText();
    m_info.fileName = WStringToAnsi(m_wsName);
    if (!IsUsableFileName(m_info.fileName)) {
        ShowError(L"请输入正确的文件保存名!");
        return false;
    }
    // An existing regular file of that name is refused, not overwritten.
    if (IsRegularFile(m_info.folder + m_info.fileName)) {
        ShowError(L"该文件已存在!");
        return false;
    }
    return true;
}

bool CNewTaskWnd::OnOk(UiLib::TNotifyUI& /*msg*/) {
    if (PassesOkChecks()) {
        Close(UiLib::IDOK);
    }
    return true;
}

bool CNewTaskWnd::OnCancel(UiLib::TNotifyUI& /*msg*/) {
    Close(UiLib::IDCANCEL);
    return true;
}
