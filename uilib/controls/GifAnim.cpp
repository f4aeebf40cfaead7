/*
 * Plays an animated image in a control through gdk-pixbuf. Load reads the file from the skin
 * resources once, and Rewind creates the iterator that tracks the current frame. While playing,
 * the manager's frame timer advances the iterator by the UI time elapsed since m_startMs, copies
 * the frame into m_frame and schedules the next tick from the frame's delay. UpdatePlaying ties
 * playing to visibility and the autoplay flag, and is called on init, on a new image and on each
 * visibility change. The frame is painted centred at its natural size in place of the background
 * image.
 */
#include "uilib/controls/GifAnim.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "platform/ImageDecoder.h"
#include "uilib/builder/SkinResources.h"
#include "uilib/core/UiString.h"
#include "uilib/core/WindowFunctions.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/RenderEngine.h"

// gdk-pixbuf's animation iterator still takes the old GTimeVal; the toolkit's clock feeds it.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

namespace UiLib {

namespace {
constexpr UINT kFrameTimer = 0x4A1F;

// Milliseconds are split into seconds and microseconds: 2345 becomes {2, 345000}.
GTimeVal ToTimeVal(std::int64_t ms) {
    return GTimeVal{static_cast<glong>(ms / 1000), static_cast<glong>(ms % 1000) * 1000};
}
}  // namespace

CGifAnimUI::CGifAnimUI() = default;

CGifAnimUI::~CGifAnimUI() {
    // The timer is killed only through a manager that still exists, and then the animation,
    // iterator and frame are freed.
    if (CPaintManagerUI::IsAlive(m_pManager)) {
        m_pManager->KillTimer(this, kFrameTimer);
    }
    Release();
}

void CGifAnimUI::Release() {
    if (m_pIter != nullptr) {
        g_object_unref(m_pIter);
        m_pIter = nullptr;
    }
    if (m_pAnimation != nullptr) {
        g_object_unref(m_pAnimation);
        m_pAnimation = nullptr;
    }
    m_frame = UiImage();
}

void* CGifAnimUI::GetInterface(const std::wstring& name) {
    return name == L"GifAnim" ? this : CControlUI::GetInterface(name);
}

void CGifAnimUI::SetBkImage(const std::wstring& image) {
    // Playing stops and the old animation is freed, and clearing m_bLoaded makes the next Load
    // read the new file. UpdatePlaying may then start it again.
    StopGif();
    Release();
    m_sFile = image;
    m_bLoaded = false;
    UpdatePlaying();
}

bool CGifAnimUI::Load() {
    // Loading is tried once per file. A failure stays recorded as m_bLoaded with no animation, so
    // later calls return false without reading again.
    if (m_bLoaded) {
        return m_pAnimation != nullptr;
    }
    m_bLoaded = true;
    std::string bytes;
    if (!CSkinResources::Read(m_sFile, bytes)) {
        return false;
    }
    GdkPixbufLoader* loader = DecodeImageData(bytes.data(), bytes.size(), ImageKind::Animation);
    // Its own reference to the animation is taken before the loader is released, so the animation
    // outlives the loader.
    if (loader != nullptr && gdk_pixbuf_loader_get_animation(loader) != nullptr) {
        m_pAnimation = GDK_PIXBUF_ANIMATION(g_object_ref(gdk_pixbuf_loader_get_animation(loader)));
    }
    if (loader != nullptr) {
        g_object_unref(loader);
    }
    if (m_pAnimation != nullptr) {
        // Rewinding right after loading gives a first frame to paint even when the animation never
        // plays.
        Rewind();
    }
    return m_pAnimation != nullptr;
}

bool CGifAnimUI::IsAnimated() const {
    return m_pAnimation != nullptr && !gdk_pixbuf_animation_is_static_image(m_pAnimation);
}

void CGifAnimUI::Rewind() {
    if (m_pIter != nullptr) {
        g_object_unref(m_pIter);
    }
    // The iterator starts at time 0 and is later advanced by the time elapsed since m_startMs, so
    // animation time counts from the last rewind. Without a UI backend the start is 0.
    m_startMs = HasUiBackend() ? GetUiTime() : 0;
    GTimeVal start = ToTimeVal(0);
    m_pIter = gdk_pixbuf_animation_get_iter(m_pAnimation, &start);
    ShowCurrent();
}

void CGifAnimUI::ShowCurrent() {
    m_frame = UiImage::FromPixbuf(gdk_pixbuf_animation_iter_get_pixbuf(m_pIter));
    Invalidate();
}

void CGifAnimUI::DoInit() {
    UpdatePlaying();
}

void CGifAnimUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    UpdatePlaying();
}

void CGifAnimUI::SetInternVisible(bool visible) {
    CControlUI::SetInternVisible(visible);
    UpdatePlaying();
}

void CGifAnimUI::UpdatePlaying() {
    if (m_bAutoPlay && IsVisible() && m_pManager != nullptr) {
        PlayGif();
    } else if (!IsVisible()) {
        PauseGif();
    }
}

void CGifAnimUI::PlayGif() {
    // A call while already playing does not restart, and nothing happens when the file cannot be
    // loaded.
    if (m_bPlaying || m_pManager == nullptr || !Load()) {
        return;
    }
    m_bPlaying = true;
    Rewind();
    ScheduleNext();
}

void CGifAnimUI::PauseGif() {
    m_bPlaying = false;
    if (m_pManager != nullptr) {
        m_pManager->KillTimer(this, kFrameTimer);
    }
}

void CGifAnimUI::StopGif() {
    PauseGif();
    if (m_pAnimation != nullptr) {
        Rewind();
    }
}

void CGifAnimUI::ScheduleNext() {
    if (!IsAnimated() || m_pManager == nullptr) {
        return;
    }
    int delay = gdk_pixbuf_animation_iter_get_delay_time(m_pIter);
    // In gdk-pixbuf, -1 means the frame is shown forever, so no timer is set. A delay of 0 is
    // replaced by 100 ms, and static images schedule nothing.
    if (delay >= 0) {
        m_pManager->SetTimer(this, kFrameTimer, static_cast<UINT>(delay > 0 ? delay : 100));
    }
}

void CGifAnimUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kFrameTimer) {
        // A tick that arrives after a pause does nothing.
        if (m_bPlaying && m_pIter != nullptr) {
            GTimeVal now = ToTimeVal(GetUiTime() - m_startMs);
            gdk_pixbuf_animation_iter_advance(m_pIter, &now);
            ShowCurrent();
            ScheduleNext();
        }
        return;
    }
    CControlUI::DoEvent(event);
}

void CGifAnimUI::SetAttribute(const std::wstring& name, const std::wstring& value) {
    if (name == L"bkimage" || name == L"image") {
        SetBkImage(value);
    } else if (name == L"autoplay") {
        SetAutoPlay(ParseBool(value));
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CGifAnimUI::PaintBkImage(cairo_t* cr) {
    // Painting loads the file itself, so the first frame is shown even if the animation never
    // plays.
    if (!Load() || m_frame.IsNull()) {
        return;
    }
    // The frame is centred: with a width of 100 and a 60-px frame, x is left + 20. Larger frames
    // extend equally on both sides.
    int x = m_rcItem.left + (GetWidth() - m_frame.Width()) / 2;
    int y = m_rcItem.top + (GetHeight() - m_frame.Height()) / 2;
    CRenderEngine::DrawImage(cr, m_frame, {x, y, x + m_frame.Width(), y + m_frame.Height()}, m_rcPaint);
}

}  // namespace UiLib

G_GNUC_END_IGNORE_DEPRECATIONS
