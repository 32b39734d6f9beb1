/*
 * Answers questions about MapType values through Qt's meta-enum (names and the full list of
 * values) and through a fixed table of zoom limits. TypesList and AllTypes walk the enum in
 * declaration order, so their entries line up index by index. RegisterMetaType has to run before a
 * MapType::Types crosses threads in a queued signal; GeoMaps's constructor calls it.
 */
#include "mapengine/core/maptype.h"

#include <QHash>
#include <QMetaEnum>

namespace core {

QString MapType::StrByType(Types type)
{
    // valueToKey gives the declared name, e.g. "BingHybrid" for 666; a value not declared gives a
    // null key and so an empty string.
    return QMetaEnum::fromType<Types>().valueToKey(type);
}

int MapType::MaxZoomOf(Types type)
{
    // Keyed by int, so the hash needs no qHash for the enum; the static local is built once, on
    // the first call, and its initialisation is thread-safe.
    static const QHash<int, int> limits{{GoogleMap, 20},
                                        {GoogleSatellite, 20},
                                        {GoogleLabels, 20},
                                        {GoogleTerrain, 20},
                                        {GoogleLabelsTerrain, 20},
                                        {GoogleLabelsSatellite, 20},
                                        {GoogleMapChina, 20},
                                        {GoogleSatelliteChina, 20},
                                        {GoogleLabelsChina, 20},
                                        {GoogleTerrainChina, 20},
                                        {GoogleLabelsTerrainChina, 20},
                                        {GoogleLabelsSatelliteChina, 20},
                                        {OpenStreetMapHumanitarian, 20},
                                        {OpenStreetMap, 19},
                                        {BingMap, 19},
                                        {BingSatellite, 19},
                                        {BingHybrid, 19},
                                        {OpenCycleMap, 18},
                                        {OpenCycleMapTransport, 18},
                                        {OpenCycleMapLandscape, 18},
                                        {OpenCycleMapOutdoors, 18},
                                        {OpenCycleMapTransportDark, 18},
                                        {MapQuestStreets, 18},
                                        {MapQuestSatellite, 18}};
    return limits.value(int(type), 0);
}

QStringList MapType::TypesList()
{
    QStringList names;
    const QMetaEnum e = QMetaEnum::fromType<Types>();
    for (int i = 0; i < e.keyCount(); ++i)
        names << e.key(i);
    return names;
}

QList<MapType::Types> MapType::AllTypes()
{
    QList<Types> types;
    const QMetaEnum e = QMetaEnum::fromType<Types>();
    // Uses value(i), not i, because the values are sparse: index 2 gives GoogleLabels, whose value
    // is 8.
    for (int i = 0; i < e.keyCount(); ++i)
        types << Types(e.value(i));
    return types;
}

void MapType::RegisterMetaType()
{
    qRegisterMetaType<MapType::Types>();
    qRegisterMetaType<MapType::Types>("MapType::Types");
}

} // namespace core
