// For the end-to-end tests: where the client area of a top-level window begins.
//   shell_probe.exe client TITLE     prints "x y", the screen position of client (0, 0)
// Exit codes: 0 done, 2 no such window, 3 bad use;
// never 1: Wine ends a process it could not run with 1 (the harness then runs it again).
#include <windows.h>

#include <cstdio>
#include <cstring>

constexpr int kFailed = 3;

int main(int argc, char** argv)
{
    if (argc != 3 || std::strcmp(argv[1], "client") != 0) {
        std::fprintf(stderr, "usage: shell_probe.exe client TITLE\n");
        return kFailed;
    }
    HWND wnd = FindWindowA(nullptr, argv[2]);
    if (!wnd)
        return 2;
    POINT origin{0, 0};
    ClientToScreen(wnd, &origin);
    std::printf("%ld %ld\n", origin.x, origin.y);
    return 0;
}
