/*
 * Counts each message by its shortened text and passes text and count to the page, where one list
 * item per text shows them.
 */
#include "platform/web/PageErrorSink.h"

#include "platform/web/PageMessage.h"

#include <emscripten.h>

namespace yr::web {
namespace {

// clang-format off
EM_JS(void, ShowOnPage, (const char* message, int times), {
    const text = UTF8ToString(message);
    if (times === 1) console.error("yulerunner: " + text);
    const list = Module.yrPage.errors;
    if (!list) return;
    let item = Array.from(list.children).find((li) => li.dataset.message === text);
    if (!item) {
        item = document.createElement("li");
        item.dataset.message = text;
        list.appendChild(item);
    }
    item.textContent = times > 1 ? text + " (" + times + " times)" : text;
    list.hidden = false;
});

// Hides the emptied list; ShowOnPage shows it again with the next message.
EM_JS(void, ClearPage, (), {
    const list = Module.yrPage.errors;
    if (!list) return;
    list.replaceChildren();
    list.hidden = true;
});
// clang-format on

} // namespace

void PageErrorSink::ShowError(const std::string& message) {
    const std::string shown = PageMessage(message);
    // A new message starts at 0 and becomes 1, the count on which ShowOnPage also writes to the
    // console.
    const int times = ++shown_[shown];
    ShowOnPage(shown.c_str(), times);
}

void PageErrorSink::Clear() {
    // Counts go together with the items, so a message that comes back counts as new.
    shown_.clear();
    ClearPage();
}

} // namespace yr::web
