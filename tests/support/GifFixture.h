// Writes small GIF files for the picture tests: a two-colour image (index 0
// red, index 1 blue), coded with a clear code after every two pixels so that
// every code stays three bits wide.
#pragma once

#include <string>
#include <vector>

std::vector<unsigned char> MakeGif(int width, int height, const std::vector<int>& pixels);
// Left half red, right half blue.
std::vector<unsigned char> MakeSplitGif(int width, int height);
void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes);
