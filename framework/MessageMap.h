// Message maps: how a window class routes messages to its handlers.
//
// A class declares DECLARE_MESSAGE_MAP() in its body and defines, in its .cpp,
//
//     BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//         ON_BN_CLICKED(IDC_BROWSE, OnBrowse)        // void OnBrowse()
//         ON_MESSAGE(WM_CAPTURE_NOW, OnCaptureNow)   // LRESULT OnCaptureNow(WPARAM, LPARAM)
//         ON_WM_PAINT()                              // void OnPaint()
//     END_MESSAGE_MAP()
//
// Handlers are named bare (OnBrowse) or qualified for a base's handler
// (CWinApp::OnHelp). Each entry becomes a small function that casts the
// object to the class and calls the handler, so a wrong signature is a
// compile error. Dispatch searches the most derived class's map first, then
// its base's, and so on; the first matching entry handles the message.
// Unhandled messages get the default handling (DefDlgProc for dialogs).
#pragma once

#include <windows.h>

class CCmdTarget;

using AFX_PMSG = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

struct AFX_MSGMAP_ENTRY
{
    UINT nMessage;   // window message; 0 ends the map
    UINT nCode;      // WM_COMMAND: the notification code (0 for menus and buttons' plain commands)
    UINT nID;        // WM_COMMAND: first control id
    UINT nLastID;    // WM_COMMAND: last control id of the range
    AFX_PMSG pfn;
};

struct AFX_MSGMAP
{
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define DECLARE_MESSAGE_MAP() \
protected: \
    static const AFX_MSGMAP* GetThisMessageMap(); \
    const AFX_MSGMAP* GetMessageMap() const override; \
private:

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap() \
    { \
        typedef theClass ThisClass; \
        static_assert(sizeof(ThisClass) > 0, "complete class"); \
        typedef baseClass TheBaseClass; \
        static const AFX_MSGMAP_ENTRY entries[] = {

#define END_MESSAGE_MAP() \
            { 0, 0, 0, 0, nullptr } \
        }; \
        static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &entries[0] }; \
        return &messageMap; \
    }

// Calls a void handler without arguments and answers 0.
#define AFX_CALL_VOID(memberFxn) \
    [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT { static_cast<ThisClass*>(target)->memberFxn(); return 0; }

// Commands (WM_COMMAND): void handler()
#define ON_COMMAND(id, memberFxn)                   { WM_COMMAND, 0, (UINT)(id), (UINT)(id), AFX_CALL_VOID(memberFxn) },
#define ON_CONTROL(code, id, memberFxn)             { WM_COMMAND, (UINT)(code), (UINT)(id), (UINT)(id), AFX_CALL_VOID(memberFxn) },
#define ON_CONTROL_RANGE(code, first, last, memberFxn) \
    { WM_COMMAND, (UINT)(code), (UINT)(first), (UINT)(last), \
      [](CCmdTarget* target, WPARAM wParam, LPARAM) -> LRESULT { static_cast<ThisClass*>(target)->memberFxn(LOWORD(wParam)); return 0; } },
#define ON_BN_CLICKED(id, memberFxn)                ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn)          ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn)             ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn)              ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn)               ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn)                 ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn)               ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn)              ON_CONTROL(EN_KILLFOCUS, id, memberFxn)

// Any message: LRESULT handler(WPARAM, LPARAM)
#define ON_MESSAGE(message, memberFxn) \
    { (UINT)(message), 0, 0, 0, \
      [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT { return static_cast<ThisClass*>(target)->memberFxn(wParam, lParam); } },

// A message registered by name (RegisterWindowMessage): LRESULT handler(WPARAM, LPARAM).
// The number is known only at run time: the map takes it when it is first searched.
// A number of 0 (the registration failed) would end the map there, so it becomes one
// that no message has.
#define ON_REGISTERED_MESSAGE(messageNumber, memberFxn) ON_MESSAGE(AfxRegisteredMessage(messageNumber), memberFxn)
inline UINT AfxRegisteredMessage(UINT number)
{
    return number != 0 ? number : 0xFFFFFFFFu;
}

// Window messages with their usual handler names and signatures.
#define ON_WM_PAINT()           { WM_PAINT, 0, 0, 0, AFX_CALL_VOID(OnPaint) },
#define ON_WM_DESTROY()         { WM_DESTROY, 0, 0, 0, AFX_CALL_VOID(OnDestroy) },
#define ON_WM_CLOSE()           { WM_CLOSE, 0, 0, 0, AFX_CALL_VOID(OnClose) },
// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON() \
    { WM_QUERYDRAGICON, 0, 0, 0, \
      [](CCmdTarget* target, WPARAM, LPARAM) -> LRESULT { return reinterpret_cast<LRESULT>(static_cast<ThisClass*>(target)->OnQueryDragIcon()); } },
// BOOL OnHelpInfo(HELPINFO*)
#define ON_WM_HELPINFO() \
    { WM_HELP, 0, 0, 0, \
      [](CCmdTarget* target, WPARAM, LPARAM lParam) -> LRESULT { return static_cast<ThisClass*>(target)->OnHelpInfo(reinterpret_cast<HELPINFO*>(lParam)); } },
// void OnShowWindow(BOOL show, UINT status)
#define ON_WM_SHOWWINDOW() \
    { WM_SHOWWINDOW, 0, 0, 0, \
      [](CCmdTarget* target, WPARAM wParam, LPARAM lParam) -> LRESULT { static_cast<ThisClass*>(target)->OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return 0; } },
