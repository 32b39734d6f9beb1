// Waypoint upload (0x81) and the aircraft's UTC clock (0x91).

#include "link/seriallink.h"

#include "link/linklog.h"

// Holds the route, waypoint and UTC records behind recordMutex and moves them over the 0x81 and
// 0x91 messages. Accessors copy a whole record under the lock, so senders work from a consistent
// snapshot. Uploads and waypoint requests all expect sub-code kAckLength; replyUav_WayPointBound
// clears that only for a 2-byte reply with a zero error, while a full-size waypoint reply is
// decoded into the waypoint record. A UTC reply is stored and announced only when it starts with
// 0xFF and the rest decodes.
RouteBound SerialLink::routeBound() const
{
    std::lock_guard<std::mutex> lock(recordMutex);
    return routeRecord;
}

void SerialLink::setRouteBound(const RouteBound &route)
{
    std::lock_guard<std::mutex> lock(recordMutex);
    routeRecord = route;
}

WayPointBound SerialLink::wayPointBound() const
{
    std::lock_guard<std::mutex> lock(recordMutex);
    return wayPointRecord;
}

void SerialLink::setWayPointBound(const WayPointBound &waypoint)
{
    std::lock_guard<std::mutex> lock(recordMutex);
    wayPointRecord = waypoint;
}

UTCTime SerialLink::utcTime() const
{
    std::lock_guard<std::mutex> lock(recordMutex);
    return utcRecord;
}

// Every 0x81 use waits for a 2-byte acknowledgement (the expected sub-code of
// 0x81 is a reply length).
static constexpr quint8 kAckLength = 2;

void SerialLink::sendUav_GlobalWayPointBound()
{
    sendMessage(_WayPointBound, routeBound().payload(), kAckLength);
}

void SerialLink::sendUav_WayPointBound()
{
    // Checked before the debug dump, so nothing is logged while a firmware chunk owns the line.
    if (firmwareSending)
        return;
    const WayPointBound wp = wayPointBound();
    qCDebug(lcLink) << "WP_No     =" << int(wp.WP_No);
    qCDebug(lcLink) << "WP_ID     =" << int(wp.WP_ID);
    qCDebug(lcLink) << "WP_Lon    =" << wp.WP_Lon;
    qCDebug(lcLink) << "WP_Lat    =" << wp.WP_Lat;
    qCDebug(lcLink) << "WP_Alt    =" << wp.WP_Alt;
    qCDebug(lcLink) << "WP_V      =" << int(qint8(wp.WP_V));
    qCDebug(lcLink) << "WP_Head   =" << int(wp.WP_Head);
    qCDebug(lcLink) << "WP_Delay  =" << wp.WP_Delay;
    sendMessage(_WayPointBound, wp.uploadPayload(), kAckLength);
}

void SerialLink::requestUav_WayPointBound(uint8_t wpNum)
{
    // The waypoint number is the whole 1-byte payload.
    sendMessage(_WayPointBound, QByteArray(1, char(wpNum)), kAckLength);
}

void SerialLink::requestUav_UTCTime()
{
    // The explicit length 2 keeps the trailing zero byte, which construction from a plain C string
    // would stop at.
    const QByteArray payload("\x01\x00", 2);
    qCDebug(lcLink) << "char(0)= " << payload.size();
    sendMessage(_UTCTime, payload, 0);
}

void SerialLink::requestUav_wpUTCTime(ulong wpNo)
{
    QByteArray payload;
    payload.append(char(0x02));
    payload.append(char(wpNo & 0xFF));
    // Sent without resend, unlike the plain UTC request.
    sendMessage(_UTCTime, payload, 0, false);
}

void SerialLink::replyUav_WayPointBound(const QByteArray &frame)
{
    const QByteArray payload = payloadOf(frame);
    const int length = payload.size();
    if (length == kAckLength) {
        // The first byte is passed on unchanged to SignalUploadWPPathReply.
        const quint8 k = quint8(payload.at(0));
        const qint8 error = qint8(payload.at(1));
        if (error != 0) {
            // The aircraft refused this frame: it goes on being re-sent.
            qCDebug(lcLink) << "WayPointBound Error =" << error;
            return;
        }
        clearResendIfExpecting(_WayPointBound, kAckLength);
        emit SignalUploadWPPathReply(_WayPointBound, k);
        return;
    }
    // Any other length never matches the expectation, so it cannot stop a resend.
    if (length == WayPointBound::kSize) {
        WayPointBound wp;
        // Decoded into a local first, then stored under the lock by setWayPointBound.
        WayPointBound::fromPayload(payload, &wp);
        setWayPointBound(wp);
        qCDebug(lcLink) << "WP_No    =" << int(wp.WP_No);
        qCDebug(lcLink) << "WP_ID    =" << int(wp.WP_ID);
        qCDebug(lcLink) << "WP_Lon   =" << wp.WP_Lon;
        qCDebug(lcLink) << "WP_Lat   =" << wp.WP_Lat;
        qCDebug(lcLink) << "WP_Alt   =" << wp.WP_Alt;
        qCDebug(lcLink) << "WP_V     =" << int(wp.WP_V);
        qCDebug(lcLink) << "WP_Head  =" << int(wp.WP_Head);
        qCDebug(lcLink) << "WP_Delay =" << wp.WP_Delay;
        qCDebug(lcLink) << "WP2      =" << int(wp.WP2);
    }
}

void SerialLink::replyUav_UTCTime(const QByteArray &frame)
{
    const QByteArray payload = payloadOf(frame);
    if (payload.isEmpty() || quint8(payload.at(0)) != 0xFF)
        return;
    UTCTime time;
    // The bytes after the 0xFF marker go to UTCTime::fromBytes; a failed decode leaves the stored
    // time unchanged and emits nothing.
    if (!UTCTime::fromBytes(payload.mid(1), &time))
        return;
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        utcRecord = time;
    }
    emit SignalReturnInfo(_UTCTime, QString());
}
