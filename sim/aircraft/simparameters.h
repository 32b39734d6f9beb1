#pragma once

#include <QtGlobal>

// The flight controller's settings, as the setup messages read and write them,
// with the values it leaves the factory with.
struct SimParameters
{
    quint8 model = 6;
    quint8 gpsSetup[2] = {2, 1};
    quint8 receiverType = 1;
    quint8 channelReverse = 0;
    quint8 escCalibration = 0;
    quint8 motorIdle = 30;
    quint8 motorWheelbase = 120;
    quint16 inductionDegrees[3] = {0, 0, 0};
    quint8 voltageCalibrationA = 0;
    quint16 voltageCalibrationB = 0;
    quint16 lowVoltage1 = 2220;
    quint16 lowVoltage2 = 2160;
    quint8 lowVoltageAction = 1;
    quint8 runawayProtection = 1;
    quint8 fbwInfo[3] = {1, 0, 2};
    quint16 fbwWord = 0x0102;
    quint8 fbwTail[2] = {0, 0};
    quint16 firmwareVersions[10] = {0x0102, 0x0100, 0x0100, 0x0100, 0x0100, 0, 0, 0, 0, 0};
    quint16 heightLimit = 30;
    quint8 returnHeight = 20;
    quint8 onlineMonitoring[2] = {1, 0};
    quint16 sprayWidth = 400; // centimetres: a 4 m boom, so the station draws a swath
    quint16 workSpeed = 50;
    quint8 spraySpeed = 60;
    quint8 smallSpraySpeed = 20;
};
