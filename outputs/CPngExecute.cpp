/*
 * Saves each capture as PNG through WriteNextImage, which works on the same m_count and
 * m_firstFile as the numbering step in Finish, so Finish has to follow the last Output.
 */
#include "outputs/CPngExecute.h"

#include "framework/CBitmap.h"
#include "imaging/CxImage.h"
#include "outputs/NumberingStep.h"

CPngExecute::CPngExecute(CString fileName, CRegSettings* settings) : CToExecute(settings), m_fullName(fileName)
{
    SplitFileName(fileName, m_folder, m_baseName, m_extension);
}

int CPngExecute::Output(CBitmap* image)
{
    // The display's depth: 24-bit colour above 8 bits per pixel, else the screen palette's colours.
    CxImage kitImage(CxFormatBmp);
    // A null image goes on as a null handle instead of being dereferenced.
    kitImage.CreateFromHBITMAP(image ? static_cast<HBITMAP>(*image) : nullptr);
    const bool written = WriteNextImage(m_fullName, m_folder, m_baseName, m_extension, m_count, m_firstFile,
                                        [&](HANDLE file) { return kitImage.SaveTo(file, CxFormatPng); });
    return written ? 1 : 0;
}

int CPngExecute::Finish()
{
    NumberFirstFileAtEnd(m_fullName, m_folder, m_baseName, m_extension, m_count, m_firstFile);
    // The result is 1 whether or not a file was moved.
    return 1;
}
