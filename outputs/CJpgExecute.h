#pragma once
// Output executor: each capture as a JPEG file at quality 75, numbered when the session takes several images.
#include "app/CToExecute.h"
#include "framework/CString.h"
#include "outputs/FileWriter.h"

class CJpgExecute : public CToExecute
{
public:
    CJpgExecute(CString fileName, CRegSettings* settings);

    // 1 when the file was written completely, else 0 (the user is told).
    int Output(CBitmap* image) override;

    CString m_fullName;
    CString m_folder;
    CString m_extension;
    CString m_baseName;
    int m_count = 0;
    // The file the session's first image was written to under the plain name, if it
    // was: only that file is moved to a number.
    FileIdentity m_firstFile;
};
