// Fuzz target: the content files' JSON reader held against nlohmann's own parser, which it stands in
// for. On every text both must agree: the same value (types included: 1 stays whole, 1.0 does not)
// when both read it, and a refusal when nlohmann refuses. The reader may refuse more, for its three
// rules only: a key given twice in one object, nesting deeper than kMaxJsonNesting, a number beyond
// any double; and it refuses every text with a NUL byte, where nlohmann stops reading as if the text
// ended there. Any other difference aborts, which the fuzzer reports with the text.

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzTarget.h"
#include "engine/scene/JsonDocument.h"
#include "engine/scene/SceneError.h"

namespace {

[[noreturn]] void disagree(const char* what, const std::string& detail) {
    std::fprintf(stderr, "json_document: %s: %s\n", what, detail.c_str());
    std::abort();
}

bool oneOfTheReadersOwnRules(const std::string& message) {
    for (const char* rule : {"appears twice in one object", "nested more than", "number overflow"})
        if (message.find(rule) != std::string::npos) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json theirs = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    const bool theyRead = !theirs.is_discarded();
    std::optional<nlohmann::json> ours;
    std::string refusal;
    try {
        ours = engine::parseJsonDocument(text, "Fuzz/Input.json");
    } catch (const engine::SceneError& e) {
        refusal = e.what();
    }
    const bool hasNul = text.find('\0') != std::string_view::npos;
    if (ours && hasNul) disagree("read a text with a NUL byte", ours->dump());
    if (hasNul) return 0;
    if (ours && !theyRead) disagree("read a text nlohmann refuses", ours->dump());
    if (ours && ours->dump() != theirs.dump())
        disagree("read another value", ours->dump() + " instead of " + theirs.dump());
    if (!ours && theyRead && !oneOfTheReadersOwnRules(refusal))
        disagree("refused a text nlohmann reads", refusal);
    return 0;
}
