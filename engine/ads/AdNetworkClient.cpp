#include "engine/ads/AdNetworkClient.h"

namespace engine {

std::string maskedAdId(std::string_view id) {
    if (id.empty()) return "(empty id)";
    std::string out = "(" + std::to_string(id.size()) + " characters";
    // The tail of a short id would give too much of it away.
    if (id.size() > 8) out += ", ending \"" + std::string(id.substr(id.size() - 4)) + "\"";
    return out + ")";
}

}  // namespace engine
