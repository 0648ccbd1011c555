# The imaging kit's portable part: everything but the Win32 ways in. The program,
# the native checks and the benchmark all build these same files.
set(KELVORA_IMAGING_PORTABLE_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/CxImage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CxImageGIF.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CxIOFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CxMemFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GifFile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/GifImageDataWriter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ImageRows.cpp
  ${CMAKE_CURRENT_LIST_DIR}/JpegEncoder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/PngEncoder.cpp
)
