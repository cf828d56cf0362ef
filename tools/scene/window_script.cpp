#include "window_script.h"

void writeWindowScript(std::ostream& out, const Rect& screen, const std::vector<WindowInfo>& windows,
                       const char* className)
{
    out << "seed 1\nscreen " << screen.right - screen.left << ' ' << screen.bottom - screen.top;
    if (screen.left != 0 || screen.top != 0)
        out << ' ' << screen.left << ' ' << screen.top;
    out << "\ndesktop\n";
    for (const WindowInfo& w : windows) {
        out << "window " << w.id << ' ' << (w.taskbar ? "Shell_TrayWnd" : className) << ' ' << w.rect.left << ' '
            << w.rect.top << ' ' << w.rect.right << ' ' << w.rect.bottom;
        if (!w.visible)
            out << " hidden";
        if (w.minimised)
            out << " minimised";
        if (w.auxiliary)
            out << " tool";
        if (w.cloaked)
            out << " cloaked";
        if (!w.hasRect)
            out << " norect";
        if (w.self)
            out << " self";
        if (w.panelAtTop)
            out << " panel";
        if (w.hasMonitor)
            out << " monitor=" << w.monitorTop;
        else
            out << " nomonitor";
        out << '\n';
    }
    out << "step 0.001\ndump\n";
}
