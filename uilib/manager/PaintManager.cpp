/*
 * Runs one window's control tree, with a process-wide registry of live managers so that a manager
 * pointer can be tested before use. A shared flag expires on destruction, so notification code and
 * posted tasks can tell that the manager died during a call. The root tree is laid out lazily by
 * UpdateLayout before painting. Controls leaving the tree are dropped from focus, hover, timers
 * and option groups by ReapObjects and deleted later from a posted task. Control timers map onto
 * window timer ids from a counter, and fonts, images, attribute lists and styles live in maps
 * keyed by id or name.
 */
#include "uilib/manager/PaintManager.h"

#include <algorithm>
#include <mutex>
#include <set>

#include "platform/Paths.h"
#include "uilib/builder/SkinResources.h"
#include "uilib/core/UiBackend.h"
#include "uilib/core/UiString.h"
#include "uilib/core/WindowFunctions.h"

namespace UiLib {

namespace {

// Holds the address of every manager that has been constructed and not yet destroyed; the mutex
// guards the set against concurrent IsAlive, constructor and destructor calls.
struct LiveManagers {
    std::mutex mutex;
    std::set<const CPaintManagerUI*> managers;
};

// A function-local static, so the registry exists on first use whatever order static objects in
// other files are built in.
LiveManagers& Live() {
    static LiveManagers live;
    return live;
}

// Shared by all managers; SetInstancePath keeps it ending with '/' unless it is empty.
std::wstring& InstancePath() {
    static std::wstring path;
    return path;
}

// Makes "img\btn.png" and "img/btn.png" the same key in m_images, so both spellings share one
// cache entry.
std::wstring NormaliseImageName(std::wstring name) {
    for (auto& ch : name) {
        if (ch == L'\\') {
            ch = L'/';
        }
    }
    return name;
}

// Window timer ids given to control timers start here and count upward, one per new control/id
// pair.
constexpr UINT_PTR kFirstControlTimer = 0x7FFF0000;

}  // namespace

CPaintManagerUI::CPaintManagerUI()
    : m_nextTimerId(kFirstControlTimer), m_alive(std::make_shared<bool>(true)) {
    std::lock_guard<std::mutex> lock(Live().mutex);
    Live().managers.insert(this);
}

// The flag is cleared first, so a posted cleanup task that checks it sees a dead manager. Window
// timers are killed before the root is deleted so that no timer fires into a freed control.
CPaintManagerUI::~CPaintManagerUI() {
    *m_alive = false;
    if (CWindowWnd* window = FindWindowObject(m_hWndPaint)) {
        window->SetKeyboardSink(nullptr);
        for (auto& [windowTimer, timer] : m_timers) {
            window->KillTimer(windowTimer);
        }
    }
    m_timers.clear();
    delete m_pRoot;
    m_pRoot = nullptr;
    FlushDelayedCleanups();
    std::lock_guard<std::mutex> lock(Live().mutex);
    Live().managers.erase(this);
}

// Compares addresses only and does not dereference the pointer, so it can be given a pointer to a
// manager that is already gone.
bool CPaintManagerUI::IsAlive(const CPaintManagerUI* manager) {
    if (manager == nullptr) {
        return false;
    }
    std::lock_guard<std::mutex> lock(Live().mutex);
    return Live().managers.count(manager) != 0;
}

// The argument is ignored: the path always comes from the running program's folder, converted from
// UTF-8.
void CPaintManagerUI::SetInstance(void* /*instance*/) {
    std::wstring folder = Utf8ToWide(GetProgramFolder());
    SetInstancePath(folder);
}

std::wstring CPaintManagerUI::GetInstancePath() {
    return InstancePath();
}

// Example: "/opt/app" is stored as "/opt/app/", a path that already ends in '/' is kept as it is,
// and an empty path stays empty.
void CPaintManagerUI::SetInstancePath(const std::wstring& path) {
    InstancePath() = path;
    if (!InstancePath().empty() && InstancePath().back() != L'/') {
        InstancePath().push_back(L'/');
    }
}

void CPaintManagerUI::SetResourcePath(const std::wstring& path) {
    CSkinResources::SetFolder(path);
}

std::wstring CPaintManagerUI::GetResourcePath() {
    return CSkinResources::GetFolder();
}

bool CPaintManagerUI::SetResourceZip(const void* data, std::size_t size) {
    return CSkinResources::SetZip(data, size);
}

int CPaintManagerUI::MessageLoop() {
    return RunMessageLoop();
}

// Later calls look the window up through m_hWndPaint (timers, invalidation, layout), so Init must
// run first. Until then those calls do nothing or fail.
void CPaintManagerUI::Init(HWND hwnd) {
    m_hWndPaint = hwnd;
    m_toolTip.SetOwner(hwnd);
    if (CWindowWnd* window = FindWindowObject(hwnd)) {
        window->SetKeyboardSink(this);
    }
}

// A replaced root is queued for delayed deletion instead of being deleted at once, and
// re-attaching the same root queues nothing. Zeroing m_rcLastLayout makes the next UpdateLayout
// lay out the new root in full.
bool CPaintManagerUI::AttachDialog(CControlUI* root) {
    if (m_pRoot != nullptr && m_pRoot != root) {
        AddDelayedCleanup(m_pRoot);
    }
    m_pRoot = root;
    m_bUpdateNeeded = true;
    m_rcLastLayout = {};
    return InitControls(root, nullptr);
}

bool CPaintManagerUI::InitControls(CControlUI* control, CControlUI* parent) {
    if (control == nullptr) {
        return false;
    }
    // With no parent given, the control keeps the parent it already has.
    control->SetManager(this, parent != nullptr ? parent : control->GetParent(), true);
    return true;
}

CControlUI* CPaintManagerUI::FindControl(const std::wstring& name) const {
    return m_pRoot == nullptr ? nullptr : FindSubControlByName(m_pRoot, name);
}

CControlUI* CPaintManagerUI::FindControl(POINT pt) const {
    return m_pRoot == nullptr ? nullptr : m_pRoot->HitTest(pt);
}

// Returns the first control in Visit order whose name matches. An empty name returns null, so
// unnamed controls are never matched.
CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, const std::wstring& name) const {
    if (parent == nullptr || name.empty()) {
        return nullptr;
    }
    CControlUI* found = nullptr;
    parent->Visit([&](CControlUI* control) {
        if (control->GetName() == name) {
            found = control;
            return VisitResult::Stop;
        }
        return VisitResult::Continue;
    });
    return found;
}

void CPaintManagerUI::Invalidate(const RECT& rc) {
    if (CWindowWnd* window = FindWindowObject(m_hWndPaint)) {
        window->Invalidate(rc);
    }
}

// Does a full layout when the root asks for one or the client rectangle changed. Otherwise, if the
// manager was flagged, it re-lays only the outermost flagged controls at their current rectangles;
// their children are skipped because a container's SetPos places them.
void CPaintManagerUI::UpdateLayout() {
    CWindowWnd* window = FindWindowObject(m_hWndPaint);
    if (m_pRoot == nullptr || window == nullptr) {
        return;
    }
    RECT client = window->GetClientRect();
    if (client.IsEmpty()) {
        // Returning early leaves m_bUpdateNeeded set, so the layout runs on the first call with a
        // non-empty client area.
        return;
    }
    if (m_pRoot->IsUpdateNeeded() || !(client == m_rcLastLayout)) {
        m_rcLastLayout = client;
        m_pRoot->SetPos(client, true);
    } else if (m_bUpdateNeeded) {
        m_pRoot->Visit([](CControlUI* control) {
            if (control->IsUpdateNeeded()) {
                control->SetPos(control->GetPos(), true);
                return VisitResult::SkipChildren;
            }
            return VisitResult::Continue;
        });
    }
    m_bUpdateNeeded = false;
}

void CPaintManagerUI::Paint(cairo_t* cr, const RECT& rcPaint) {
    // Layout comes first so painting uses current positions.
    UpdateLayout();
    if (m_pRoot != nullptr) {
        m_pRoot->DoPaint(cr, rcPaint);
    }
}

void CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    // Adding a notifier twice has no effect, and RemoveNotifier removes every copy.
    if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) == m_notifiers.end()) {
        m_notifiers.push_back(notifier);
    }
}

void CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
    m_notifiers.erase(std::remove(m_notifiers.begin(), m_notifiers.end(), notifier), m_notifiers.end());
}

bool CPaintManagerUI::SendNotify(CControlUI* control, const std::wstring& type, WPARAM wParam,
                                 LPARAM lParam) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = control;
    msg.wParam = wParam;
    msg.lParam = lParam;
    return SendNotify(msg);
}

bool CPaintManagerUI::SendNotify(TNotifyUI& msg) {
    msg.dwTimestamp = GetUiTime();
    msg.ptMouse = m_ptLastMouse;
    // A delegate or a notifier may destroy the window (and this manager with it): nothing here is
    // touched once that happened.
    std::weak_ptr<bool> alive = m_alive;
    if (msg.pSender != nullptr) {
        msg.pSender->OnNotify(msg);
        if (alive.expired()) {
            return false;
        }
    }
    // The copy is iterated so that a notifier adding or removing notifiers cannot invalidate the
    // loop. Each entry is re-checked against the live list, so one removed during the loop is
    // skipped; one added during the loop waits for the next notification.
    auto notifiers = m_notifiers;
    for (INotifyUI* notifier : notifiers) {
        if (alive.expired()) {
            return false;
        }
        if (std::find(m_notifiers.begin(), m_notifiers.end(), notifier) != m_notifiers.end()) {
            notifier->Notify(msg);
        }
    }
    return !alive.expired();
}

void CPaintManagerUI::AddPreMessageFilter(IMessageFilterUI* filter) {
    // Unlike notifiers, filters may be added twice; removal drops every copy.
    m_preMessageFilters.push_back(filter);
}

void CPaintManagerUI::RemovePreMessageFilter(IMessageFilterUI* filter) {
    m_preMessageFilters.erase(std::remove(m_preMessageFilters.begin(), m_preMessageFilters.end(), filter),
                              m_preMessageFilters.end());
}

void CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
    m_messageFilters.push_back(filter);
}

void CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
    m_messageFilters.erase(std::remove(m_messageFilters.begin(), m_messageFilters.end(), filter),
                           m_messageFilters.end());
}

// The same control and id reuse their window timer and re-arm it with the new interval. Example:
// A/1 gets the first id, A/2 the next one, and A/1 again reuses the first.
bool CPaintManagerUI::SetTimer(CControlUI* control, UINT timerId, UINT elapseMs) {
    CWindowWnd* window = FindWindowObject(m_hWndPaint);
    if (control == nullptr || window == nullptr) {
        return false;
    }
    for (auto& [windowTimer, timer] : m_timers) {
        if (timer.control == control && timer.id == timerId) {
            window->SetTimer(windowTimer, elapseMs);
            return true;
        }
    }
    UINT_PTR windowTimer = m_nextTimerId++;
    m_timers[windowTimer] = ControlTimer{control, timerId};
    window->SetTimer(windowTimer, elapseMs);
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT timerId) {
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
        if (it->second.control == control && it->second.id == timerId) {
            if (CWindowWnd* window = FindWindowObject(m_hWndPaint)) {
                window->KillTimer(it->first);
            }
            // The mapping is erased even when the window is gone, so the pair can be set again
            // later.
            m_timers.erase(it);
            return true;
        }
    }
    return false;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
    CWindowWnd* window = FindWindowObject(m_hWndPaint);
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->second.control == control) {
            if (window != nullptr) {
                window->KillTimer(it->first);
            }
            // erase returns the next iterator, so removing entries doesn't break the walk.
            it = m_timers.erase(it);
        } else {
            ++it;
        }
    }
}

// Clears every reference the manager holds to the control. If it was hovered, its tooltip is
// hidden as well.
void CPaintManagerUI::ReapObjects(CControlUI* control) {
    if (m_pFocus == control) {
        m_pFocus = nullptr;
    }
    if (m_pEventHover == control) {
        m_pEventHover = nullptr;
        HideToolTip();
    }
    if (m_pEventClick == control) {
        m_pEventClick = nullptr;
    }
    if (m_pEventRClick == control) {
        m_pEventRClick = nullptr;
    }
    if (m_pRoot == control) {
        m_pRoot = nullptr;
    }
    KillTimer(control);
    for (auto& [group, members] : m_optionGroups) {
        members.erase(std::remove(members.begin(), members.end(), control), members.end());
    }
}

void CPaintManagerUI::AddDelayedCleanup(CControlUI* control) {
    if (control == nullptr) {
        return;
    }
    // The control is detached (no parent) at once, and only its deletion waits.
    control->SetManager(this, nullptr, false);
    m_delayedCleanup.push_back(control);
    // One task is posted per batch, and controls queued before it runs join that batch.
    if (m_bCleanupPosted) {
        return;
    }
    m_bCleanupPosted = true;
    std::weak_ptr<bool> alive = m_alive;
    // The lambda captures this, so it first locks the weak flag and only flushes while the manager
    // is still alive.
    PostTask([this, alive] {
        auto flag = alive.lock();
        if (flag && *flag) {
            FlushDelayedCleanups();
        }
    });
}

void CPaintManagerUI::FlushDelayedCleanups() {
    m_bCleanupPosted = false;
    // Swapping empties the queue before deleting, so controls queued by a destructor go into a
    // fresh batch, which the loop then deletes as well.
    while (!m_delayedCleanup.empty()) {
        std::vector<CControlUI*> doomed;
        doomed.swap(m_delayedCleanup);
        for (CControlUI* control : doomed) {
            delete control;
        }
    }
}

void CPaintManagerUI::AddOptionGroup(const std::wstring& group, CControlUI* control) {
    // operator[] creates the group on its first member, and the same control is never added twice.
    auto& members = m_optionGroups[group];
    if (std::find(members.begin(), members.end(), control) == members.end()) {
        members.push_back(control);
    }
}

std::vector<CControlUI*> CPaintManagerUI::GetOptionGroup(const std::wstring& group) const {
    auto it = m_optionGroups.find(group);
    // Returns a copy, so callers may change the group while iterating the result; an unknown group
    // gives an empty list.
    return it == m_optionGroups.end() ? std::vector<CControlUI*>{} : it->second;
}

// A group whose last member is removed stays in the map, empty.
void CPaintManagerUI::RemoveOptionGroup(const std::wstring& group, CControlUI* control) {
    auto it = m_optionGroups.find(group);
    if (it != m_optionGroups.end()) {
        it->second.erase(std::remove(it->second.begin(), it->second.end(), control), it->second.end());
    }
}

// Reusing an id replaces that font, and the root is flagged for layout because text sizes may
// change.
void CPaintManagerUI::AddFont(int id, const std::wstring& family, int size, bool bold, bool underline,
                              bool italic, bool isDefault) {
    m_fonts[id] = std::make_unique<UiFont>(family, size, bold, underline, italic);
    if (isDefault) {
        m_defaultFont = id;
    }
    if (m_pRoot != nullptr) {
        m_pRoot->NeedUpdate();
    }
}

const UiFont& CPaintManagerUI::GetDefaultFont() const {
    auto it = m_fonts.find(m_defaultFont);
    if (it != m_fonts.end()) {
        return *it->second;
    }
    // When no default font is registered, a built-in 12-size font is used; it is thread_local, so
    // the returned reference stays valid.
    thread_local UiFont builtIn(UiFont::kDefaultFamily, 12, false, false, false);
    return builtIn;
}

const UiFont& CPaintManagerUI::GetFont(int index) const {
    auto it = m_fonts.find(index);
    // An unknown index, -1 included unless a font was registered under it, gives the default font.
    return it != m_fonts.end() ? *it->second : GetDefaultFont();
}

const TImageInfo* CPaintManagerUI::GetImage(const std::wstring& name) {
    if (name.empty()) {
        return nullptr;
    }
    // The lookup key is normalised, so cached misses and hits are shared between slash spellings.
    std::wstring key = NormaliseImageName(name);
    auto it = m_images.find(key);
    if (it != m_images.end()) {
        return it->second.image.IsNull() ? nullptr : &it->second;
    }
    std::string bytes;
    TImageInfo info;
    // A failed read or decode leaves a null image, whose zero width and height are stored along
    // with it.
    if (CSkinResources::Read(key, bytes)) {
        info.image = UiImage::LoadMemory(bytes.data(), bytes.size());
    }
    info.cx = info.image.Width();
    info.cy = info.image.Height();
    auto& stored = m_images[key] = info;  // a missing image is remembered too, and not read again
    return stored.image.IsNull() ? nullptr : &stored;
}

const TImageInfo* CPaintManagerUI::AddImage(const std::wstring& name, const UiImage& image, int cx, int cy,
                                            bool alpha) {
    if (name.empty() || image.IsNull()) {
        return nullptr;
    }
    // A negative cx or cy takes the image's own width or height. The entry replaces any cached
    // one, including a remembered miss, and the root is invalidated to repaint.
    TImageInfo info{image, cx < 0 ? image.Width() : cx, cy < 0 ? image.Height() : cy, alpha};
    auto& stored = m_images[NormaliseImageName(name)] = info;
    if (m_pRoot != nullptr) {
        m_pRoot->Invalidate();
    }
    // Points into a map node, which stays valid until RemoveImage erases that name.
    return &stored;
}

bool CPaintManagerUI::RemoveImage(const std::wstring& name) {
    // After removal the next GetImage for the name reads the file again.
    return m_images.erase(NormaliseImageName(name)) > 0;
}

void CPaintManagerUI::AddDefaultAttributeList(const std::wstring& className, const std::wstring& list) {
    // A later list for the same class replaces the earlier one; unknown classes give an empty
    // string.
    m_defaultAttributes[className] = list;
}

std::wstring CPaintManagerUI::GetDefaultAttributeList(const std::wstring& className) const {
    auto it = m_defaultAttributes.find(className);
    return it == m_defaultAttributes.end() ? std::wstring{} : it->second;
}

void CPaintManagerUI::AddStyle(const std::wstring& name, const std::wstring& list) {
    // Styles follow the same rules: replaced on reuse, and an empty string when unknown.
    m_styles[name] = list;
}

std::wstring CPaintManagerUI::GetStyle(const std::wstring& name) const {
    auto it = m_styles.find(name);
    return it == m_styles.end() ? std::wstring{} : it->second;
}

}  // namespace UiLib
