#pragma once

#include <QMetaType>
#include <QtGlobal>

// The payload task of one waypoint (camera shutter, gimbal pitch and azimuth,
// device), carried with the waypoint to the aircraft. All zero until the
// operator sets it.
struct _WP_Task
{
    quint8 shutter = 0;
    qint16 pitch = 0;
    qint16 azimuth = 0;
    quint8 device = 0;
};

Q_DECLARE_METATYPE(_WP_Task)
