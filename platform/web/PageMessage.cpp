/*
 * Shortens messages by bytes without splitting a character.
 */
#include "platform/web/PageMessage.h"

namespace yr::web {

std::string PageMessage(std::string_view message, std::size_t most) {
    if (message.size() <= most) return std::string(message);
    // With `most` 600 and a three-byte character at 599 to 601, the cut moves back to 599.
    std::size_t cut = most;
    while (cut > 0 && (static_cast<unsigned char>(message[cut]) & 0xC0U) == 0x80U) --cut;
    return std::string(message.substr(0, cut)) + " [... " + std::to_string(message.size() - cut) +
           " more bytes not shown]";
}

} // namespace yr::web
