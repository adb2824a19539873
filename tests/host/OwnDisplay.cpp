#include "OwnDisplay.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lv2test
{
namespace
{
// Starts a program with its output dropped; everything the child runs is prepared before
// the fork, after which it only execs.
pid_t spawn (const std::vector<std::string>& args, const std::vector<std::string>& environment, int keepOpen = -1)
{
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back (const_cast<char*> (a.c_str()));
    argv.push_back (nullptr);
    for (const auto& e : environment)
        envp.push_back (const_cast<char*> (e.c_str()));
    for (char** e = environ; *e != nullptr; ++e)
        envp.push_back (*e);
    envp.push_back (nullptr);

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0)
    {
        // Ends with the test, however the test ends (a sanitizer's report exits at once).
        prctl (PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit (127);
        if (keepOpen >= 0)
            fcntl (keepOpen, F_SETFD, 0);
        const int null = open ("/dev/null", O_WRONLY);
        dup2 (null, 1);
        dup2 (null, 2);
        // The environment given first wins: glibc takes a name's first entry.
        execvpe (argv[0], argv.data(), envp.data());
        _exit (127);
    }
    return pid;
}

void end (pid_t pid)
{
    if (pid <= 0)
        return;
    kill (pid, SIGTERM);
    int status = 0;
    while (waitpid (pid, &status, 0) < 0 && errno == EINTR)
    {
    }
}

// Whether a window manager has announced itself on the display's root window.
bool managed (Display* display)
{
    const Atom check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, XA_WINDOW, &type,
                                           &format, &items, &left, &data)
                           == Success
                       && items == 1;
    if (data != nullptr)
        XFree (data);
    return found;
}
} // namespace

OwnDisplay::OwnDisplay()
{
    if (! startServer() || ! startWindowManager())
        displayName.clear();
}

bool OwnDisplay::startServer()
{
    int fds[2];
    if (pipe2 (fds, O_CLOEXEC) != 0)
        return false;
    server = spawn ({ "Xvfb", "-displayfd", std::to_string (fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp" }, {},
                    fds[1]);
    close (fds[1]);

    // The number arrives once the server listens, followed by a newline.
    std::string number;
    pollfd waiting { fds[0], POLLIN, 0 };
    while (server > 0 && poll (&waiting, 1, 20000) > 0)
    {
        char c = 0;
        if (read (fds[0], &c, 1) != 1 || c == '\n')
            break;
        number += c;
    }
    close (fds[0]);

    if (number.empty())
        return false;
    displayName = ":" + number;
    return true;
}

bool OwnDisplay::startWindowManager()
{
    auto home = (std::filesystem::temp_directory_path() / "kestrin-wm.XXXXXX").string();
    if (mkdtemp (home.data()) == nullptr)
        return false;
    windowManager = spawn ({ "openbox", "--sm-disable" }, { "DISPLAY=" + displayName, "HOME=" + home });

    bool up = false;
    if (Display* display = XOpenDisplay (displayName.c_str()))
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        while (! (up = managed (display)) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for (std::chrono::milliseconds (50));
        XCloseDisplay (display);
    }

    // It has read its settings once it manages the screen and needs the folder no more:
    // gone now, it cannot be left behind by a test that does not end cleanly.
    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return up;
}

OwnDisplay::~OwnDisplay()
{
    end (windowManager);
    end (server);
}
} // namespace lv2test
