// The animated GIF output when memory runs out during a session: a frame that cannot be
// kept is left out, and the frames kept before it are still written when the session
// ends, in the memory that the GIF writer says it needs; one box then tells how many
// frames were left out. Memory runs out through this
// program's own operator new, which counts the bytes in use and, once a limit is set,
// refuses what would pass it, as a full heap does; memory given back makes room again.
// The file is read back with the system's own GIF decoder (the imaging component, WIC).
#include "framework/CBitmap.h"
#include "imaging/CxFile.h"
#include "imaging/CxImageGIF.h"
#include "imaging/GifImageDataWriter.h"
#include "outputs/CAnimatedGifExecute.h"
#include "tests/framework/WinTestHelpers.h"
#include "tests/tools/BitmapPixels.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

std::atomic<size_t> g_inUse{0};
std::atomic<size_t> g_limit{SIZE_MAX};

} // namespace

// From the process heap, whose blocks know their size.
void* operator new(size_t size)
{
    const size_t inUse = g_inUse.load();
    const size_t limit = g_limit.load();
    if (size > limit - std::min(inUse, limit))
        throw std::bad_alloc();
    void* block = HeapAlloc(GetProcessHeap(), 0, size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    g_inUse += HeapSize(GetProcessHeap(), 0, block);
    return block;
}

void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    try {
        return operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void operator delete(void* block) noexcept
{
    if (!block)
        return;
    g_inUse -= HeapSize(GetProcessHeap(), 0, block);
    HeapFree(GetProcessHeap(), 0, block);
}

void operator delete(void* block, size_t) noexcept
{
    operator delete(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    operator delete(block);
}

namespace {

// While it lives, operator new has `room` bytes more than are in use now.
class MemoryLimit
{
public:
    explicit MemoryLimit(size_t room) { g_limit = g_inUse.load() + room; }
    ~MemoryLimit() { g_limit = SIZE_MAX; }
    MemoryLimit(const MemoryLimit&) = delete;
    MemoryLimit& operator=(const MemoryLimit&) = delete;
};

const int kWidth = 320;
const int kHeight = 240;
const size_t kPixels = static_cast<size_t>(kWidth) * kHeight;
// One kept frame: a byte per pixel, in rows of a multiple of 4 bytes.
const size_t kFrameBytes = kPixels;
// Colours of the display's static palette, which the 8-bit frames keep exactly.
const COLORREF kColours[] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};

std::unique_ptr<CBitmap> SolidBitmap(COLORREF colour)
{
    auto bitmap = std::make_unique<CBitmap>();
    HDC screen = GetDC(nullptr);
    bitmap->Attach(CreateCompatibleBitmap(screen, kWidth, kHeight));
    ReleaseDC(nullptr, screen);
    const std::vector<uint32_t> pixels(kPixels, kelvora_test::PixelOf(colour));
    kelvora_test::WriteBitmapPixels(*bitmap, kWidth, kHeight, pixels);
    return bitmap;
}

template <class T>
struct Released {
    T* p = nullptr;
    ~Released()
    {
        if (p)
            p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

struct DecodedFrame {
    UINT width = 0;
    UINT height = 0;
    std::vector<COLORREF> colours; // the distinct colours, in the order met
};

// Every frame of the GIF file as the system's decoder reads it; empty when it cannot.
std::vector<DecodedFrame> DecodeGif(const std::string& path)
{
    std::vector<DecodedFrame> frames;
    Released<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                reinterpret_cast<void**>(&factory))))
        return frames;
    const std::wstring widePath(path.begin(), path.end());
    Released<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromFilename(widePath.c_str(), nullptr, GENERIC_READ,
                                                  WICDecodeMetadataCacheOnDemand, &decoder)))
        return frames;
    UINT count = 0;
    decoder->GetFrameCount(&count);
    for (UINT i = 0; i < count; ++i) {
        Released<IWICBitmapFrameDecode> frame;
        Released<IWICFormatConverter> converter;
        DecodedFrame decoded;
        if (FAILED(decoder->GetFrame(i, &frame)) || FAILED(frame->GetSize(&decoded.width, &decoded.height)) ||
            FAILED(factory->CreateFormatConverter(&converter)) ||
            FAILED(converter->Initialize(frame.p, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone, nullptr,
                                         0.0, WICBitmapPaletteTypeCustom)))
            return {};
        std::vector<BYTE> pixels(static_cast<size_t>(decoded.width) * decoded.height * 4);
        if (FAILED(converter->CopyPixels(nullptr, decoded.width * 4, static_cast<UINT>(pixels.size()), pixels.data())))
            return {};
        for (size_t at = 0; at < pixels.size(); at += 4) {
            const COLORREF colour = RGB(pixels[at + 2], pixels[at + 1], pixels[at]);
            if (std::find(decoded.colours.begin(), decoded.colours.end(), colour) == decoded.colours.end())
                decoded.colours.push_back(colour);
        }
        frames.push_back(decoded);
    }
    return frames;
}

class AnimationMemory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        m_path = std::string(temp) + "kelvora-short-" + std::to_string(GetCurrentProcessId()) + ".gif";
        DeleteFileA(m_path.c_str());
    }
    void TearDown() override
    {
        DeleteFileA(m_path.c_str());
        CoUninitialize();
    }

    std::string m_path;
};

} // namespace

TEST_F(AnimationMemory, FramesKeptBeforeMemoryRanOutAreWrittenAtTheEnd)
{
    // How much room is left when the fourth capture comes (none at all, or less than
    // its frame needs), and how many captures come after memory has run out.
    struct Case {
        size_t room;
        int leftOut;
        const char* notice;
    };
    const Case cases[] = {
        {0, 1, "1 image was left out of the animation for lack of memory."},
        {kFrameBytes / 2, 2, "2 images were left out of the animation for lack of memory."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("room " + std::to_string(c.room));
        std::vector<int> late;
        late.reserve(c.leftOut);
        int kept = 0;
        int finished = 0;
        bool finishRanOut = false;
        MessageBoxWatcher watcher;
        {
            CAnimatedGifExecute output(m_path.c_str(), 10, nullptr);
            for (int i = 0; i < 3; ++i)
                ASSERT_EQ(output.Output(SolidBitmap(kColours[i]).get()), 1);
            auto bitmap = SolidBitmap(kColours[3]);
            // Nothing here allocates but the output: the test's own reports wait.
            MemoryLimit limit(c.room);
            for (int i = 0; i < c.leftOut; ++i) {
                try {
                    late.push_back(output.Output(bitmap.get()));
                } catch (const std::bad_alloc&) {
                    late.push_back(-1); // out of memory before the frame was begun: the step reports it
                }
            }
            kept = output.m_frameCount;
            try {
                finished = output.Finish();
            } catch (const std::bad_alloc&) {
                finishRanOut = true;
            }
        }
        PumpFor(50);
        for (size_t i = 0; i < late.size(); ++i)
            EXPECT_NE(late[i], 1) << "capture " << 4 + i << " was kept";
        EXPECT_EQ(kept, 3);
        EXPECT_FALSE(finishRanOut) << "the file could not be written for lack of memory";
        EXPECT_EQ(finished, 1);
        ASSERT_EQ(watcher.Boxes().size(), 1u) << "one notice at the end";
        EXPECT_EQ(watcher.Boxes()[0].text, c.notice);
        const std::vector<DecodedFrame> frames = DecodeGif(m_path);
        EXPECT_EQ(frames.size(), 3u) << "the frames kept before memory ran out";
        for (size_t i = 0; i < frames.size() && i < 3; ++i) {
            EXPECT_EQ(frames[i].width, static_cast<UINT>(kWidth)) << "frame " << i;
            EXPECT_EQ(frames[i].height, static_cast<UINT>(kHeight)) << "frame " << i;
            EXPECT_EQ(frames[i].colours, std::vector<COLORREF>{kColours[i]}) << "frame " << i;
        }
        DeleteFileA(m_path.c_str());
    }
}

namespace {

// Takes the bytes and keeps none of them.
class NoFile : public CxFile
{
public:
    bool Write(const void*, size_t) override { return true; }
};

} // namespace

TEST(GifWriterMemory, AnAnimationIsWrittenInTheMemoryTheWriterAsksFor)
{
    for (size_t count : {1u, 300u, 3000u}) {
        SCOPED_TRACE("frames " + std::to_string(count));
        std::vector<std::unique_ptr<CxImage>> images;
        std::vector<CxImage*> frames;
        for (size_t i = 0; i < count; ++i) {
            images.push_back(std::make_unique<CxImage>());
            ASSERT_TRUE(images.back()->Create(16, 8, 8));
            images.back()->SetCodecOption(GifCodingLzw);
            frames.push_back(images.back().get());
        }
        CxImageGIF writer;
        NoFile file;
        bool written = false;
        {
            MemoryLimit limit(CxImageGIF::EncodeMemory(count));
            try {
                written = writer.Encode(&file, frames.data(), static_cast<int>(count), false);
            } catch (const std::bad_alloc&) {
            }
        }
        EXPECT_TRUE(written) << writer.GetLastError();
    }
}
