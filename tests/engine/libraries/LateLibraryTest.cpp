/*
 * Checks that LateLibrary finds functions by name in a shared library, using the C maths library,
 * and that a missing file or function raises an error naming it.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/libraries/LateLibrary.h"

namespace {

using engine::libraries::LateLibrary;
using engine::libraries::LibraryError;

TEST(LateLibrary, OpensOnTheFirstCallAndNamesWhatIsMissing) {
    LateLibrary maths("libm.so.6", "maths");
    // The type must match the C function's real signature, as a lookup by name cannot check it.
    EXPECT_DOUBLE_EQ(maths.function<double (*)(double)>("cos")(0.0), 1.0);
    EXPECT_DOUBLE_EQ(maths.function<double (*)(double)>("sqrt")(9.0), 3.0) << "the same library serves again";

    struct Case {
        const char* label;
        const char* file;
        const char* function;
        const char* named;  // what the message must name
    };
    const Case cases[] = {
        {"a library that is not installed", "libmoltrip-missing.so.0", "f",
         "libmoltrip-missing.so.0 (maths)"},
        {"a function the library lacks", "libm.so.6", "no_such_function",
         "libm.so.6 has no function no_such_function"},
    };
    for (const auto& c : cases) {
        // Stands outside the try block: naming a missing file must raise nothing until a function
        // is asked for.
        LateLibrary library(c.file, "maths");
        try {
            library.function<void (*)()>(c.function);
            ADD_FAILURE() << c.label << ": no error";
        } catch (const LibraryError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.label << ": " << e.what();
        }
    }
}

}  // namespace
