// Kelvora's class library: small MFC-style wrappers over Win32 (ANSI).
//
// A dialog class:
//
//     // CMyDlg.h
//     #include "framework/Framework.h"
//     class CMyDlg : public CDialog
//     {
//     public:
//         explicit CMyDlg(CWnd* parent = nullptr) : CDialog(IDD_MY, parent) {}
//     protected:
//         void DoDataExchange(CDataExchange* dx) override;
//         BOOL OnInitDialog() override;
//         void OnBrowse();                                  // BN_CLICKED
//         LRESULT OnCaptureNow(WPARAM wParam, LPARAM lParam); // private message
//         void OnPaint();                                   // WM_PAINT
//         DECLARE_MESSAGE_MAP()
//     };
//
//     // CMyDlg.cpp
//     BEGIN_MESSAGE_MAP(CMyDlg, CDialog)
//         ON_BN_CLICKED(IDC_BROWSE, OnBrowse)
//         ON_MESSAGE(WM_CAPTURE_NOW, OnCaptureNow)
//         ON_WM_PAINT()
//     END_MESSAGE_MAP()
//
//     BOOL CMyDlg::OnInitDialog()
//     {
//         CDialog::OnInitDialog();        // runs DoDataExchange (fields to controls)
//         ...
//         return TRUE;
//     }
//
// DECLARE_MESSAGE_MAP() ends with "private:", so put it last in the class.
// See MessageMap.h for every ON_... entry and its handler signature. Handlers
// are searched in the class's map, then its base's; IDOK and IDCANCEL reach
// the virtual OnOK and OnCancel through CDialog's own map. A handler may throw
// a CFileException* (or any CException*): the dialog procedure reports it in
// a stop-icon box and deletes it.
//
// Modal: CMyDlg dlg; dlg.DoModal();  Modeless: page->Create(IDD_PAGE, this);
// A page derived from CDialog and a family base reaches its other side with
// dynamic_cast (RTTI is on). CWnd::FromHandle(hwnd) gives back the object
// attached to a window; GDI wrappers have the same map (CBitmap::FromHandle).
#pragma once

#include "framework/CString.h"
#include "framework/CPoint.h"
#include "framework/CSize.h"
#include "framework/CRect.h"
#include "framework/CException.h"
#include "framework/CFileException.h"
#include "framework/CFile.h"
#include "framework/CMemFile.h"
#include "framework/CArchive.h"
#include "framework/CArchiveStream.h"
#include "framework/CGdiObject.h"
#include "framework/CBitmap.h"
#include "framework/CPalette.h"
#include "framework/CBrush.h"
#include "framework/CDC.h"
#include "framework/CPaintDC.h"
#include "framework/CWindowDC.h"
#include "framework/CClientDC.h"
#include "framework/MessageMap.h"
#include "framework/CCmdTarget.h"
#include "framework/CWnd.h"
#include "framework/CDataExchange.h"
#include "framework/CDialog.h"
#include "framework/CButton.h"
#include "framework/CEdit.h"
#include "framework/CStatic.h"
#include "framework/CComboBox.h"
#include "framework/CFileDialog.h"
#include "framework/CWinApp.h"
