#pragma once

#include <QtGlobal>

// The flight controller's settings as the link last learnt or is about to send
// them. The reply handlers store what the aircraft reports; the send
// operations write what the caller put here. Units and ranges are the
// aircraft's own.
class UavParams
{
public:
    quint8 model = 0;
    quint8 gpsSetup[2] = {0, 0};
    quint8 receiverType = 0;
    quint8 channelReverse = 0;
    quint8 escCalibration = 0; // the last value sent
    quint8 motorIdle = 0;
    quint8 motorWheelbase = 0;
    quint16 inductionDegrees[3] = {0, 0, 0};
    struct VoltageCalibration
    {
        quint8 channel = 0;
        quint16 value = 0;
    } voltageCalibration;
    struct LowVoltage
    {
        quint16 first = 0;
        quint16 second = 0;
        quint8 action = 0;
    } lowVoltage;
    quint8 runawayProtection = 0;
    struct FbwInfo
    {
        quint8 bytes[3] = {0, 0, 0}; // payload bytes 1 to 3
        quint16 word = 0;            // payload bytes 4 (low) and 5
        quint8 byte6 = 0;
        quint8 byte7 = 0;
    } fbwInfo;
    quint16 firmwareVersions[10] = {};
    quint16 heightLimit = 0;
    quint8 returnHeight = 0;
    quint8 onlineMonitoring[2] = {0, 0};
    quint16 sprayWidth = 0;
    quint16 workSpeed = 0;
    quint8 spraySpeed = 0;
    quint8 smallSpraySpeed = 0;
    quint16 firmwareAckIndex = 0;
};
