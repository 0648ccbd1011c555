/*
 * Exercises the file classes: renaming, opening and sharing on real files, buffering and the COM
 * stream on memory files. Tests that touch the disk make a TempFolder, take each path from its
 * File method so that it is deleted at the end, and use WriteText and ReadText to prepare and
 * verify contents. Framework exceptions are caught by pointer and released with Delete.
 */
#include "framework/Framework.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// A fresh folder under the temporary folder, removed with its files.
class TempFolder
{
public:
    TempFolder()
    {
        char base[MAX_PATH];
        ::GetTempPathA(MAX_PATH, base);
        // The process id keeps apart two test programs started within the same tick. GetTempPathA
        // already ends its result with a backslash.
        m_path = std::string(base) + "kvor_fw_" + std::to_string(::GetCurrentProcessId()) + "_" +
                 std::to_string(::GetTickCount());
        ::CreateDirectoryA(m_path.c_str(), nullptr);
    }
    ~TempFolder()
    {
        // The files go first, since RemoveDirectoryA takes only an empty folder. A noted name that
        // does not exist just makes DeleteFileA fail, which is ignored.
        for (const std::string& f : m_files)
            ::DeleteFileA(f.c_str());
        ::RemoveDirectoryA(m_path.c_str());
    }
    // Notes the name for deletion and returns its full path, but creates nothing, so it also
    // serves for rename targets and missing files.
    std::string File(const char* name)
    {
        m_files.push_back(m_path + "\\" + name);
        return m_files.back();
    }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

void WriteText(const std::string& path, const char* text)
{
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    // The terminating zero is not written, so the file length equals the text length.
    file.Write(text, static_cast<UINT>(strlen(text)));
    file.Close();
}

std::string ReadText(const std::string& path)
{
    CFile file(path.c_str(), CFile::modeRead);
    // Read fills storage that must already be there, so the string gets the file's length first.
    std::string text(static_cast<size_t>(file.GetLength()), '\0');
    file.Read(&text[0], static_cast<UINT>(text.size()));
    return text;
}
}

TEST(File, RenameOntoAnExistingNameRaisesTheSystemCode)
{
    TempFolder folder;
    std::string first = folder.File("first.bmp");
    std::string second = folder.File("first0001.bmp");
    WriteText(first, "one");
    WriteText(second, "old");

    // Kept beyond the handler: the exception object lives until Delete, so its fields can be
    // checked after the catch.
    CFileException* raised = nullptr;
    try
    {
        CFile::Rename(first.c_str(), second.c_str());
    }
    catch (CFileException* e)
    {
        raised = e;
    }
    ASSERT_NE(raised, nullptr);
    EXPECT_EQ(raised->m_lOsError, ERROR_ALREADY_EXISTS);
    EXPECT_EQ(raised->m_cause, CFileException::accessDenied);
    EXPECT_TRUE(raised->m_strFileName.IsEmpty());
    char text[256] = "";
    EXPECT_TRUE(raised->GetErrorMessage(text, sizeof text));
    EXPECT_GT(strlen(text), 0u);
    raised->Delete();

    // Nothing was replaced.
    EXPECT_EQ(ReadText(first), "one");
    EXPECT_EQ(ReadText(second), "old");
}

TEST(File, RenameMovesAndAMissingSourceRaisesFileNotFound)
{
    TempFolder folder;
    std::string from = folder.File("a.gif");
    std::string to = folder.File("a0001.gif");
    WriteText(from, "gif");
    CFile::Rename(from.c_str(), to.c_str());
    EXPECT_EQ(::GetFileAttributesA(from.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(ReadText(to), "gif");

    LONG code = 0;
    try
    {
        // a.gif was moved away above, so the source is missing now.
        CFile::Rename(from.c_str(), folder.File("b.gif").c_str());
    }
    catch (CFileException* e)
    {
        code = e->m_lOsError;
        e->Delete();
    }
    EXPECT_EQ(code, ERROR_FILE_NOT_FOUND);
}

TEST(File, OpenReportsFailureAndShareDenyWriteKeepsWritersOut)
{
    // Declared before the CFile objects and so destroyed after them; a file still held open could
    // not be deleted.
    TempFolder folder;
    std::string path = folder.File("picture.gif");

    CFile missing;
    CFileException error;
    // The path is only a noted name so far. Open reports the failure through its result and error
    // instead of throwing.
    EXPECT_FALSE(missing.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite, &error));
    EXPECT_EQ(error.m_lOsError, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(error.m_cause, CFileException::fileNotFound);

    WriteText(path, "data");
    CFile reader;
    ASSERT_TRUE(reader.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
    CFile writer;
    // The first reader still holds the file and shares it for reading only, so asking for write
    // access fails while another reader gets in.
    EXPECT_FALSE(writer.Open(path.c_str(), CFile::modeWrite, &error));
    EXPECT_EQ(error.m_lOsError, ERROR_SHARING_VIOLATION);
    CFile secondReader;
    EXPECT_TRUE(secondReader.Open(path.c_str(), CFile::modeRead | CFile::shareDenyWrite));
}

TEST(File, ArchiveReadsAcrossBufferBoundariesAndGivesBackWhatItDidNotUse)
{
    std::vector<BYTE> data(10000);
    // 7 and 256 have no common factor, so any 256 neighbouring bytes all differ and a lost or
    // doubled byte shows. Index 37 gives 259, stored as 3.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i * 7);
    CMemFile file(data.data(), static_cast<UINT>(data.size()));

    CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4096);
    std::vector<BYTE> read(data.size() + 10);
    UINT total = 0;
    // 1 + 4095 ends exactly at the 4096-byte buffer, 3 starts the next one, and 5000 is larger
    // than a whole buffer. That makes 9099, so the request for 2000 gets the 901 bytes left.
    for (UINT chunk : { 1u, 4095u, 3u, 5000u, 2000u })
        total += archive.Read(read.data() + total, chunk);
    EXPECT_EQ(total, data.size());
    read.resize(total);
    EXPECT_EQ(read, data);

    // After a partial read, Flush puts the file where the reader stands.
    file.SeekToBegin();
    CArchive second(&file, CArchive::load, 4096);
    BYTE few[10];
    EXPECT_EQ(second.Read(few, sizeof few), 10u);
    // Filling the buffer took the file further than the 10 bytes handed out; Flush has to move it
    // back over the unused ones.
    second.Flush();
    EXPECT_EQ(file.GetPosition(), 10u);
}

TEST(File, ArchiveStoreWritesItsBufferOnClose)
{
    CMemFile file;
    {
        CArchive archive(&file, CArchive::store, 16);
        for (int i = 0; i < 100; ++i)
        {
            BYTE b = static_cast<BYTE>(i);
            archive.Write(&b, 1);
        }
        // 100 bytes are six full buffers of 16 and 4 more, so the tail reaches the file only if
        // Close writes a partly filled buffer.
        archive.Close();
    }
    EXPECT_EQ(file.GetLength(), 100u);
    file.SeekToBegin();
    BYTE back[100];
    EXPECT_EQ(file.Read(back, 100), 100u);
    EXPECT_EQ(back[99], 99);
}

TEST(File, ArchiveStreamPresentsTheFileToComReaders)
{
    const char text[] = "0123456789abcdef";
    // 16 leaves out the literal's terminating zero.
    CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(text)), 16);
    CArchive archive(&file, CArchive::load | CArchive::bNoFlushOnDelete, 4);
    CArchiveStream stream(&archive);
    IStream* com = &stream;

    STATSTG stat{};
    EXPECT_EQ(com->Stat(&stat, STATFLAG_NONAME), S_OK);
    EXPECT_EQ(stat.cbSize.QuadPart, 16u);

    char buffer[8] = "";
    ULONG got = 0;
    EXPECT_EQ(com->Read(buffer, 3, &got), S_OK);
    EXPECT_EQ(std::string(buffer, got), "012");

    LARGE_INTEGER move;
    move.QuadPart = 10;
    ULARGE_INTEGER position{};
    EXPECT_EQ(com->Seek(move, STREAM_SEEK_SET, &position), S_OK);
    EXPECT_EQ(position.QuadPart, 10u);
    // From position 10 only 6 of the 8 bytes asked for remain: a short read gives S_FALSE, with
    // the true count in got.
    EXPECT_EQ(com->Read(buffer, 8, &got), S_FALSE);
    EXPECT_EQ(std::string(buffer, got), "abcdef");

    // A fixed memory file refuses to grow: the failure comes back as a code.
    EXPECT_NE(com->Write("x", 1, &got), S_OK);
}
