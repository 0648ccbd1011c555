// Resource ids of the class library's test program.
#pragma once

// Numbers by which the tests find dialogs, controls and strings in the program's resources. Keep
// 4000 free: tests use it as a missing string id.
#define IDD_PROBE           200
#define IDC_PROBE_TEXT      201
#define IDC_PROBE_FIRST     202
#define IDC_PROBE_SECOND    203
#define IDC_PROBE_CHECK     204
#define IDC_PROBE_THROW     205
#define IDC_PROBE_COMBO     206
#define IDC_PROBE_RADIO1    207
#define IDC_PROBE_RADIO2    208
#define IDD_PROBE_PAGE      300
#define IDC_PAGE_BUTTON     301

#define IDS_PROBE_NAME      1
#define IDS_PROBE_FORMAT    2
