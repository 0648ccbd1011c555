#pragma once
// Output executor: each capture as a .bmp file at the display's depth, numbered
// when the session takes several images.
#include "app/CToExecute.h"
#include "framework/CString.h"
#include "outputs/NumberingStep.h"

class CBitmapExecute : public CToExecute
{
public:
    CBitmapExecute(CString fileName, CRegSettings* settings);

    // 1 when the file could not be written (the user is told), else 0.
    int Output(CBitmap* image) override;
    // At the session's end, moves a first file that still waits to its number; 1.
    int Finish() override;

    CString m_fullName;
    CString m_folder;
    CString m_extension;
    CString m_baseName;
    int m_count = 0;
    // The file the session's first image was written to under the plain name, while
    // it waits there for its number: only that file is moved to a number.
    WaitingFirstFile m_firstFile;
};
