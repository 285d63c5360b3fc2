/*
 * Gives each run state its word; a value outside the enum reads as pending.
 */
#include "server/Store.h"

namespace yr::server {

std::string_view StateName(TRunState state) {
    switch (state) {
    case TRunState::Pending: return "pending";
    case TRunState::Verified: return "verified";
    case TRunState::Rejected: return "rejected";
    }
    return "pending";
}

} // namespace yr::server
