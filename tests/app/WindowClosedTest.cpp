// The game's window destroyed by another X client ends the game cleanly (its saved data closed, exit
// status 0), where Xlib's default error handler would end the process at the next request. Runs on
// the X display it finds, or on an Xvfb of its own; skipped where there is neither.

#include <gtest/gtest.h>

#ifdef MOLTRIP_HAVE_X11
#include <X11/Xlib.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

Window findWindow(Display* display, Window under, const char* title) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (std::strcmp(name, title) == 0) found = children[i];
            XFree(name);
        }
        if (!found) found = findWindow(display, children[i], title);
    }
    if (children) XFree(children);
    return found;
}

// Waits for a child process to end, at most the given seconds; -1 when it had not.
int waitForExit(pid_t child, double seconds) {
    for (int waited = 0; waited < static_cast<int>(seconds * 100); ++waited) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        usleep(10000);
    }
    return -1;
}

TEST(GameWindow, DestroyedByAnotherClientEndsTheGameCleanly) {
    if (const char* display = std::getenv("DISPLAY"); !display || !*display) {
        // This test again, on a virtual X server of its own with the usual access cookie.
        if (access("/usr/bin/xvfb-run", X_OK) != 0) GTEST_SKIP() << "no X display and no xvfb-run";
        const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string command = "/usr/bin/xvfb-run -a -s '-screen 0 720x1280x24' '" + self +
                                    "' --gtest_filter=GameWindow.DestroyedByAnotherClientEndsTheGameCleanly";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test failed on its own X server";
        return;
    }
    char folder[] = "/tmp/moltrip-window-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string data = folder;
    const std::string output = data + "/output.txt";
    const char* content = std::getenv("MOLTRIP_CONTENT");
    const pid_t game = fork();
    ASSERT_GE(game, 0);
    if (game == 0) {
        if (!freopen(output.c_str(), "w", stderr) || !freopen(output.c_str(), "a", stdout)) _exit(126);
        // Under the sanitizers, what the X and GL libraries keep at exit is not this test's business
        // (reading the GL driver's stacks to suppress them makes the game too slow under load).
        const char* sanitizer = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(sanitizer ? sanitizer : "") + ":detect_leaks=0").c_str(), 1);
        execl(MOLTRIP_GAME, MOLTRIP_GAME, "--content", content ? content : "content", "--data-dir",
              data.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    // A window listed by XQueryTree may be gone by the time its name is asked for (the game makes
    // and drops windows as it starts): that error is no failure of this test's client.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // The window is destroyed once the game draws in it: SDL itself waits, without end, for a window
    // it is still showing, and a machine under load can take seconds to get this far.
    const auto saidSoFar = [&output] {
        std::ifstream in(output);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    for (int tries = 0; tries < 600 && saidSoFar().find("drawing with the") == std::string::npos; ++tries)
        usleep(50000);
    usleep(300000);  // a few frames drawn
    Window window = findWindow(other, DefaultRootWindow(other), "Moltrip");
    if (window) {
        XDestroyWindow(other, window);
        XSync(other, False);
    }
    XCloseDisplay(other);
    const int status = waitForExit(game, 20);
    if (status == -1) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
    }
    const std::string said = saidSoFar();
    std::filesystem::remove_all(data);
    ASSERT_NE(window, 0u) << "the game's window never showed:\n" << said;
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("the window was closed by another program"), std::string::npos) << said;
}

}  // namespace

#endif
