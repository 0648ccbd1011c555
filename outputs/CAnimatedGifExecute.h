#pragma once
// Output executor: gathers an 8-bit copy of every capture of the session and
// writes them as one endlessly looping GIF animation when the session ends.
#include "app/CToExecute.h"
#include "framework/CString.h"

#include <cstdint>
#include <memory>
#include <vector>

class CxImage;

class CAnimatedGifExecute : public CToExecute
{
public:
    CAnimatedGifExecute(CString fileName, int delay, CRegSettings* settings);

    // Appends one frame and returns 1; 0 (and no frame) when the capture could
    // not be converted, since an empty frame would make the whole file unreadable,
    // or when memory has run out: the frames kept so far are still written, and the
    // frames left out are counted.
    int Output(CBitmap* image) override;
    ~CAnimatedGifExecute() override;
    // Writes the file: 1 when there are no frames (nothing is touched) or the
    // whole file was written; 0 when the user gave the frames up after a failed
    // write (each failure offers to write again or to save under another name,
    // which m_fullName then holds). Then tells the user how many frames were left
    // out for lack of memory, if any.
    int Finish() override;

    CString m_fullName;
    int m_delay;
    std::vector<std::unique_ptr<CxImage>> m_frames;
    int m_frameCount = 0;

private:
    enum class FrameResult { Kept, NoMemory, Unconverted };
    FrameResult AddFrame(CBitmap* image);
    bool WriteAnimation(LPCSTR fileName);
    // Puts aside the memory that writing `frames` frames takes; false when it cannot.
    bool ReserveWriterMemory(size_t frames);

    // Put aside while the frames are gathered and given to the writer at the end, so
    // that a session whose memory ran out can still write the frames it has.
    std::unique_ptr<uint8_t[]> m_writerReserve;
    size_t m_reservedFrames = 0;
    int m_framesLeftOut = 0;
};
