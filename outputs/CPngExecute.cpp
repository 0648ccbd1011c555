#include "outputs/CPngExecute.h"

#include "framework/CBitmap.h"
#include "imaging/CxImage.h"
#include "outputs/NumberingStep.h"
#include "outputs/WriteFailure.h"

CPngExecute::CPngExecute(CString fileName, CRegSettings* settings) : CToExecute(settings), m_fullName(fileName)
{
    SplitFileName(fileName, m_folder, m_baseName, m_extension);
}

int CPngExecute::Output(CBitmap* image)
{
    const CString target = NextFileName(m_fullName, m_folder, m_baseName, m_extension, m_count);
    // The display's depth: 24-bit colour above 8 bits per pixel, else the screen palette's colours.
    CxImage kitImage(CxFormatBmp);
    kitImage.CreateFromHBITMAP(image ? static_cast<HBITMAP>(*image) : nullptr);
    return WriteOrReport(target, [&] { return kitImage.Save(target, CxFormatPng); }) ? 1 : 0;
}
