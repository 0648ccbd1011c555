// A stand-in for the main dialog around one capture-source executor: a top-level
// window that handles capture-now as one capture step and hands the hook's mouse
// notices to the executor, a real wizard container, and a full-screen pattern in
// which every pixel tells where it stood.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "app/CWizardContainerDlg.h"
#include "framework/Framework.h"
#include "tests/sources/ScreenPixels.h"

class CWhatExecute;

namespace kelvora_test {

// The colour of the pattern at screen (x, y), 0x00RRGGBB.
uint32_t PatternPixel(int x, int y);

// A full-screen window (not topmost) painted with PatternPixel. It runs on a thread
// of its own, as another program's window would, so that it repaints what the
// container uncovers by itself.
class PatternScreen {
public:
    PatternScreen();
    ~PatternScreen();
    PatternScreen(const PatternScreen&) = delete;
    PatternScreen& operator=(const PatternScreen&) = delete;
    HWND wnd() const { return m_wnd; }

private:
    void Run(HANDLE ready);

    HWND m_wnd = nullptr;
    DWORD m_threadId = 0;
    std::thread m_thread;
};

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // 0x00RRGGBB, top row first
    uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

Image ImageOf(HBITMAP bitmap);

class SourceBed {
public:
    SourceBed();
    ~SourceBed();
    SourceBed(const SourceBed&) = delete;
    SourceBed& operator=(const SourceBed&) = delete;

    HWND mainWnd() const { return m_main; }
    CWnd* mainCWnd() const { return CWnd::FromHandle(m_main); }
    CWizardContainerDlg* container() const { return m_container.get(); }

    // The executor that capture-now steps and mouse notices go to; not owned.
    CWhatExecute* what = nullptr;
    // What each capture step handled by the window gave.
    int steps = 0;
    std::vector<Image> images;

    // One capture step, as the main dialog runs it; true when it gave an image.
    bool CaptureStep();

private:
    static LRESULT CALLBACK MainProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

    HWND m_main = nullptr;
    std::unique_ptr<CWizardContainerDlg> m_container;
};

// Posts a hook notice to the bed's window, as the hook library does.
void PostHookNotice(HWND wnd, UINT message, int x, int y);

} // namespace kelvora_test
