// Resource ids of kvor.exe: dialog templates, controls, strings and icons.
// Numbers are fixed: registry value names and saved selections depend on them.
// Ids of different resource kinds share numbers freely (a dialog, a string and
// an icon may all be 128); controls only need to be unique within one template.
#pragma once

#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// Main dialog
#define IDD_KELVORA_DIALOG          102
#define IDC_WHAT_COMBO              1001
#define IDC_HIDE                    1002
#define IDC_CAPTURE_MOUSE           1003
#define IDC_HOW_COMBO               1004
#define IDC_TO_COMBO                1005
#define IDC_WHAT_STEP               1023
#define IDC_HOW_STEP                1024
#define IDC_TO_STEP                 1025

// Wizard container (no controls; it hosts one wizard page at a time)
#define IDD_WIZARD_CONTAINER        131

// Capture source pages: whole screen and active window
#define IDD_FULLSCREEN              1000
#define IDD_ACTIVE_WINDOW           1011
#define IDC_CLIENT_CAPTURE          1006

// Capture source page: area, and its wizard page
#define IDD_AREA                    1012
#define IDC_FIXED_POSITION          1007
#define IDC_FIXED_DIMENSIONS        1008
#define IDC_X_POSITION              1009
#define IDC_Y_POSITION              1010
#define IDC_HEIGHT                  1011
#define IDC_WIDTH                   1012
#define IDD_AREA_WIZARD             1019

// Capture source page: control under the mouse, and its wizard page
#define IDD_CONTROL                 1024
#define IDC_SCROLL                  1032
#define IDD_CONTROL_WIZARD          1025

// Trigger page: immediate
#define IDD_IMMEDIATE               1013

// Trigger page: key combination
#define IDD_ON_KEY                  1014
#define IDC_START_KEY               1017
#define IDC_STOP_KEY                1018
#define IDC_STOP_AFTER_FIRST        1020
#define IDC_STOP_AFTER_KEY          1021

// Key trigger's wizard page (1017 and 1032 here mean other controls than on
// the key-combination and control pages)
#define IDD_ON_KEY_WIZARD           1020
#define IDC_WIZARD_TEXT             1017
#define IDC_WIZARD_CAPTURE          1030
#define IDC_WIZARD_CANCEL           1031
#define IDC_WIZARD_HIDE             1032

// Output pages: bitmap, GIF, JPEG, PNG share one layout; animated GIF adds a delay
#define IDD_BITMAP                  1015
#define IDD_CLIPBOARD               1016
#define IDD_GIF                     1017
#define IDD_ANIMATED_GIF            1018
#define IDD_JPG                     1022
#define IDD_PNG                     1023
#define IDC_FILE_NAME               1018
#define IDC_BROWSE                  1022
#define IDC_DELAY                   1027
#define IDC_DELAY_LABEL             1028

// Icons
#define IDI_KELVORA                 128
#define IDI_AREA                    130
#define IDI_ON_KEY                  132
#define IDI_CONTROL                 133

// Strings: display names of the twelve pages (list entries, saved as last selections)
#define IDS_NAME_FULLSCREEN         107
#define IDS_NAME_ACTIVE_WINDOW      110
#define IDS_NAME_AREA               111
#define IDS_NAME_IMMEDIATE          119
#define IDS_NAME_ON_KEY             120
#define IDS_NAME_BITMAP             126
#define IDS_NAME_CLIPBOARD          128
#define IDS_NAME_ANIMATED_GIF       142
#define IDS_NAME_GIF                141
#define IDS_NAME_JPG                144
#define IDS_NAME_PNG                145
#define IDS_NAME_CONTROL            146

// Strings: registry value names of the main dialog
#define IDS_LAST_WHAT_SELECTION     104
#define IDS_LAST_HOW_SELECTION      105
#define IDS_LAST_TO_SELECTION       106
#define IDS_MOUSE                   108
#define IDS_HIDE                    109

// Strings: registry value names of the capture sources
#define IDS_CLIENT_CAPTURE          112
#define IDS_FIXED_POSITION          113
#define IDS_FIXED_DIMENSIONS        114
#define IDS_X_POSITION              115
#define IDS_Y_POSITION              116
#define IDS_WIDTH                   117
#define IDS_HEIGHT                  118
#define IDS_SCROLL                  147

// Strings: registry value names of the key trigger
#define IDS_SCAN_CODE               121
#define IDS_KEY_CODE                122
#define IDS_CTRL                    123
#define IDS_ALT                     124
#define IDS_SHIFT                   125
#define IDS_STOP_KEY_RADIO          131
#define IDS_STOP_SCAN_CODE          132
#define IDS_STOP_KEY_CODE           133
#define IDS_STOP_CTRL               134
#define IDS_STOP_ALT                135
#define IDS_STOP_SHIFT              136

// Strings: registry value names of the outputs
#define IDS_FILE_NAME               127
#define IDS_DELAY                   143

// Strings: step picture paths, folder then file ("img" + "\STEP1.GIF")
#define IDS_IMG_FOLDER              137
#define IDS_STEP1_FILE              138
#define IDS_STEP2_FILE              139
#define IDS_STEP3_FILE              140
