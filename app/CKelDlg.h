// The program's main window: three lists (what to capture, how to trigger it,
// where it goes) with the parameter page of each choice under its list, two
// session check boxes, and the control of a capture session.
//
// A session is the four session fields, all none or all present. Several executor
// calls run the thread's waiting messages before they return, so a handler here can
// run inside another: an end-session that arrives while a session call is under way
// is put off until the outermost call has returned, and a capture request that
// arrives while a capture step is under way is dropped, so steps never nest.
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
    // or the box it shows.
    // While a capture step or a selection is under way the wizard, shown now, could be
    // in the picture: the request is answered and carried out once that is over.
    LRESULT OnShowRunning(WPARAM wParam, LPARAM lParam);
    void OnDestroy();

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
    // A second start's request waits for the step or the selection under way to end.
    BOOL m_showPending = FALSE;

private:
    // Counts one session call; the outermost one to return hands a put-off
    // end-session back to the message queue.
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
