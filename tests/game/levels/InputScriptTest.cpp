// Input scripts: a malformed one is refused with a message that names the file, never with a
// library's own exception.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "game/InputScript.h"

namespace {

using moltrip::InputScript;

// The events are written at 2, 0.5 and 1 seconds and must come back as click, hold, release. Kind
// comes from the key and its value: "hold": true is a hold and "hold": false a release. The end
// time is 2 although that event is listed first. A "note" is accepted, while the unknown key "tap"
// is refused in the test below.
TEST(InputScript, EventsAreReadAndOrderedByTime) {
    const InputScript script = InputScript::parse(
        R"({"events": [{"at": 2, "hold": false}, {"at": 0.5, "click": "StartButton", "note": "go"}, {"at": 1, "hold": true}]})",
        "Input/Test.json");
    ASSERT_EQ(script.events().size(), 3u);
    EXPECT_EQ(script.events()[0].kind, InputScript::Event::Kind::click);
    EXPECT_EQ(script.events()[0].control, "StartButton");
    EXPECT_EQ(script.events()[1].kind, InputScript::Event::Kind::hold);
    EXPECT_EQ(script.events()[2].kind, InputScript::Event::Kind::release);
    EXPECT_DOUBLE_EQ(script.endTime(), 2);
}

TEST(InputScript, MalformedScriptsAreRefusedNamingTheFile) {
    struct Case {
        const char* label;
        std::string text;
        std::string problem;  // a part of the message
    };
    // The two oversized numbers fail at different stages: 1e400 is refused as bad JSON, while the
    // long negative integer gets as far as the rule that a time is 0 or more. The 50000 brackets
    // must meet a depth limit, since a reader that recursed without one could exhaust the stack.
    const Case cases[] = {
        {"a time beyond any number", R"({"events": [{"at": 1e400, "hold": true}]})",
         "bad JSON: number overflow"},
        {"a whole number beyond 64 bits", R"({"events": [{"at": -99999999999999999999999, "hold": true}]})",
         "needs \"at\", a time in seconds of 0 or more"},
        {"nesting without end", R"({"events": )" + std::string(50000, '[') + std::string(50000, ']') + "}",
         "nested more than"},
        {"not JSON", "{\"events\": [", "bad JSON"},
        {"a key twice", R"({"events": [{"at": 1, "at": 2, "hold": true}]})", "the key \"at\" appears twice"},
        {"no list", R"({"events": 3})", "an input script is an object with a list \"events\""},
        {"a negative time", R"({"events": [{"at": -1, "hold": true}]})", "event 0: needs \"at\""},
        {"neither hold nor click", R"({"events": [{"at": 1, "hold": 1}]})", "event 0: needs \"hold\""},
        {"an unknown key", R"({"events": [{"at": 1, "hold": true, "tap": 2}]})", "unknown key \"tap\""},
    };
    for (const auto& c : cases) {
        try {
            InputScript::parse(c.text, "Input/Broken.json");
            ADD_FAILURE() << c.label << ": accepted";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match only at the start, so the message must
            // begin with the file name.
            EXPECT_EQ(message.rfind("Input/Broken.json", 0), 0u) << c.label << ": " << message;
            EXPECT_NE(message.find(c.problem), std::string::npos) << c.label << ": " << message;
        } catch (...) {
            // Reached by an exception not derived from std::runtime_error; catching it here lets
            // the remaining cases run.
            ADD_FAILURE() << c.label << ": an exception that is not the script's own error";
        }
    }
}

}  // namespace
