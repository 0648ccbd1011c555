#include "imaging/GifImageDataWriter.h"

#include "imaging/CxFile.h"

#include <algorithm>

namespace {

constexpr unsigned kMinCodeSize = 8;
constexpr unsigned kClearCode = 1u << kMinCodeSize;
constexpr unsigned kEndCode = kClearCode + 1;
constexpr unsigned kFirstEntry = kClearCode + 2;
constexpr unsigned kMaxCodeBits = 12;
constexpr unsigned kTableSize = 1u << kMaxCodeBits;
// An encoder that stops adding strings at 4095 keeps every decoder's table
// below its 4096-entry limit.
constexpr unsigned kLastEntry = kTableSize - 1;
// A table entry is 16 bits: the code and, above it, the epoch it was made in.
constexpr unsigned kEpochShift = kMaxCodeBits;
constexpr uint32_t kEpochLimit = 1u << (16 - kEpochShift);

} // namespace

// Packs codes least significant bit first into a 64-bit buffer and cuts the
// bytes into data sub-blocks, each led by its length.
class GifImageDataWriter::CodeSink {
public:
    CodeSink(CxFile& out, size_t maxBlock) : m_out(out), m_maxBlock(maxBlock) {}

    void Put(unsigned code, unsigned width)
    {
        m_bits |= static_cast<uint64_t>(code) << m_bitCount;
        m_bitCount += width;
        if (m_bitCount >= 32)
            Drain(8);
    }

    bool Finish()
    {
        Drain(1);
        FlushBlock();
        const uint8_t terminator = 0;
        Send(&terminator, 1);
        return m_ok;
    }

private:
    // Moves whole bytes out while at least `atLeast` bits are buffered.
    void Drain(unsigned atLeast)
    {
        while (m_bitCount >= atLeast && m_bitCount > 0) {
            m_block[1 + m_blockLength++] = static_cast<uint8_t>(m_bits);
            m_bits >>= 8;
            m_bitCount = m_bitCount >= 8 ? m_bitCount - 8 : 0;
            if (m_blockLength == m_maxBlock)
                FlushBlock();
        }
    }

    void FlushBlock()
    {
        if (m_blockLength == 0)
            return;
        m_block[0] = static_cast<uint8_t>(m_blockLength);
        Send(m_block, m_blockLength + 1);
        m_blockLength = 0;
    }

    void Send(const uint8_t* data, size_t size)
    {
        if (m_ok)
            m_ok = m_out.Write(data, size);
    }

    CxFile& m_out;
    size_t m_maxBlock;
    uint8_t m_block[256] = {};
    size_t m_blockLength = 0;
    uint64_t m_bits = 0;
    unsigned m_bitCount = 0;
    bool m_ok = true;
};

GifImageDataWriter::GifImageDataWriter() : m_epoch(0) {}

GifImageDataWriter::~GifImageDataWriter() = default;

bool GifImageDataWriter::Write(CxFile& out, const ImageRows& indices, GifCoding coding, size_t maxSubBlock)
{
    maxSubBlock = std::min<size_t>(std::max<size_t>(maxSubBlock, 1), 255);
    const uint8_t minCodeSize = kMinCodeSize;
    if (!out.Write(&minCodeSize, 1))
        return false;
    CodeSink sink(out, maxSubBlock);
    if (coding == GifCodingLzw)
        WriteLzw(sink, indices);
    else
        WriteRuns(sink, indices, coding == GifCodingPlain);
    return sink.Finish();
}

size_t GifImageDataWriter::LzwTableBytes()
{
    return (static_cast<size_t>(kTableSize) << 8) * sizeof(uint16_t);
}

void GifImageDataWriter::NextEpoch()
{
    if (m_lzwTable.empty())
        m_lzwTable.assign(LzwTableBytes() / sizeof(uint16_t), 0);
    // Only every 15th clear code costs a pass over the table.
    if (++m_epoch == kEpochLimit) {
        std::fill(m_lzwTable.begin(), m_lzwTable.end(), 0);
        m_epoch = 1;
    }
}

void GifImageDataWriter::WriteLzw(CodeSink& sink, const ImageRows& indices)
{
    NextEpoch();
    unsigned width = kMinCodeSize + 1;
    unsigned nextCode = kFirstEntry;
    sink.Put(kClearCode, width);
    if (indices.width == 0 || indices.height == 0) {
        sink.Put(kEndCode, width);
        return;
    }

    uint16_t* table = m_lzwTable.data();
    uint32_t tag = m_epoch << kEpochShift;
    unsigned prefix = indices.Row(0)[0];
    uint32_t x = 1;
    for (uint32_t y = 0; y < indices.height; ++y, x = 0) {
        const uint8_t* row = indices.Row(y);
        for (; x < indices.width; ++x) {
            const unsigned pixel = row[x];
            // Pixel-major: the strings extended by one colour sit together, so runs
            // and the few colours of screen content stay in cache.
            const size_t key = (static_cast<size_t>(pixel) << kMaxCodeBits) | prefix;
            const uint32_t entry = table[key];
            if ((entry & ~(kTableSize - 1)) == tag) {
                prefix = entry & (kTableSize - 1);
                continue;
            }
            sink.Put(prefix, width);
            // The decoder widens its codes once its next entry no longer fits.
            if (nextCode >= (1u << width) && width < kMaxCodeBits)
                ++width;
            if (nextCode < kLastEntry) {
                table[key] = static_cast<uint16_t>(tag | nextCode++);
            } else {
                sink.Put(kClearCode, width);
                width = kMinCodeSize + 1;
                nextCode = kFirstEntry;
                NextEpoch();
                tag = m_epoch << kEpochShift;
            }
            prefix = pixel;
        }
    }
    sink.Put(prefix, width);
    if (nextCode >= (1u << width) && width < kMaxCodeBits)
        ++width;
    sink.Put(kEndCode, width);
}

namespace {

// Follows the table that a decoder builds from the codes sent so far: every
// code after the first adds the previous string plus the first pixel of the
// current one. All strings sent here are runs of one index, so the entries
// that extend a run by one pixel are remembered and sent again for later runs.
class RunCoder {
public:
    RunCoder(unsigned lastEntry, bool plain) : m_lastEntry(lastEntry), m_plain(plain) {}

    template <class Sink>
    void Start(Sink& sink)
    {
        sink.Put(kClearCode, m_width);
    }

    template <class Sink>
    void SendRun(Sink& sink, unsigned value, uint64_t count)
    {
        while (count > 0) {
            if (m_hasPrevious && m_nextEntry >= m_lastEntry)
                Clear(sink);
            unsigned code = value;
            uint64_t length = 1;
            if (!m_plain) {
                // The entry the decoder is about to build is the previous run one pixel longer.
                if (m_hasPrevious && m_previousValue == value && m_previousLength + 1 <= count) {
                    code = m_nextEntry;
                    length = m_previousLength + 1;
                }
                const std::vector<uint16_t>& known = Runs(value);
                uint64_t longest = std::min<uint64_t>(count, known.empty() ? 0 : known.size() - 1);
                for (uint64_t l = longest; l > length; --l) {
                    if (known[l]) {
                        code = known[l];
                        length = l;
                        break;
                    }
                }
            }
            Send(sink, code, value, static_cast<unsigned>(length));
            count -= length;
        }
    }

    template <class Sink>
    void End(Sink& sink)
    {
        sink.Put(kEndCode, m_width);
    }

private:
    template <class Sink>
    void Send(Sink& sink, unsigned code, unsigned value, unsigned length)
    {
        sink.Put(code, m_width);
        if (m_hasPrevious) {
            unsigned created = m_nextEntry++;
            if (!m_plain && m_previousValue == value)
                Remember(value, m_previousLength + 1, created);
        }
        m_hasPrevious = true;
        m_previousValue = value;
        m_previousLength = length;
        if (m_nextEntry == (1u << m_width) && m_width < kMaxCodeBits)
            ++m_width;
    }

    template <class Sink>
    void Clear(Sink& sink)
    {
        sink.Put(kClearCode, m_width);
        m_width = kMinCodeSize + 1;
        m_nextEntry = kFirstEntry;
        m_hasPrevious = false;
        ++m_epoch;
    }

    std::vector<uint16_t>& Runs(unsigned value)
    {
        if (m_runEpoch[value] != m_epoch) {
            m_runEpoch[value] = m_epoch;
            m_runs[value].clear();
        }
        return m_runs[value];
    }

    void Remember(unsigned value, unsigned length, unsigned code)
    {
        std::vector<uint16_t>& known = Runs(value);
        if (known.size() <= length)
            known.resize(length + 1, 0);
        if (!known[length])
            known[length] = static_cast<uint16_t>(code);
    }

    unsigned m_lastEntry;
    bool m_plain;
    unsigned m_width = kMinCodeSize + 1;
    unsigned m_nextEntry = kFirstEntry;
    bool m_hasPrevious = false;
    unsigned m_previousValue = 0;
    unsigned m_previousLength = 0;
    uint32_t m_epoch = 1;
    uint32_t m_runEpoch[256] = {};
    std::vector<uint16_t> m_runs[256];
};

} // namespace

void GifImageDataWriter::WriteRuns(CodeSink& sink, const ImageRows& indices, bool plain)
{
    // Plain codes stay 9 bits wide: clear before the decoder's table reaches 512.
    RunCoder coder(plain ? (1u << (kMinCodeSize + 1)) - 1 : kLastEntry, plain);
    coder.Start(sink);
    bool haveRun = false;
    unsigned value = 0;
    uint64_t count = 0;
    for (uint32_t y = 0; y < indices.height; ++y) {
        const uint8_t* row = indices.Row(y);
        for (uint32_t x = 0; x < indices.width; ++x) {
            if (haveRun && row[x] == value) {
                ++count;
                continue;
            }
            if (haveRun)
                coder.SendRun(sink, value, count);
            haveRun = true;
            value = row[x];
            count = 1;
        }
    }
    if (haveRun)
        coder.SendRun(sink, value, count);
    coder.End(sink);
}
