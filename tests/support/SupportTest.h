// Resource ids of the support library's test program.
#pragma once

#define IDS_TEXT_VALUE      104
#define IDS_NUMBER_VALUE    108
#define IDS_OTHER_VALUE     109
#define IDS_IMG_FOLDER      137
#define IDS_STEP1           138
#define IDD_PICTURE_HOST    400
#define IDR_FIXTURE_GIF     500
