// The program's main window: three lists (what to capture, how to trigger it,
// where it goes) with the parameter page of each choice under its list, two
// session check boxes, and the control of a capture session.
//
// A session is the four session fields, all none or all present. Several executor
// calls run the thread's waiting messages before they return, so a handler here can
// run inside another: an end-session that arrives while a session call is under way
// is put off until the outermost call has returned, and a capture request that
// arrives while a capture step is under way is dropped, so steps never nest.
// Closing the dialog, or the end of the Windows session, ends a running session
// first, as the stop key does, so that what it gathered (an animation) is written.
#pragma once

#include "framework/Framework.h"
#include "support/COlePicture.h"

class CRegSettings;
class CWizardContainerDlg;
class CWhatExecute;
class CHowExecute;
class CToExecute;

class CKelDlg : public CDialog
{
public:
    CKelDlg();
    ~CKelDlg() override;

    BOOL SessionRunning() const { return m_whatExecute != nullptr; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;

    void AddPage(CComboBox& list, CDialog*& field, CDialog* page, UINT templateId);
    void OnWhatSelChange();
    void OnHowSelChange();
    void OnToSelChange();
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    BOOL OnHelpInfo(HELPINFO* info);

    void OnCapture();
    LRESULT OnCaptureNow(WPARAM wParam, LPARAM lParam);
    LRESULT OnStopSession(WPARAM wParam, LPARAM lParam);
    LRESULT OnHookButtonDown(WPARAM wParam, LPARAM lParam);
    LRESULT OnHookButtonUp(WPARAM wParam, LPARAM lParam);
    LRESULT OnHookMove(WPARAM wParam, LPARAM lParam);

    // A second start of the program asks for the window the user should see: the
    // wizard during a session, shown again if it was hidden, else this dialog in front,
    // or, in either case, the box it shows (a capture's too: its picture is taken).
    // While a source takes its picture or a selection is under way the wizard, shown
    // now, could be in the picture: the request is answered and carried out once the
    // step or the selection is over.
    LRESULT OnShowRunning(WPARAM wParam, LPARAM lParam);
    // The box of this dialog that is up, with the keys while it is; NULL when none is.
    HWND ShownBox() const;
    void OnDestroy();

    // Cancel, Escape and the close box: a running session ends first; while a session
    // call is under way (a step, or the end with its box) the end and the close wait for it.
    void OnCancel() override;
    // The end of the Windows session: a running session ends now, while its box can still
    // be answered; while a session call is under way the Windows session may not end yet.
    LRESULT OnQueryEndSession(WPARAM wParam, LPARAM lParam);
    // The program is ended once this returns: the dialog closes as at Cancel.
    LRESULT OnEndSession(WPARAM ending, LPARAM lParam);

    // Stores "mouse" and "hide", creates and shows the container and starts the
    // trigger; takes the three executors.
    void StartSession(CWhatExecute* what, CHowExecute* how, CToExecute* to);
    // End, End, Finish; the container and the executors deleted; the dialog shown.
    void EndSession();

    CStatic m_howStep;
    CStatic m_toStep;
    CStatic m_whatStep;
    CComboBox m_toCombo;
    CComboBox m_howCombo;
    CComboBox m_whatCombo;
    BOOL m_hide = 0;
    BOOL m_captureMouse = 0;
    HICON m_hIcon = nullptr;
    BOOL m_firstPaint = TRUE;
    COlePicture m_whatPicture;
    COlePicture m_howPicture;
    COlePicture m_toPicture;
    CRegSettings* m_settings = nullptr;
    CDialog* m_whatPage = nullptr;
    CDialog* m_howPage = nullptr;
    CDialog* m_toPage = nullptr;
    CDialog* m_fullscreenDlg = nullptr;
    CDialog* m_activeWindowDlg = nullptr;
    CDialog* m_areaDlg = nullptr;
    CDialog* m_controlDlg = nullptr;
    CDialog* m_immediateDlg = nullptr;
    CDialog* m_onKeyDlg = nullptr;
    CDialog* m_bitmapDlg = nullptr;
    CDialog* m_clipboardDlg = nullptr;
    CDialog* m_gifDlg = nullptr;
    CDialog* m_animatedGifDlg = nullptr;
    CDialog* m_jpgDlg = nullptr;
    CDialog* m_pngDlg = nullptr;
    CWizardContainerDlg* m_container = nullptr;
    CWhatExecute* m_whatExecute = nullptr;
    CHowExecute* m_howExecute = nullptr;
    CToExecute* m_toExecute = nullptr;

    // Session calls (start, capture steps, mouse notices) now on the stack.
    int m_sessionCalls = 0;
    // An end-session arrived while session calls were under way.
    BOOL m_stopPending = FALSE;
    // A capture step is under way: its source, its output, or a box that tells of
    // its failure.
    BOOL m_stepUnderWay = FALSE;
    // When the last capture step ended (GetTickCount), or the session began.
    DWORD m_stepEndTime = 0;
    // The step's source is taking its picture (or beginning a selection); a box of the
    // step comes up only after it.
    BOOL m_takingPicture = FALSE;
    // A second start's request waits for the step or the selection under way to end.
    BOOL m_showPending = FALSE;
    // The dialog was closed while a session call was under way: it closes once that has returned.
    BOOL m_closePending = FALSE;

private:
    // Counts one session call; the outermost one to return hands a put-off
    // end-session, or else a put-off close, back to the message queue.
    class SessionCall
    {
    public:
        explicit SessionCall(CKelDlg& dlg);
        ~SessionCall();
        SessionCall(const SessionCall&) = delete;
        SessionCall& operator=(const SessionCall&) = delete;

    private:
        CKelDlg& m_dlg;
    };

    // Marks one capture step under way. When a box of the step handed the activation
    // to this dialog, its owner, as it closed, the window that was in front when the
    // step began is put in front again: the user's keys go back where they went.
    class CaptureStep
    {
    public:
        explicit CaptureStep(CKelDlg& dlg);
        ~CaptureStep();
        CaptureStep(const CaptureStep&) = delete;
        CaptureStep& operator=(const CaptureStep&) = delete;

    private:
        CKelDlg& m_dlg;
        HWND m_front;
    };

    // Hands a request of a second start that waited back to the message queue.
    void PostPendingShow();

    enum class HookNotice { ButtonDown, ButtonUp, Move };
    void RouteHookNotice(HookNotice notice, LPARAM lParam);
    BOOL RestoreSelection(CComboBox& list, UINT valueId);
    void SwitchPage(CComboBox& list, CDialog*& current, int y);
    // The title with the product version of kvor.exe, "Kelvora 1.4"; empty when the
    // version cannot be read (the title then stays the template's "Kelvora").
    static CString TitleFromVersion();
    void SetTitleFromVersion();

    DECLARE_MESSAGE_MAP()
};
