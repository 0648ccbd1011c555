#include "outputs/CAnimatedGifExecute.h"

#include "app/ScreenBitmap.h"
#include "imaging/CxIOFile.h"
#include "imaging/CxImageGIF.h"
#include "imaging/GifImageDataWriter.h"
#include "outputs/WriteFailure.h"

CAnimatedGifExecute::CAnimatedGifExecute(CString fileName, int delay, CRegSettings* settings)
    : CToExecute(settings), m_fullName(fileName), m_delay(delay)
{
}

CAnimatedGifExecute::~CAnimatedGifExecute() = default;

int CAnimatedGifExecute::Output(CBitmap* image)
{
    CPalette palette;
    CreateSystemPalette(&palette);
    auto frame = std::make_unique<CxImage>(CxFormatBmp);
    // The file holds the low 16 bits: -1 becomes 65535.
    frame->SetFrameDelay(static_cast<uint32_t>(m_delay));
    frame->SetCodecOption(GifCodingLzw);

    HGLOBAL dib = ConvertBitmapToDib(image, 8, BI_RGB, &palette);
    const bool made = frame->CreateFromHANDLE(dib);
    if (dib)
        GlobalFree(dib);
    palette.DeleteObject();
    if (!made)
        return 0;
    m_frames.push_back(std::move(frame));
    ++m_frameCount;
    return 1;
}

int CAnimatedGifExecute::Finish()
{
    if (m_frameCount == 0)
        return CToExecute::Finish();
    return WriteOrReport(m_fullName, [this] { return WriteAnimation(); }) ? 1 : 0;
}

bool CAnimatedGifExecute::WriteAnimation()
{
    CxIOFile file;
    if (!file.Open(m_fullName, "w+b"))
        return false;
    std::vector<CxImage*> frames;
    for (const auto& frame : m_frames)
        frames.push_back(frame.get());
    CxImageGIF writer;
    const bool encoded = writer.Encode(&file, frames.data(), m_frameCount, false);
    const bool closed = file.Close();
    if (encoded && closed)
        return true;
    // No cut-off animation is left behind.
    file.Discard();
    return false;
}
