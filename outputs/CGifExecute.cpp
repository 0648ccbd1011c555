#include "outputs/CGifExecute.h"

#include "app/ScreenBitmap.h"
#include "imaging/CxImage.h"
#include "outputs/NumberingStep.h"

CGifExecute::CGifExecute(CString fileName, CRegSettings* settings) : CToExecute(settings), m_fullName(fileName)
{
    SplitFileName(fileName, m_folder, m_baseName, m_extension);
}

int CGifExecute::Output(CBitmap* image)
{
    CPalette palette;
    CreateSystemPalette(&palette);
    // The display maps every pixel to the nearest palette entry; no quantiser of our own.
    CxImage kitImage(CxFormatBmp);
    HGLOBAL dib = ConvertBitmapToDib(image, 8, BI_RGB, &palette);
    kitImage.CreateFromHANDLE(dib);
    if (dib)
        GlobalFree(dib);
    // An image that could not be converted is not saved: Save refuses it and touches no file.
    const bool written = WriteNextImage(m_fullName, m_folder, m_baseName, m_extension, m_count, m_firstFile,
                                        [&](HANDLE file) { return kitImage.SaveTo(file, CxFormatGif); });
    palette.DeleteObject();
    return written ? 1 : 0;
}

int CGifExecute::Finish()
{
    NumberFirstFileAtEnd(m_fullName, m_folder, m_baseName, m_extension, m_count, m_firstFile);
    return 1;
}
