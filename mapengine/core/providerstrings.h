#pragma once

#include <QString>

namespace core {

// Attribution texts of the tile providers, with the current year filled in.
class ProviderStrings
{
public:
    ProviderStrings();
    QString GoogleCopyright;
    QString OpenStreetMapCopyright;
    QString VirtualEarthCopyright;
};

} // namespace core
