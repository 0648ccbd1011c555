#include "outputs/CBitmapExecute.h"

#include "app/ScreenBitmap.h"
#include "outputs/NumberingStep.h"
#include "outputs/WriteFailure.h"

CBitmapExecute::CBitmapExecute(CString fileName, CRegSettings* settings)
    : CToExecute(settings), m_fullName(fileName)
{
    SplitFileName(fileName, m_folder, m_baseName, m_extension);
}

int CBitmapExecute::Output(CBitmap* image)
{
    // The palette object deletes its handle if the numbering step throws.
    CPalette palette;
    CreateSystemPalette(&palette);
    const CString target = NextFileName(m_fullName, m_folder, m_baseName, m_extension, m_count);
    const int result = WriteOrReport(target, [&] { return WriteBitmapFile(image, &palette, target) == 0; }) ? 0 : 1;
    palette.DeleteObject();
    return result;
}
