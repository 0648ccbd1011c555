// A device context on the whole primary display, deleted when it goes.
#pragma once

#include "framework/CDC.h"

class DisplayDC : public CDC
{
public:
    DisplayDC() { CreateDC("DISPLAY", nullptr, nullptr, nullptr); }
};
