// Base of the output executors.
#pragma once

#include <windows.h>

class CBitmap;
class CRegSettings;

class CToExecute
{
public:
    explicit CToExecute(CRegSettings* settings) : m_settings(settings) {}
    CToExecute(const CToExecute&) = delete;
    CToExecute& operator=(const CToExecute&) = delete;

    // Reads one captured image and writes it out; must not keep the image or
    // its handle beyond the call.
    virtual int Output(CBitmap* image) = 0;
    virtual ~CToExecute() = default;
    // Once, at the end of the session.
    virtual int Finish() { return 1; }

    CRegSettings* m_settings;
};
