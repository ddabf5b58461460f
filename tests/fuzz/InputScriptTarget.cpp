// Fuzz target: the input-script parser. A script is either read or refused with its own error
// (std::runtime_error naming the file).

#include <stdexcept>
#include <string>

#include "FuzzTarget.h"
#include "game/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto script = moltrip::InputScript::parse(
            std::string(reinterpret_cast<const char*>(data), size), "Fuzz/Input.json");
        (void)script.endTime();
    } catch (const std::runtime_error&) {
    }
    return 0;
}
