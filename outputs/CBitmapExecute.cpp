/*
 * Writes each capture through WriteNextImage, which shares the split file name, the count and the
 * first file's state with the closing step in Finish.
 */
#include "outputs/CBitmapExecute.h"

#include "app/ScreenBitmap.h"
#include "outputs/NumberingStep.h"

CBitmapExecute::CBitmapExecute(CString fileName, CRegSettings* settings)
    : CToExecute(settings), m_fullName(fileName)
{
    SplitFileName(fileName, m_folder, m_baseName, m_extension);
}

int CBitmapExecute::Output(CBitmap* image)
{
    CPalette palette;
    CreateSystemPalette(&palette);
    const bool written =
        WriteNextImage(m_fullName, m_folder, m_baseName, m_extension, m_count, m_firstFile,
                       [&](HANDLE file) { return WriteBitmapFileTo(image, &palette, file) == 0; });
    // Deleted only after the write, since the lambda uses the palette.
    palette.DeleteObject();
    // 0 means the image was written, 1 that it was not.
    return written ? 0 : 1;
}

int CBitmapExecute::Finish()
{
    NumberFirstFileAtEnd(m_fullName, m_folder, m_baseName, m_extension, m_count, m_firstFile);
    return 1;
}
