// The always-on-top window of a capture session. It shows one wizard page at a
// time and keeps out of the user's way: it jumps among the four screen corners
// (0 top-left, 1 bottom-left, 2 bottom-right, 3 top-right) when the pointer or the
// selection comes over it, and hides when no corner is clear.
//
// Hide and move requests are a handshake within the one thread: the handler hides
// or moves the window and then runs every waiting message of the thread, so other
// handlers (a capture-now, a mouse notice, an end-session) can run inside them.
#pragma once

#include "app/WizardGeometry.h"
#include "framework/Framework.h"

class CWizardDlg;

// Sent by the container to itself only.
#define WM_CONTAINER_HIDE (WM_USER + 201)
#define WM_CONTAINER_MOVE (WM_USER + 202)

class CWizardContainerDlg : public CDialog
{
public:
    explicit CWizardContainerDlg(CWnd* parent);
    // Destroys the window, then deletes the page still held.
    ~CWizardContainerDlg() override;

    // Hides and deletes the page shown until now and shows page at (10, 10).
    void SetPage(CWizardDlg* page);
    CWizardDlg* GetPage() const { return m_page; }

    // Moves to the next corner when pt lies on the window.
    BOOL AvoidPoint(POINT* pt);
    // Moves to a corner clear of rect, or hides (setting m_hidden) when none is.
    BOOL AvoidRect(RECT* rect);

    // Hides the window; returns once it is hidden and the waiting messages are handled.
    void HideAndWait();
    // Shows the window above every other one without taking the activation.
    void ShowOnTop();
    // Shows the window at (x, y), size unchanged; returns once the waiting messages are handled.
    void MoveAndWait(int x, int y);
    void MoveToCorner(int i);
    void MoveToNextCorner();
    void ComputeCorners();

    // The corner taken last, -1 before the first corner move.
    int GetCorner() const { return m_corner; }
    const CornerRects& GetCorners() const { return m_corners; }

    // Hidden because no corner was clear, or by the key trigger's Hide button.
    BOOL m_hidden = FALSE;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    LRESULT OnContainerHide(WPARAM wParam, LPARAM lParam);
    LRESULT OnContainerMove(WPARAM wParam, LPARAM lParam);

private:
    void SendRequest(UINT message, WPARAM wParam, LPARAM lParam);
    static void DrainQueue();

    CWizardDlg* m_page = nullptr;
    BOOL m_busy = FALSE;
    CornerRects m_corners{};
    int m_corner = -1;
    BOOL m_inAvoid = FALSE;

    DECLARE_MESSAGE_MAP()
};
