/*
 * Stateless helpers that work on their arguments alone, callable in any order.
 */
#include "app/MainDialogMath.h"

std::string ProductVersionForTitle(const char* productVersion)
{
    std::string result;
    for (const char* p = productVersion; *p; ++p) {
        if (*p == ' ')
            continue;
        result += *p == ',' ? '.' : *p;
    }
    return result;
}

POINT PointFromHookParam(LPARAM lParam)
{
    const DWORD bits = static_cast<DWORD>(lParam);
    POINT pt;
    // Without the signed cast, 0xFFFF would give 65535 instead of -1.
    pt.x = static_cast<SHORT>(LOWORD(bits));
    pt.y = static_cast<SHORT>(HIWORD(bits));
    return pt;
}

POINT CentredIconOrigin(int clientWidth, int clientHeight, int iconWidth, int iconHeight)
{
    POINT pt;
    // The added 1 rounds a positive odd gap up: 101 and 32 give 35.
    pt.x = (clientWidth - iconWidth + 1) / 2;
    pt.y = (clientHeight - iconHeight + 1) / 2;
    return pt;
}

bool TickBefore(DWORD time, DWORD reference)
{
    // The subtraction wraps: 0xFFFFFFF0 against 0x10 gives -32, so still before.
    return static_cast<LONG>(time - reference) < 0;
}
