/*
 * Assembles a GIF in memory: header and palette, one image descriptor, the pixels packed as
 * three-bit codes, and the end marker. MakeGif expects width x height pixels, row by row, each 0
 * or 1.
 */
#include "tests/support/GifFixture.h"

#include <cstdio>

namespace
{
class BitWriter
{
public:
    // Bits go in lowest first and codes may cross bytes. Putting 4, 1 and 4 with three bits each
    // gives 0x0C, and the last bit opens a second byte, 0x01.
    void Put(unsigned code, int bits)
    {
        for (int i = 0; i < bits; ++i)
        {
            if (m_used == 0)
                m_bytes.push_back(0);
            if (code & (1u << i))
                m_bytes.back() |= static_cast<unsigned char>(1u << m_used);
            m_used = (m_used + 1) % 8;
        }
    }
    const std::vector<unsigned char>& Bytes() const { return m_bytes; }

private:
    std::vector<unsigned char> m_bytes;
    int m_used = 0;
};

// Low byte first, as GIF requires: 300 is written as 0x2C 0x01.
void Put16(std::vector<unsigned char>& out, int value)
{
    out.push_back(static_cast<unsigned char>(value & 0xFF));
    out.push_back(static_cast<unsigned char>((value >> 8) & 0xFF));
}
}

std::vector<unsigned char> MakeGif(int width, int height, const std::vector<int>& pixels)
{
    std::vector<unsigned char> out = { 'G', 'I', 'F', '8', '9', 'a' };
    Put16(out, width);
    Put16(out, height);
    out.insert(out.end(), { 0x80, 0x00, 0x00 });
    out.insert(out.end(), { 0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF });
    out.push_back(0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, width);
    Put16(out, height);
    out.push_back(0x00);
    out.push_back(0x02);   // minimum code size: clear 4, end 5

    BitWriter bits;
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        if (i % 2 == 0)
            bits.Put(4, 3);
        bits.Put(static_cast<unsigned>(pixels[i]), 3);
    }
    bits.Put(5, 3);
    const std::vector<unsigned char>& data = bits.Bytes();
    // A block's length is a single byte, so 300 bytes of data become blocks of 255 and 45.
    for (size_t at = 0; at < data.size(); at += 255)
    {
        size_t n = data.size() - at < 255 ? data.size() - at : 255;
        out.push_back(static_cast<unsigned char>(n));
        out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
    }
    out.push_back(0x00);
    out.push_back(0x3B);
    return out;
}

std::vector<unsigned char> MakeSplitGif(int width, int height)
{
    std::vector<int> pixels;
    // An odd width gives blue the extra column: 5 is split into 2 and 3.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.push_back(x < width / 2 ? 0 : 1);
    return MakeGif(width, height, pixels);
}

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // When the file cannot be opened, nothing is written and the caller is not told.
    if (!f)
        return;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
