#include "outputs/CAnimatedGifExecute.h"

#include "app/ScreenBitmap.h"
#include "imaging/CxIOFile.h"
#include "imaging/CxImageGIF.h"
#include "imaging/GifImageDataWriter.h"
#include "outputs/CAnimatedGifDlg.h"
#include "outputs/FileWriter.h"
#include "outputs/WriteFailure.h"

#include <algorithm>
#include <cstring>
#include <new>

CAnimatedGifExecute::CAnimatedGifExecute(CString fileName, int delay, CRegSettings* settings)
    : CToExecute(settings), m_fullName(fileName), m_delay(delay)
{
}

CAnimatedGifExecute::~CAnimatedGifExecute() = default;

namespace {

// What writing the file takes besides the frames: the encoder's memory and the list
// of frames handed to it.
size_t WriterBytes(size_t frames)
{
    return CxImageGIF::EncodeMemory(frames) + frames * sizeof(CxImage*);
}

} // namespace

int CAnimatedGifExecute::Output(CBitmap* image)
{
    FrameResult result;
    try {
        result = AddFrame(image);
    } catch (const std::bad_alloc&) {
        // The step reports it as it happens; the end counts it with the others.
        ++m_framesLeftOut;
        throw;
    }
    if (result == FrameResult::NoMemory)
        ++m_framesLeftOut;
    return result == FrameResult::Kept ? 1 : 0;
}

CAnimatedGifExecute::FrameResult CAnimatedGifExecute::AddFrame(CBitmap* image)
{
    // A frame that could not be written at the end is not kept.
    if (!ReserveWriterMemory(m_frames.size() + 1))
        return FrameResult::NoMemory;
    CPalette palette;
    CreateSystemPalette(&palette);
    auto frame = std::make_unique<CxImage>(CxFormatBmp);
    // The file holds the low 16 bits: -1 becomes 65535.
    frame->SetFrameDelay(static_cast<uint32_t>(m_delay));
    frame->SetCodecOption(GifCodingLzw);

    SetLastError(ERROR_SUCCESS);
    HGLOBAL dib = ConvertBitmapToDib(image, 8, BI_RGB, &palette);
    const DWORD conversionError = dib ? ERROR_SUCCESS : GetLastError();
    const bool made = frame->CreateFromHANDLE(dib);
    if (dib)
        GlobalFree(dib);
    palette.DeleteObject();
    if (!made) {
        const bool noMemory = conversionError == ERROR_NOT_ENOUGH_MEMORY || conversionError == ERROR_OUTOFMEMORY ||
                              std::strcmp(frame->GetLastError(), "out of memory") == 0;
        return noMemory ? FrameResult::NoMemory : FrameResult::Unconverted;
    }
    m_frames.push_back(std::move(frame));
    ++m_frameCount;
    return FrameResult::Kept;
}

int CAnimatedGifExecute::Finish()
{
    int result = 1;
    if (m_frameCount > 0) {
        // The writer works in the memory put aside for it.
        m_writerReserve.reset();
        m_reservedFrames = 0;
        // The frames stay until they are written or the user gives them up.
        const auto write = [this](LPCSTR fileName) { return WriteAnimation(fileName); };
        const auto chooseName = [](CString& fileName) {
            return CAnimatedGifDlg::ChooseFileName(AfxGetMainWnd(), fileName) != FALSE;
        };
        result = WriteOrOfferRetry(m_fullName, write, chooseName) ? 1 : 0;
    }
    if (m_framesLeftOut > 0)
        ReportFramesLeftOut(m_framesLeftOut);
    return result;
}

bool CAnimatedGifExecute::WriteAnimation(LPCSTR fileName)
{
    std::vector<CxImage*> frames;
    frames.reserve(m_frames.size());
    for (const auto& frame : m_frames)
        frames.push_back(frame.get());
    return WriteReplacing(fileName, [&](HANDLE target) {
        CxIOFile file;
        if (!file.Open(target))
            return false;
        CxImageGIF writer;
        const bool encoded = writer.Encode(&file, frames.data(), m_frameCount, false);
        return file.Close() && encoded;
    });
}

bool CAnimatedGifExecute::ReserveWriterMemory(size_t frames)
{
    if (frames <= m_reservedFrames)
        return true;
    // Taken for twice as many frames each time, so that it is seldom taken anew.
    const size_t reserveFor = std::max<size_t>({frames, 2 * m_reservedFrames, 16});
    std::unique_ptr<uint8_t[]> reserve(new (std::nothrow) uint8_t[WriterBytes(reserveFor)]);
    if (!reserve)
        return false;
    m_writerReserve = std::move(reserve);
    m_reservedFrames = reserveFor;
    return true;
}
