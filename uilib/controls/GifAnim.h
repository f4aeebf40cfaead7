#pragma once
// An animated picture (GIF, or any animation gdk-pixbuf reads) that plays while it is visible.
// Frames follow the toolkit's clock, so the headless backend shows exactly the frame the test
// asks for.
#include "uilib/controls/Control.h"

typedef struct _GdkPixbufAnimation GdkPixbufAnimation;
typedef struct _GdkPixbufAnimationIter GdkPixbufAnimationIter;

namespace UiLib {

class CGifAnimUI : public CControlUI {
public:
    CGifAnimUI();
    ~CGifAnimUI() override;
    std::wstring GetClass() const override { return L"GifAnimUI"; }
    void* GetInterface(const std::wstring& name) override;

    void SetBkImage(const std::wstring& image);  // the animation file
    void SetAutoPlay(bool autoPlay) { m_bAutoPlay = autoPlay; }
    void PlayGif();
    void PauseGif();
    void StopGif();
    bool IsPlaying() const { return m_bPlaying; }
    bool IsAnimated() const;  // more than one frame

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void PaintBkImage(cairo_t* cr) override;

private:
    bool Load();
    void Rewind();       // back to the first frame, at the toolkit's current time
    void ShowCurrent();  // the iterator's picture becomes the frame shown
    void ScheduleNext();
    void UpdatePlaying();
    void Release();

    std::wstring m_sFile;
    bool m_bLoaded = false;
    bool m_bAutoPlay = true;
    bool m_bPlaying = false;
    GdkPixbufAnimation* m_pAnimation = nullptr;
    GdkPixbufAnimationIter* m_pIter = nullptr;
    std::int64_t m_startMs = 0;  // toolkit time of the first frame
    UiImage m_frame;
};

}  // namespace UiLib
