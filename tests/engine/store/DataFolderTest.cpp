/*
 * Checks which folder chooseDataFolder settles on when several sources could name one. A table
 * pairs a command line and a made-up environment with the expected path, and one loop runs each
 * row through a lookup over that row's map, so the variables set on the machine running the tests
 * play no part.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/store/DataFolder.h"

namespace {

using engine::chooseDataFolder;

struct Case {
    const char* name;
    const char* commandLine;
    std::map<std::string, std::string> environment;
    const char* expected;
};

TEST(DataFolder, PicksTheFirstSourceThatNamesAFolder) {
    const std::map<std::string, std::string> all{
        {"MOLTRIP_DATA_DIR", "/data/dir"}, {"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}};
    const Case cases[] = {
        {"command line wins", "/from/cli", all, "/from/cli"},
        {"then MOLTRIP_DATA_DIR", "", all, "/data/dir"},
        {"then XDG_DATA_HOME", "", {{"XDG_DATA_HOME", "/xdg"}, {"HOME", "/home/p"}}, "/xdg/moltrip"},
        {"a relative XDG_DATA_HOME is ignored",
         "",
         {{"XDG_DATA_HOME", "rel"}, {"HOME", "/home/p"}},
         "/home/p/.local/share/moltrip"},
        {"an empty variable counts as unset",
         "",
         {{"MOLTRIP_DATA_DIR", ""}, {"HOME", "/home/p"}},
         "/home/p/.local/share/moltrip"},
        {"nothing at all", "", {}, ""},
    };
    for (const auto& c : cases) {
        const auto lookup = [&](const char* name) -> const char* {
            // A name missing from the map gives null, while one mapped to "" gives a pointer to an
            // empty string, so the rows can tell unset from empty.
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(chooseDataFolder(c.commandLine, {"moltrip", "MOLTRIP_DATA_DIR"}, lookup).string(),
                  c.expected)
            << c.name;
    }
}

}  // namespace
