// Layout and paint of a window whose scrolling tile layout holds 10,000 tiles (a picture box and
// an ellipsised name each, like the file view's grid), on the headless backend.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "uilib/UiLib.h"
#include "uilib/backend/headless/HeadlessBackend.h"

using namespace UiLib;

namespace {

constexpr int kTiles = 10000;

// A tile that counts how often it is painted.
class CountingTile : public CVerticalLayoutUI {
public:
    static inline long paints = 0;
    void DoPaint(cairo_t* cr, const RECT& rcPaint) override {
        ++paints;
        CVerticalLayoutUI::DoPaint(cr, rcPaint);
    }
};

class TileWindow : public IWindowBase {
public:
    std::wstring GetWindowClassName() const override { return L"TileWindow"; }
    std::wstring GetSkinFile() override {
        return L"<Window size=\"900,600\"><TileLayout name=\"tiles\" itemsize=\"120,145\" "
               L"childpadding=\"10\" "
               L"vscrollbar=\"true\" bkcolor=\"#FFFFFFFF\"/></Window>";
    }
    CTileLayoutUI* Tiles() { return static_cast<CTileLayoutUI*>(m_PaintManager.FindControl(L"tiles")); }
};

struct Fixture {
    CHeadlessBackend ui;
    TileWindow window;
    HWND hwnd;
    Fixture() {
        hwnd = window.Create(0, L"bench", UI_WNDSTYLE_FRAME, 0);
        CTileLayoutUI* tiles = window.Tiles();
        for (int i = 0; i < kTiles; ++i) {
            auto* tile = new CountingTile;
            auto* picture = new CControlUI;
            picture->SetFixedHeight(100);
            picture->SetBkColor(0xFF90CAF9);
            auto* name = new CLabelUI;
            name->SetText(L"文件 file number " + std::to_wstring(i) + L".txt");
            name->SetAttribute(L"endellipsis", L"true");
            name->SetAttribute(L"align", L"center");
            tile->Add(picture);
            tile->Add(name);
            tiles->Add(tile);
        }
        ui.PumpUntilIdle();
    }
};

// One frame: the whole tree laid out again and the whole window painted.
void BM_LayoutAndPaint10000Tiles(benchmark::State& state) {
    Fixture f;
    CTileLayoutUI* tiles = f.window.Tiles();
    for (auto _ : state) {
        tiles->NeedUpdate();
        SurfacePtr frame = f.ui.Render(f.hwnd);
        benchmark::DoNotOptimize(frame.get());
    }
    state.counters["tiles"] = kTiles;
}
BENCHMARK(BM_LayoutAndPaint10000Tiles)->Unit(benchmark::kMillisecond);

// One frame: scroll by one row, then paint what the scroll made invalid.
void BM_ScrollAndRepaint10000Tiles(benchmark::State& state) {
    Fixture f;
    CTileLayoutUI* tiles = f.window.Tiles();
    int range = tiles->GetScrollRange().cy;
    int position = 0;
    long frames = 0;
    CountingTile::paints = 0;
    for (auto _ : state) {
        position = (position + 155) % range;
        tiles->SetScrollPos({0, position});
        f.ui.PumpUntilIdle();
        ++frames;
    }
    state.counters["tiles_painted_per_frame"] =
        benchmark::Counter(static_cast<double>(CountingTile::paints) / static_cast<double>(frames));
}
BENCHMARK(BM_ScrollAndRepaint10000Tiles)->Unit(benchmark::kMillisecond);

}  // namespace
