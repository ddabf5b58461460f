// The content files' JSON reader: what it accepts it reads as nlohmann reads it (values and kinds of
// number alike), and what nlohmann refuses it refuses too, naming the file.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/JsonDocument.h"
#include "engine/scene/SceneError.h"

namespace {

using json = nlohmann::json;

// Equal values of the same kinds all the way down (1 and 1u and 1.0 compare equal in nlohmann).
bool sameDocument(const json& a, const json& b) {
    // With the kinds equal here, the object and array tests on "a" below hold for "b" as well,
    // which makes b.at() and b[i] legal.
    if (a.type() != b.type()) return false;
    if (a.is_object()) {
        // Equal sizes plus every key of "a" being found in "b" mean that the key sets are the
        // same, so "b" need not be walked too.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it)
            if (!b.contains(it.key()) || !sameDocument(*it, b.at(it.key()))) return false;
        return true;
    }
    if (a.is_array()) {
        // Must come before the loop, as indexing a const array past its end is undefined.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!sameDocument(a[i], b[i])) return false;
        return true;
    }
    // Only values without children get here, and their kinds match, so == compares no number
    // across kinds.
    return a == b;
}

TEST(JsonDocument, ReadsWhatNlohmannReadsTheWayItReadsIt) {
    // The numbers sit on the edges of the 64-bit kinds: 18446744073709551615 is the largest
    // unsigned value and one more becomes a floating-point number, as does one below
    // -9223372036854775808.
    const char* texts[] = {
        R"({"objects": [{"id": "car", "position": [1.5, -2, 0], "active": true, "tag": null}]})",
        R"([0, -0, 7, -7, 18446744073709551615, -9223372036854775808, 18446744073709551616,
            -9223372036854775809, 0.1, 1e3, 1E-3, -2.5e+2, 1e-400, 123456789012345678901234567890])",
        R"(["", "plain", "quote \" backslash \\ slash \/ \b\f\n\r\t", "\u0041\u00e9\u20AC\uD83D\uDE97",
            "é € 🚗", "\u0000inside"])",
        "\xEF\xBB\xBF {\"after a byte order mark\": 1}",
        " \t\r\n{ \"spaced\" :\n[ 1 , 2 ] } \n",
        "{}",
        "[]",
        "[[[]]]",
        "3",
        "\"alone\"",
        "false",
    };
    for (const char* text : texts) {
        json ours;
        // Stops at the first refused text, since there would be no document to compare.
        ASSERT_NO_THROW(ours = engine::parseJsonDocument(text, "t.json")) << text;
        EXPECT_TRUE(sameDocument(ours, json::parse(text))) << text << "\nread as " << ours.dump();
    }
}

TEST(JsonDocument, RefusesWhatNlohmannRefusesNamingTheFile) {
    // Besides broken structure, numbers and words, the list holds surrogate escapes without their
    // partner, a raw line break and bytes that are not valid UTF-8 inside strings, and 1e400,
    // which is too large for a double.
    const char* texts[] = {
        "",
        " ",
        "{",
        "[1,]",
        "{\"a\": 1,}",
        "{\"a\" 1}",
        "{1: 2}",
        "[1 2]",
        "01",
        "1.",
        ".5",
        "-",
        "1e",
        "+1",
        "NaN",
        "Infinity",
        "tru",
        "nul",
        "[] []",
        "\"open",
        "\"\\x\"",
        "\"\\u12\"",
        "\"\\uD83D\"",
        "\"\\uDE97\"",
        "\"\\uD83Dx\"",
        "\"a\nb\"",
        "\"\x80\"",
        "\"\xC3\"",
        "\"\xC0\xAF\"",
        "\"\xED\xA0\x80\"",
        "\"\xF4\x90\x80\x80\"",
        "1e400",
        "[-1e400]",
        "{\"a\": 1} x",
    };
    for (const char* text : texts) {
        // Checks the case against nlohmann first, so that a mistake in the list is reported as
        // such.
        EXPECT_FALSE(json::accept(text)) << "the case itself is valid JSON: " << text;
        try {
            engine::parseJsonDocument(text, "t.json");
            // Records the failure without leaving the test, so the remaining texts are still
            // tried.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const engine::SceneError& e) {
            // rfind with position 0 can match only at the start, so 0 here means that the message
            // begins with the file name.
            EXPECT_EQ(std::string(e.what()).rfind("t.json:", 0), 0u) << e.what();
            EXPECT_NE(std::string(e.what()).find("bad JSON: "), std::string::npos) << e.what();
        }
    }
}

}  // namespace
