#pragma once

#include <QObject>
#include <QStringList>

namespace core {

// The map imagery the station can show. The values are stored in the tile
// cache, so they never change.
class MapType
{
    Q_GADGET

public:
    enum Types
    {
        GoogleMap = 1,
        GoogleSatellite = 4,
        GoogleLabels = 8,
        GoogleTerrain = 16,
        GoogleLabelsTerrain = 20,
        GoogleLabelsSatellite = 21,
        GoogleMapChina = 22,
        GoogleSatelliteChina = 24,
        GoogleLabelsChina = 26,
        GoogleTerrainChina = 28,
        GoogleLabelsTerrainChina = 30,
        GoogleLabelsSatelliteChina = 31,
        OpenStreetMap = 32,
        OpenStreetMapHumanitarian = 33,
        OpenCycleMap = 45,
        OpenCycleMapTransport = 46,
        OpenCycleMapLandscape = 47,
        OpenCycleMapOutdoors = 48,
        OpenCycleMapTransportDark = 49,
        MapQuestStreets = 52,
        MapQuestSatellite = 53,
        BingMap = 444,
        BingSatellite = 555,
        BingHybrid = 666
    };
    Q_ENUM(Types)

    static QString StrByType(Types type);
    // The deepest zoom the map allows for the type; 0 for a value outside the list.
    static int MaxZoomOf(Types type);
    static QStringList TypesList();
    static QList<Types> AllTypes();
    // Makes the type usable in queued signals under both of its spellings.
    static void RegisterMetaType();
};

} // namespace core
