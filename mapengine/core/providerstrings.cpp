/*
 * Fills each attribution text with the current year at construction, every %1 of a pattern taking
 * the same year; the texts are not refreshed afterwards.
 */
#include "mapengine/core/providerstrings.h"

#include <QDate>

namespace core {

ProviderStrings::ProviderStrings()
{
    const QString year = QString::number(QDate::currentDate().year());
    GoogleCopyright = QString("%1 Google - Map data %1 Tele Atlas, Imagery %1 TerraMetrics").arg(year);
    OpenStreetMapCopyright = QString(" OpenStreetMap - Map data %1 OpenStreetMap").arg(year);
    VirtualEarthCopyright =
        QString("%1 Microsoft Corporation, %1 NAVTEQ, %1 Image courtesy of NASA").arg(year);
}

} // namespace core
