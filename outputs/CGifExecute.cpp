#include "outputs/CGifExecute.h"

#include "app/ScreenBitmap.h"
#include "imaging/CxImage.h"
#include "outputs/NumberingStep.h"
#include "outputs/WriteFailure.h"

CGifExecute::CGifExecute(CString fileName, CRegSettings* settings) : CToExecute(settings), m_fullName(fileName)
{
    SplitFileName(fileName, m_folder, m_baseName, m_extension);
}

int CGifExecute::Output(CBitmap* image)
{
    // The palette object deletes its handle if the numbering step throws.
    CPalette palette;
    CreateSystemPalette(&palette);
    const CString target = NextFileName(m_fullName, m_folder, m_baseName, m_extension, m_count);

    // The display maps every pixel to the nearest palette entry; no quantiser of our own.
    CxImage kitImage(CxFormatBmp);
    HGLOBAL dib = ConvertBitmapToDib(image, 8, BI_RGB, &palette);
    kitImage.CreateFromHANDLE(dib);
    if (dib)
        GlobalFree(dib);
    // An image that could not be converted is not saved: Save refuses it and touches no file.
    const bool written = WriteOrReport(target, [&] { return kitImage.Save(target, CxFormatGif); });
    palette.DeleteObject();
    return written ? 1 : 0;
}
