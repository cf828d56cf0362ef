/*
 * Takes the outputs greedily in list order, growing one box around those that fit, so an earlier
 * output can shut out a later one but not the reverse.
 */
#include "canvas_box.h"

#include <algorithm>

Rect holdOutputs(const std::vector<OutputPlace>& outputs, std::vector<Hold>& holds)
{
    holds.assign(outputs.size(), Hold::held);
    Rect box{};
    bool any = false;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const Rect& r = outputs[i].logical;
        std::int64_t w = std::int64_t{r.right} - r.left, h = std::int64_t{r.bottom} - r.top;
        std::int64_t scale = std::max(outputs[i].scale, 1);
        if (canvasPoolBytes(w, h) > largestPool || bufferBytes(w * scale, h * scale) > largestPool) {
            holds[i] = Hold::tooLarge;
            continue;
        }
        // The first output replaces the box instead of joining it: the empty box at 0,0 would
        // stretch a lone output at x 1920..3840 to 0..3840.
        Rect joined = !any ? r
                           : Rect{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
                                  std::max(box.bottom, r.bottom)};
        if (canvasPoolBytes(std::int64_t{joined.right} - joined.left, std::int64_t{joined.bottom} - joined.top) >
            largestPool) {
            holds[i] = Hold::tooFar;
            continue;
        }
        box = joined;
        any = true;
    }
    return box;
}
