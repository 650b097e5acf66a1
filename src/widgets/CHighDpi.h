#pragma once

// Whether windows pick their larger sizes: only where Qt's own high-DPI scaling is switched off
// and the screen's logical DPI is 120 or more (Qt scales everything else by itself).
class CHighDpi
{
public:
    static bool IsOn();
};
