#pragma once
// Errors for a person at the page: a message shows in the page's error list the first time it
// comes up; the same message again only counts up beside it, so an error repeated every tick
// cannot bury the page. The first time, the message also goes to the browser's console. A long
// message shows cut short (PageMessage.h).
#include "platform/ErrorSink.h"

#include <map>
#include <string>

namespace yr::web {

class PageErrorSink final : public IErrorSink {
public:
    void ShowError(const std::string& message) override;
    // Empties the list: a new game starts with the errors of the one before gone.
    void Clear();

private:
    std::map<std::string, int> shown_; // message, times seen
};

} // namespace yr::web
