#include "mapengine/core/maptype.h"

#include <QMetaEnum>

namespace core {

QString MapType::StrByType(Types type)
{
    return QMetaEnum::fromType<Types>().valueToKey(type);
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
