#pragma once

#include <QByteArray>

class FlightModel;

// The controller's telemetry payloads, laid out field by field (little-endian,
// coordinates as int32 of 1e-7 degree). The model is not const: sensor read-outs
// carry a little noise from its generator.
namespace simtelemetry {

constexpr int kSizes[9] = {18, 16, 12, 18, 12, 8, 8, 4, 17}; // 0x41 .. 0x49

QByteArray sensorRaw(FlightModel &m);                                  // 0x41
QByteArray positionAttitude(const FlightModel &m);                     // 0x42
QByteArray conditionMonitor(FlightModel &m, quint8 warningCode);       // 0x43
QByteArray gpsRaw(FlightModel &m);                                     // 0x44
QByteArray imu(const FlightModel &m);                                  // 0x45
QByteArray remoteControl(FlightModel &m);                              // 0x46
QByteArray motorOutput(const FlightModel &m);                          // 0x47
QByteArray otherData(const FlightModel &m);                            // 0x48
QByteArray missionInformation(const FlightModel &m, quint8 sprayFlow); // 0x49

} // namespace simtelemetry
