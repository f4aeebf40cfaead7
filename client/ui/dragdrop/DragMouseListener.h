#pragma once
// CDragMouseListener: how the main window's drop target (CDragDropHandler) tells the file view about a
// drag over the window and its drop. Points are client coordinates of the main window; the dropped
// data is the list of local paths (absolute, UTF-8). User-interface thread only.
#include <string>
#include <vector>

class CDragMouseListener {
public:
    virtual void OnDragOver(int x, int y) = 0;
    virtual void OnDragIn(int x, int y) = 0;
    virtual void OnDragOut() = 0;
    virtual void OnDrop(const std::vector<std::string>& paths, int x, int y) = 0;

protected:
    ~CDragMouseListener() = default;
};
