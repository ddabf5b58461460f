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

#include <chrono>
#include <cstdio>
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

// Starts a window manager (openbox) on the display and waits until it manages windows; 0 when there
// is none to start.
pid_t startWindowManager() {
    if (access("/usr/bin/openbox", X_OK) != 0) return 0;
    const pid_t manager = fork();
    if (manager == 0) {
        if (!freopen("/dev/null", "w", stderr)) _exit(126);
        execl("/usr/bin/openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
        _exit(127);
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) return manager;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (int tries = 0; tries < 200; ++tries) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, left = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType, &type,
                           &format, &items, &left, &data);
        if (data) XFree(data);
        if (items > 0) break;
        usleep(25000);
    }
    XCloseDisplay(display);
    return manager;
}

// Runs the game on this display, destroys its window from another client once it has drawn, and
// checks that it ends cleanly and soon.
void destroyTheWindowUnderARunningGame() {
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
    // The window is destroyed once the game draws in it, and a machine under load can take seconds
    // to get this far.
    const auto saidSoFar = [&output] {
        std::ifstream in(output);
        return std::string((std::istreambuf_iterator<char>(in)), {});
    };
    for (int tries = 0; tries < 600 && saidSoFar().find("drawing with the") == std::string::npos; ++tries)
        usleep(50000);
    usleep(300000);  // a few frames drawn
    Window window = findWindow(other, DefaultRootWindow(other), "Moltrip");
    const auto destroyed = std::chrono::steady_clock::now();
    if (window) {
        XDestroyWindow(other, window);
        XSync(other, False);
    }
    XCloseDisplay(other);
    // A generous limit, for a loaded machine: the game used to wait here for ever.
    const int status = waitForExit(game, 20);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - destroyed).count();
    if (status == -1) {
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
    }
    const std::string said = saidSoFar();
    std::filesystem::remove_all(data);
    ASSERT_NE(window, 0u) << "the game's window never showed:\n" << said;
    EXPECT_EQ(status, 0) << said;
    EXPECT_NE(said.find("the window was closed by another program"), std::string::npos) << said;
    std::printf("the game ended %.2f s after its window was destroyed\n", seconds);
}

enum class Where { here, onItsOwnServer, nowhere };

// Where there is no display, this test again on a virtual X server of its own, with the usual access
// cookie.
Where rerunOnAnXServerOfItsOwn(const char* test) {
    if (const char* display = std::getenv("DISPLAY"); display && *display) return Where::here;
    if (access("/usr/bin/xvfb-run", X_OK) != 0) return Where::nowhere;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // Each test searches for a free display from its own number: two that started together from
    // the same one could both take it.
    const std::string command = "/usr/bin/xvfb-run -a -n " + std::to_string(100 + getpid() % 800) +
                                " -s '-screen 0 720x1280x24' '" + self + "' --gtest_filter=" + test;
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the test failed on its own X server";
    return Where::onItsOwnServer;
}

TEST(GameWindow, DestroyedByAnotherClientEndsTheGameCleanly) {
    const Where where = rerunOnAnXServerOfItsOwn("GameWindow.DestroyedByAnotherClientEndsTheGameCleanly");
    if (where == Where::nowhere) GTEST_SKIP() << "no X display and no xvfb-run";
    if (where == Where::here) destroyTheWindowUnderARunningGame();
}

// Under a window manager SDL's own close of the destroyed window waits for word of it that never
// comes; the game must end all the same.
TEST(GameWindow, DestroyedByAnotherClientUnderAWindowManagerEndsTheGameCleanly) {
    const Where where =
        rerunOnAnXServerOfItsOwn("GameWindow.DestroyedByAnotherClientUnderAWindowManagerEndsTheGameCleanly");
    if (where == Where::nowhere) GTEST_SKIP() << "no X display and no xvfb-run";
    if (where == Where::onItsOwnServer) return;
    const pid_t manager = startWindowManager();
    if (!manager) GTEST_SKIP() << "no window manager (openbox) to start: scripts/setup installs it";
    destroyTheWindowUnderARunningGame();
    kill(manager, SIGTERM);
    waitpid(manager, nullptr, 0);
}

}  // namespace

#endif
