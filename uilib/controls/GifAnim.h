#pragma once
// An animated picture (GIF, or any animation gdk-pixbuf reads) that plays while it is visible.
// Frames follow the toolkit's clock, so the headless backend shows exactly the frame the test
// asks for.
#include <memory>
#include <vector>

#include "uilib/controls/Control.h"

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
    int GetFrameCount() const { return static_cast<int>(m_frames.size()); }
    int GetCurrentFrame() const { return m_nFrame; }

    void DoInit() override;
    void SetVisible(bool visible = true) override;
    void SetInternVisible(bool visible = true) override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(const std::wstring& name, const std::wstring& value) override;
    void PaintBkImage(cairo_t* cr) override;

private:
    struct Frame {
        UiImage image;
        int delayMs;
    };
    bool LoadFrames();
    void ScheduleNext();
    void UpdatePlaying();

    std::wstring m_sFile;
    std::vector<Frame> m_frames;
    bool m_bLoaded = false;
    bool m_bAutoPlay = true;
    bool m_bPlaying = false;
    int m_nFrame = 0;
};

}  // namespace UiLib
