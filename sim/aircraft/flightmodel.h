#pragma once

#include "sim/aircraft/simwaypoint.h"

#include <QDateTime>
#include <QMap>
#include <QVector>

#include <random>

// The simulated multirotor: a six-motor sprayer on a 6-cell battery, flown by
// a flight controller with take-off, hover, route, click-to-fly, return-home and
// land modes. Plain kinematics with acceleration and speed limits: enough for
// a track, attitude and instruments that look right on the station's map.
//
// Time is simulated seconds, advanced by step(). Commands answer with the reply
// code the controller puts in its 0xC3 reply (protocol::InstructionResult), the
// click-to-fly target with its 0xC4 answer (protocol::ClickFlyAnswer).
class FlightModel
{
public:
    // Where the model stands, one value per flight-controller behaviour.
    enum class Phase
    {
        Landed,
        TakeOff,
        Hover,
        Route,
        Guided,
        Return,
        Land
    };

    FlightModel(double homeLat, double homeLon, quint32 seed, double gpsDelay = 3.0);

    void step(double dt);

    // Flight commands (0xC3 instruction codes 0 to 7, 0xC4, 0xC2).
    int takeOff();
    int returnHome();
    int land();
    int startRoute();
    int pause();
    int resume();
    int jump();
    int cancel();
    int flyTo(double lat, double lon); // 0 accepted, 1 not airborne/no GPS, 2 bad target
    int motorTest();                   // 0 spinning each motor in turn, 1 refused in the air
    // The failsafe of a lost link: return home from any airborne state but a
    // return or landing already under way. True when it took over.
    bool failsafeReturn();

    // The uploaded route. Replacing it abandons a running route task.
    void setRoute(const QVector<SimWaypoint> &route);
    const QVector<SimWaypoint> &route() const { return wps; }
    // Waypoint picked by the operator (a waypoint request) as the jump target.
    void setJumpTarget(int number) { jumpTarget = number; }
    // The UTC time at which waypoint `number` was reached on this route, if it was.
    bool reachedAt(int number, QDateTime *when) const;

    void setReturnHeight(double metres) { returnHeightM = metres; }
    double returnHeight() const { return returnHeightM; }
    void setPumpTest(bool on) { pumpTest = on; }

    // Read-outs for the telemetry encoder.
    Phase phase() const { return ph; }
    int mode() const;
    int subState() const;
    quint16 flightStatus() const;
    int destination() const; // 1-based waypoint being flown to in a route, else 0
    bool routeRunning() const { return routeActive && !routePaused; }
    bool routePausedNow() const { return routeActive && routePaused; }
    bool pumpOn() const;
    bool airborne() const { return ph != Phase::Landed; }
    bool gpsFix() const;
    int satellites() const;
    double gpsAccuracy() const; // metres
    double simTime() const { return t; }

    double lat() const;
    double lon() const;
    double homeLat() const { return home0Lat; }
    double homeLon() const { return home0Lon; }
    double height() const { return posU; } // metres above home
    double altitudeMsl() const;            // as the GPS reports it
    double velN() const { return vN; }
    double velE() const { return vE; }
    double velU() const { return vU; }
    double accN() const { return aN; }
    double accE() const { return aE; }
    double accU() const { return aU; }
    double groundSpeed() const;
    double heading() const { return yawDeg; } // degrees, 0 north, clockwise, [0, 360)
    double roll() const { return rollDeg; }
    double pitch() const { return pitchDeg; }
    double rollRate() const { return rollRateDps; }
    double pitchRate() const { return pitchRateDps; }
    double yawRate() const { return yawRateDps; }
    double throttle() const { return thr; } // 0..1
    double batteryVolts() const;
    double flightTime() const { return flightSeconds; }
    double distanceHome() const;
    double vibration() const;   // g
    int motor(int index) const; // 0..7, 0..255
    double noise(double amplitude);

private:
    struct Target
    {
        double n, e, u;
    };

    void enter(Phase p, int sub = 0);
    void resetRouteTask();
    void stepPhase(double dt);
    bool flyToward(const Target &target, double hSpeed, double upSpeed, double downSpeed);
    void integrate(double dt);
    void touchDown();
    Target routeTarget() const;
    void toLocal(double lat, double lon, double *n, double *e) const;

    double home0Lat, home0Lon;
    double gpsDelaySeconds;
    std::mt19937 rng;

    double t = 0;
    Phase ph = Phase::Landed;
    int sub = 7;
    double phaseTime = 0;

    double posN = 0, posE = 0, posU = 0;
    double vN = 0, vE = 0, vU = 0;
    double cmdN = 0, cmdE = 0, cmdU = 0; // wanted velocity this step
    double aN = 0, aE = 0, aU = 0;
    double yawDeg = 0, rollDeg = 0, pitchDeg = 0;
    double rollRateDps = 0, pitchRateDps = 0, yawRateDps = 0;
    double thr = 0;
    double charge = 1.0; // state of charge, 0..1
    double flightSeconds = 0;
    double returnHeightM = 20;
    double motorTestLeft = 0;
    bool pumpTest = false;

    QVector<SimWaypoint> wps;
    bool routeActive = false;
    bool routePaused = false;
    bool routeClimb = false; // climbing from the ground before the first leg
    int routeIndex = 0;      // 0-based waypoint being flown to
    double holdLeft = -1;    // >= 0 while holding at routeIndex
    int jumpTarget = 0;
    QMap<int, QDateTime> reached;
    Target hold{0, 0, 0}; // where Hover, Guided and Land keep the aircraft
    double guidedSpeed = 5;
};
