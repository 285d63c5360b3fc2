/*
 * Draws text from cached runs, keyed by font name, size and text, and drops the least recently
 * used run when full.
 */
#include "platform/web/CoverageText.h"

#include <utility>

namespace yr::web {
namespace {

// Colour stays out of the key, since it is applied only when blending: one mask serves every
// colour.
std::string RunKey(const TFont& font, std::string_view text) {
    std::string key = font.Name;
    key += '\0';
    key += std::to_string(font.Size);
    key += '\0';
    key += text;
    return key;
}

} // namespace

const TTextRun& CoverageTextRenderer::Run(const TFont& font, std::string_view text) {
    std::string key = RunKey(font, text);
    if (const auto it = runs_.find(key); it != runs_.end()) {
        // Moves the key to the front without copying it; splice keeps the stored Age iterator
        // valid.
        order_.splice(order_.begin(), order_, it->second.Age);
        return it->second.Text;
    }
    // A mask of the wrong size raises here, before the cache makes room for it.
    TTextRun run(rasterizer_.Render(font.Name, PixelsForPoints(font.Size), text));
    if (runs_.size() >= cacheSize_) {
        // The map entry goes first, because its key is read from the list's last node.
        runs_.erase(order_.back());
        order_.pop_back();
    }
    order_.push_front(key);
    return runs_.emplace(std::move(key), TRun{std::move(run), order_.begin()}).first->second.Text;
}

void CoverageTextRenderer::TextOut(TSurface& surface, std::int32_t x, std::int32_t y, std::string_view text,
                                   const TFont& font) {
    if (text.empty() || font.Size <= 0) return;
    Run(font, text).BlendOnto(surface, x, y, font.Color);
}

} // namespace yr::web
