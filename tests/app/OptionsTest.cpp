// The command line: every value that is not what its option wants is refused with one clear line.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Options.h"

namespace {

TEST(Options, GoodValuesAreTaken) {
    // Shared by the parses below and only printed when one fails; its text decides no outcome
    // here.
    std::string error;
    const auto options = moltrip::parseOptions(
        {"--headless", "--frame-time", "0.5", "--frames", "12", "--input", "run.json", "--content", "c",
         "--scene-file", "Demo/Moments.json", "--screenshot", "out.png", "--data-dir", "d"},
        error);
    // Stops the test on failure, because the lines below dereference the result.
    ASSERT_TRUE(options) << error;
    EXPECT_DOUBLE_EQ(options->frameTime, 0.5);
    EXPECT_EQ(options->frames, 12);
    EXPECT_EQ(options->input, "run.json");
    EXPECT_EQ(options->contentDir, "c");
    EXPECT_EQ(options->sceneFile, "Demo/Moments.json");
    EXPECT_EQ(options->screenshot, "out.png");
    EXPECT_EQ(options->dataDir, "d");
    // Both limits belong to the range: 0.001 and 1 are taken. 1e-2 shows that exponent notation is
    // allowed, so the 1e-300 refused in the next test fails for its size, not its form.
    for (const char* seconds : {"0.001", "1", "1e-2", "0.016666"}) {
        EXPECT_TRUE(moltrip::parseOptions({"--headless", "--frame-time", seconds}, error))
            << seconds << ": " << error;
    }

    // A window of a given size, uncapped on fixed frames; headless, the size is the output's.
    const auto window = moltrip::parseOptions(
        {"--window", "360x640", "--no-vsync", "--frame-time", "0.02", "--frames", "300"}, error);
    ASSERT_TRUE(window) << error;
    EXPECT_EQ(window->width, 360);
    EXPECT_EQ(window->height, 640);
    // This switch is also what lets --frames stand in a window: with vsync left on, a frame count
    // is refused in the next test.
    EXPECT_FALSE(window->vsync);
    EXPECT_DOUBLE_EQ(window->frameTime, 0.02);
    EXPECT_TRUE(window->framesGiven);  // closes itself after 300 frames
    // On vsync, fixed frames at the display's pace.
    const auto paced = moltrip::parseOptions({"--frame-time", "0.02"}, error);
    ASSERT_TRUE(paced) << error;
    // Vsync is on unless switched off; a fixed frame time alone does not change it.
    EXPECT_TRUE(paced->vsync);
    EXPECT_TRUE(paced->frameTimeGiven);
    const auto output = moltrip::parseOptions({"--headless", "--window", "90x8192"}, error);
    ASSERT_TRUE(output) << error;
    // 90x8192 sits on both limits of a side at once, so the range includes its ends; 89 is refused
    // below.
    EXPECT_EQ(output->height, 8192);
    // The flag keeps its default in a headless run, where --no-vsync is refused as meaningless.
    EXPECT_TRUE(output->vsync);
}

// Each row must fail with exactly its message, so a change to the parser's wording has to be made
// here as well.
TEST(Options, BadValuesGetOneClearError) {
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // The rows also fix which error wins. An empty --input is reported as empty although
    // --headless is missing too, and --frames -1 is reported as a bad number before the vsync
    // rule, so values are judged before combinations. Numeric rows cover what a plain conversion
    // can let slip: spaces around the number, nan, which fails every range comparison, 1e400,
    // beyond the largest double, and a seed too long for 64 bits.
    const Case cases[] = {
        // An empty value used to read as "not given" and run with the default.
        {{"--input", ""}, "--input needs a value, and it was given an empty one"},
        {{"--content", ""}, "--content needs a value, and it was given an empty one"},
        {{"--scene-file", ""}, "--scene-file needs a value, and it was given an empty one"},
        {{"--screenshot", ""}, "--screenshot needs a value, and it was given an empty one"},
        {{"--data-dir", ""}, "--data-dir needs a value, and it was given an empty one"},
        {{"--input"}, "--input needs a value"},
        // Seconds are a plain number, with nothing around it, of a sane size.
        {{"--frame-time", " 0.5"}, "--frame-time wants seconds from 0.001 to 1, not ' 0.5'"},
        {{"--frame-time", "0.5 "}, "--frame-time wants seconds from 0.001 to 1, not '0.5 '"},
        {{"--frame-time", "1e-300"}, "--frame-time wants seconds from 0.001 to 1, not '1e-300'"},
        {{"--frame-time", "0"}, "--frame-time wants seconds from 0.001 to 1, not '0'"},
        {{"--frame-time", "2"}, "--frame-time wants seconds from 0.001 to 1, not '2'"},
        {{"--frame-time", "nan"}, "--frame-time wants seconds from 0.001 to 1, not 'nan'"},
        {{"--frame-time", "1e400"}, "--frame-time wants seconds from 0.001 to 1, not '1e400'"},
        {{"--frames", "-1"}, "--frames wants a number of frames, not '-1'"},
        {{"--scene", "1x"}, "--scene wants a build index (0 or more), not '1x'"},
        {{"--seed", "99999999999999999999999"}, "--seed wants a whole number, not '99999999999999999999999'"},
        {{"--speed"}, "unknown option '--speed' (see --help)"},
        {{"--window", "360"}, "--window wants a size such as 360x640, each side from 90 to 8192, not '360'"},
        {{"--window", "360x"},
         "--window wants a size such as 360x640, each side from 90 to 8192, not '360x'"},
        {{"--window", "89x640"},
         "--window wants a size such as 360x640, each side from 90 to 8192, not '89x640'"},
        {{"--window", "360x640x2"},
         "--window wants a size such as 360x640, each side from 90 to 8192, not '360x640x2'"},
        {{"--window", "-360x640"},
         "--window wants a size such as 360x640, each side from 90 to 8192, not '-360x640'"},
        // Options that would change nothing where they are given are refused, not ignored.
        {{"--frames", "10"},
         "--frames in a window needs --no-vsync (a window on vsync runs until it is closed)"},
        {{"--no-vsync", "--screenshot", "a.png"},
         "--screenshot only applies to a headless run (add --headless)"},
        {{"--input", "run.json"}, "--input only applies to a headless run (add --headless)"},
        {{"--headless", "--no-vsync"}, "--no-vsync is for a window; a headless run has no vsync"},
        {{"--headless", "--replay-into-data-dir"},
         "--replay-into-data-dir needs a replay to play (--input FILE)"},
        {{"--replay-into-data-dir"},
         "--replay-into-data-dir only applies to a headless run (add --headless)"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so a message left by the row before cannot satisfy the comparison.
        std::string error;
        // A row needs at least one argument, since its first one labels the failure.
        EXPECT_FALSE(moltrip::parseOptions(c.arguments, error)) << c.arguments[0];
        EXPECT_EQ(error, c.message);
    }
}

// The data folder's variable set but empty used to fall through to the player's own saved data.
TEST(Options, TheDataFolderVariableSetButEmptyIsRefusedByName) {
    std::string error;
    // A null value stands for a variable that is not set, as getenv reports it; passing the value
    // in keeps the test independent of the real environment.
    EXPECT_TRUE(moltrip::checkDataFolderVariable("MOLTRIP_DATA_DIR", nullptr, error));
    EXPECT_TRUE(moltrip::checkDataFolderVariable("MOLTRIP_DATA_DIR", "/tmp/saves", error));
    // Checked before the refusal below fills the string: accepted values must leave it untouched.
    EXPECT_EQ(error, "");
    EXPECT_FALSE(moltrip::checkDataFolderVariable("MOLTRIP_DATA_DIR", "", error));
    // The message opens with the name passed in, so the player learns which variable to mend.
    EXPECT_EQ(error, "MOLTRIP_DATA_DIR is set but empty; name a folder, or unset it for the usual one");
}

}  // namespace
