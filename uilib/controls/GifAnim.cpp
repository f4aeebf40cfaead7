#include "uilib/controls/GifAnim.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include "uilib/builder/SkinResources.h"
#include "uilib/core/UiString.h"
#include "uilib/manager/PaintManager.h"
#include "uilib/render/RenderEngine.h"

namespace UiLib {

namespace {
constexpr UINT kFrameTimer = 0x4A1F;
constexpr int kDefaultDelayMs = 100;
constexpr size_t kMaxFrames = 1000;
}  // namespace

CGifAnimUI::CGifAnimUI() = default;

CGifAnimUI::~CGifAnimUI() {
    if (CPaintManagerUI::IsAlive(m_pManager)) {
        m_pManager->KillTimer(this, kFrameTimer);
    }
}

void* CGifAnimUI::GetInterface(const std::wstring& name) {
    return name == L"GifAnim" ? this : CControlUI::GetInterface(name);
}

void CGifAnimUI::SetBkImage(const std::wstring& image) {
    StopGif();
    m_sFile = image;
    m_frames.clear();
    m_bLoaded = false;
    UpdatePlaying();
}

bool CGifAnimUI::LoadFrames() {
    if (m_bLoaded) {
        return !m_frames.empty();
    }
    m_bLoaded = true;
    std::string bytes;
    if (!CSkinResources::Read(m_sFile, bytes)) {
        return false;
    }
    GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
    bool ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data()), bytes.size(), nullptr);
    ok = gdk_pixbuf_loader_close(loader, nullptr) && ok;
    GdkPixbufAnimation* animation = ok ? gdk_pixbuf_loader_get_animation(loader) : nullptr;
    if (animation != nullptr) {
        // Step through one loop of the animation; the iterator hands out the first frame's
        // picture again when the loop is complete.
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        GTimeVal time{0, 0};
        GdkPixbufAnimationIter* iter = gdk_pixbuf_animation_get_iter(animation, &time);
        GdkPixbuf* first = gdk_pixbuf_animation_iter_get_pixbuf(iter);
        for (size_t i = 0; i < kMaxFrames; ++i) {
            GdkPixbuf* picture = gdk_pixbuf_animation_iter_get_pixbuf(iter);
            if (i > 0 && picture == first) {
                break;
            }
            int delay = gdk_pixbuf_animation_iter_get_delay_time(iter);
            m_frames.push_back({UiImage::FromPixbuf(picture), delay > 0 ? delay : kDefaultDelayMs});
            if (delay < 0) {
                break;  // a still picture
            }
            g_time_val_add(&time, static_cast<glong>(delay) * 1000);
            gdk_pixbuf_animation_iter_advance(iter, &time);
        }
        g_object_unref(iter);
        G_GNUC_END_IGNORE_DEPRECATIONS
    }
    g_object_unref(loader);
    return !m_frames.empty();
}

void CGifAnimUI::DoInit() { UpdatePlaying(); }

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
    if (m_bPlaying || m_pManager == nullptr || !LoadFrames()) {
        return;
    }
    m_bPlaying = true;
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
    m_nFrame = 0;
    Invalidate();
}

void CGifAnimUI::ScheduleNext() {
    if (m_frames.size() > 1 && m_pManager != nullptr) {
        m_pManager->SetTimer(this, kFrameTimer, static_cast<UINT>(m_frames[static_cast<size_t>(m_nFrame)].delayMs));
    }
}

void CGifAnimUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == kFrameTimer) {
        if (m_bPlaying && !m_frames.empty()) {
            m_nFrame = (m_nFrame + 1) % static_cast<int>(m_frames.size());
            Invalidate();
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
    if (!LoadFrames()) {
        return;
    }
    const UiImage& image = m_frames[static_cast<size_t>(m_nFrame)].image;
    int x = m_rcItem.left + (GetWidth() - image.Width()) / 2;
    int y = m_rcItem.top + (GetHeight() - image.Height()) / 2;
    CRenderEngine::DrawImage(cr, image, {x, y, x + image.Width(), y + image.Height()}, m_rcPaint);
}

}  // namespace UiLib
