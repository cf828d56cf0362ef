#include "menu_diff.h"

#include <algorithm>
#include <cstring>

namespace {

// Rows of one kind: a separator stays one, and an item keeps its toggle type.
bool sameKind(const TrayRow& a, const TrayRow& b)
{
    return a.label.empty() == b.label.empty() && std::strcmp(a.toggle, b.toggle) == 0;
}

}  // namespace

MenuDiff menuDiff(const std::vector<TrayRow>& shown, const std::vector<TrayRow>& now)
{
    MenuDiff diff;
    diff.layout = !std::equal(shown.begin(), shown.end(), now.begin(), now.end(), sameKind);
    if (diff.layout)
        return diff;
    for (std::size_t i = 0; i < now.size(); ++i)
        if (now[i].label != shown[i].label || now[i].checked != shown[i].checked)
            diff.changed.push_back(static_cast<std::int32_t>(i + 1));
    return diff;
}
