#pragma once
// A nested run of the toolkit's message loop on the UI thread, for what GTK finishes later (a drag,
// a file dialog): window timers, posted messages and GTK events all go on meanwhile, as in a modal
// window's loop.
#include <functional>

namespace UiLib {

// Runs the calling thread's loop until done() holds. The callback that makes done() true calls
// WakeNestedLoop so the loop looks again. A quit message met on the way ends the loop early and is
// posted again for the outer loop; the answer is then false.
bool RunNestedLoop(const std::function<bool()>& done);
void WakeNestedLoop();

}  // namespace UiLib
