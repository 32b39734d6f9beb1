/*
 * Simulates a hexacopter flying in local north/east/up metres around its first home point. Command
 * methods check the GPS fix and the flight phase, return protocol result codes, and switch the
 * phase through enter(), usually after setting `hold` as the point to keep. step() advances
 * simulated time, and then stepPhase() turns the phase and sub-state into a wanted velocity
 * through flyToward(). After that, integrate() applies the acceleration limits and derives
 * heading, attitude, throttle and battery drain. Read-outs such as mode() and flightStatus() and
 * the motor outputs are computed from this state when they are asked for. GPS only counts as fixed
 * after `gpsDelay` seconds of simulated time.
 */
#include "sim/aircraft/flightmodel.h"

#include "link/protocol.h"
#include "mapengine/core/geodesy.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kGravity = 9.81;
constexpr double kTakeOffHeight = 5.0;       // metres above home
constexpr double kClimbRate = 1.5;           // m/s
constexpr double kDescentRate = 1.5;         // m/s, above kFinalHeight
constexpr double kFinalRate = 0.5;           // m/s, the last metres of a landing
constexpr double kFinalHeight = 3.0;         // metres
constexpr double kAccel = 2.5;               // m/s^2, horizontal
constexpr double kAccelUp = 2.0;             // m/s^2, vertical
constexpr double kDrag = 0.25;               // 1/s: tilt needed to hold a speed
constexpr double kYawRate = 60.0;            // deg/s
constexpr double kReturnSpeed = 6.0;         // m/s
constexpr double kArrive = 0.3;              // metres
constexpr double kHoverThrottle = 0.48;      // share of full thrust
constexpr double kEnduranceAtHover = 1000.0; // seconds of hover on a full pack
constexpr double kMaxGuidedRange = 5000.0;   // metres from home a click may send it
constexpr double kMotorTestSeconds = 3.0;    // six motors, half a second each

double Deg(double rad)
{
    return rad * 180.0 / kPi;
}
double Rad(double deg)
{
    return deg * kPi / 180.0;
}

double WrapDeg(double deg)
{
    deg = std::fmod(deg, 360.0);
    return deg < 0 ? deg + 360.0 : deg;
}

} // namespace

// A negative GPS delay is clamped to 0, so the fix is there from t = 0. The seed initialises
// `rng`, which noise() draws from.
FlightModel::FlightModel(double homeLat, double homeLon, quint32 seed, double gpsDelay)
    : home0Lat(homeLat), home0Lon(homeLon), gpsDelaySeconds(std::max(0.0, gpsDelay)), rng(seed)
{
}

// Draws uniformly between -amplitude and +amplitude. A new distribution object is made on each
// call, and only the engine state carries over.
double FlightModel::noise(double amplitude)
{
    std::uniform_real_distribution<double> dist(-amplitude, amplitude);
    return dist(rng);
}

// ---- commands -------------------------------------------------------------

int FlightModel::takeOff()
{
    if (!gpsFix())
        return protocol::kResultNoGps;
    if (airborne())
        return protocol::kResultNotNow;
    // Takes off straight up from where it stands to 5 m, starting sub-state 0 and a new flight
    // clock.
    flightSeconds = 0;
    hold = {posN, posE, kTakeOffHeight};
    enter(Phase::TakeOff, 0);
    return protocol::kResultAccepted;
}

int FlightModel::returnHome()
{
    if (!gpsFix())
        return protocol::kResultNoGps;
    if (!airborne())
        return protocol::kResultNotNow;
    if (ph == Phase::Return)
        return protocol::kResultAccepted; // already on its way: a repeated command changes nothing
    // Anything within 1 m of home counts as already home.
    if (distanceHome() < 1.0)
        return protocol::kResultAlreadyHome;
    // Any route task is dropped. The return starts by stopping at the present position, and
    // stepPhase() takes it from there.
    resetRouteTask();
    hold = {posN, posE, posU};
    enter(Phase::Return, 0);
    return protocol::kResultAccepted;
}

int FlightModel::land()
{
    if (!airborne())
        return protocol::kResultNotNow;
    if (ph == Phase::Land)
        return protocol::kResultAccepted;
    resetRouteTask();
    hold = {posN, posE, posU};
    enter(Phase::Land, 0);
    return protocol::kResultAccepted;
}

int FlightModel::startRoute()
{
    if (!gpsFix())
        return protocol::kResultNoGps;
    if (wps.isEmpty())
        return protocol::kResultNotNow;
    if (routeRunning())
        return protocol::kResultAccepted;
    resetRouteTask();
    // Arrival times from an earlier run are forgotten, so reachedAt() only reports this run.
    reached.clear();
    routeActive = true;
    routeIndex = 0;
    // From the ground, the copter first climbs above its spot to the first waypoint's height, and
    // at least 2 m. `routeClimb` keeps stepPhase() climbing until that height is reached. In the
    // air, it heads straight for waypoint 1.
    if (!airborne()) {
        flightSeconds = 0;
        routeClimb = true;
        hold = {posN, posE, std::max(2.0, wps.first().height)};
    }
    enter(Phase::Route);
    return protocol::kResultAccepted;
}

int FlightModel::pause()
{
    // Pausing only applies while the route is actually being flown, not during its climb by
    // another phase.
    if (!routeRunning() || ph != Phase::Route)
        return protocol::kResultNotNow;
    // `routeActive`, `routeIndex` and `holdLeft` stay as they are, so resume() or jump() can carry
    // on from the same waypoint.
    routePaused = true;
    hold = {posN, posE, posU};
    enter(Phase::Hover, 1);
    return protocol::kResultAccepted;
}

int FlightModel::resume()
{
    if (!gpsFix())
        return protocol::kResultNoGps;
    if (!routePausedNow() || !airborne())
        return protocol::kResultNotNow;
    // An unfinished wait at a waypoint goes on after the resume, because pause() left `holdLeft`
    // unchanged.
    routePaused = false;
    enter(Phase::Route);
    return protocol::kResultAccepted;
}

int FlightModel::jump()
{
    if (!gpsFix())
        return protocol::kResultNoGps;
    if (!routeActive)
        return protocol::kResultNoJumpTask;
    // The waypoint the operator last looked at, or else the one after the
    // present destination.
    const int target = jumpTarget > 0 ? jumpTarget : routeIndex + 2;
    if (target < 1 || target > wps.size())
        return protocol::kResultNotNow;
    routeIndex = target - 1;
    // Setting `holdLeft` to -1 drops any wait at the present waypoint, so flying starts at once.
    holdLeft = -1;
    routePaused = false;
    jumpTarget = 0;
    enter(Phase::Route);
    return protocol::kResultAccepted;
}

int FlightModel::cancel()
{
    if (!routeActive)
        return protocol::kResultNotNow;
    resetRouteTask();
    // A paused route is already hovering and stays so. Only a route being flown is stopped where
    // it is.
    if (ph == Phase::Route) {
        hold = {posN, posE, posU};
        enter(Phase::Hover, 1);
    }
    return protocol::kResultAccepted;
}

int FlightModel::flyTo(double lat, double lon)
{
    if (!gpsFix() || !airborne())
        return protocol::kClickFlyNotInGps;
    // Out-of-range coordinates, and the exact point 0,0, get the reupload code instead of a
    // flight.
    if (std::fabs(lat) > 90 || std::fabs(lon) > 180 || (lat == 0 && lon == 0))
        return protocol::kClickFlyReupload;
    double n = 0, e = 0;
    toLocal(lat, lon, &n, &e);
    // The target is measured from the first home point, not from the copter. Anything beyond 5000
    // m is refused.
    if (std::hypot(n, e) > kMaxGuidedRange)
        return protocol::kClickFlyReupload;
    resetRouteTask();
    // The copter keeps its height, but flies at least 2 m up.
    hold = {n, e, std::max(posU, 2.0)};
    enter(Phase::Guided, 0);
    return protocol::kClickFlyStartMotor;
}

int FlightModel::motorTest()
{
    // Returns 1 (refused) in the air and 0 on the ground. The test then runs for 3 s of simulated
    // time.
    if (airborne())
        return 1;
    motorTestLeft = kMotorTestSeconds;
    return 0;
}

// Returns true only when this call starts a return. It returns false on the ground, or when the
// copter is already returning or landing.
bool FlightModel::failsafeReturn()
{
    if (!airborne() || ph == Phase::Return || ph == Phase::Land)
        return false;
    resetRouteTask();
    hold = {posN, posE, posU};
    enter(Phase::Return, 0);
    return true;
}

void FlightModel::setRoute(const QVector<SimWaypoint> &route)
{
    // An active task is abandoned before the waypoints change, so `routeIndex` never walks a route
    // it was not set for. A copter that is flying the route hovers in place.
    if (routeActive) {
        resetRouteTask();
        if (ph == Phase::Route) {
            hold = {posN, posE, posU};
            enter(Phase::Hover, 1);
        }
    }
    wps = route;
}

// `when` must be valid whenever the number was reached. The times are UTC wall-clock times, not
// simulated time.
bool FlightModel::reachedAt(int number, QDateTime *when) const
{
    const auto it = reached.constFind(number);
    if (it == reached.constEnd())
        return false;
    *when = it.value();
    return true;
}

// ---- read-outs --------------------------------------------------------------

int FlightModel::mode() const
{
    switch (ph) {
    case Phase::Landed:
        // On the ground, the mode reports GPS or attitude depending on the fix. Every airborne
        // phase has its own mode.
        return gpsFix() ? protocol::kModeGps : protocol::kModeAttitude;
    case Phase::TakeOff:
        return protocol::kModeTakeOff;
    case Phase::Hover:
        return protocol::kModeGps;
    case Phase::Route:
        return protocol::kModeAuto;
    case Phase::Guided:
        return protocol::kModeGuided;
    case Phase::Return:
        return protocol::kModeRtl;
    case Phase::Land:
        return protocol::kModeLand;
    }
    // Reached only for a value outside the listed phases.
    return protocol::kModeAttitude;
}

int FlightModel::subState() const
{
    // Only the low four bits of the destination fit. For example, waypoint 18 reads as sub-state
    // 2.
    if (ph == Phase::Route)
        return destination() & 0x0F;
    if ((ph == Phase::Landed || ph == Phase::Hover) && pumpTest)
        return 3; // "The pump has been turned on"
    return sub;
}

int FlightModel::destination() const
{
    // The destination is 1-based and is 0 outside Route, even while a paused route is waiting.
    return ph == Phase::Route ? routeIndex + 1 : 0;
}

quint16 FlightModel::flightStatus() const
{
    // In route mode bits 8-15 carry the destination and the pump is implied by
    // the mode itself; elsewhere bits 8-11 are the sub-state and bit 12 the pump.
    if (ph == Phase::Route)
        return quint16(protocol::kModeAuto |
                       (std::min(destination(), 255) << protocol::kStatusSubStateShift));
    return quint16(mode() | ((subState() & 0x0F) << protocol::kStatusSubStateShift) |
                   (pumpOn() ? protocol::kStatusPumpBit : 0));
}

bool FlightModel::pumpOn() const
{
    // Spraying happens only along legs: not during the first climb, not on the way to waypoint 1,
    // and not while waiting at a waypoint.
    if (ph == Phase::Route)
        return !routeClimb && routeIndex > 0 && holdLeft < 0; // spraying along the legs
    return pumpTest && (ph == Phase::Landed || ph == Phase::Hover);
}

bool FlightModel::gpsFix() const
{
    // The fix depends only on simulated time, so it never drops out once it is gained.
    return t >= gpsDelaySeconds;
}

int FlightModel::satellites() const
{
    // Before the fix, the satellite count ramps from 0 to 5 over the delay; with a 10 s delay, t =
    // 4 gives 2. After the fix it rises by 1.5 per second from 6 and is capped at 14, so 4 s after
    // the fix gives 12.
    if (!gpsFix())
        return gpsDelaySeconds > 0 ? int(5.0 * t / gpsDelaySeconds) : 5;
    return std::min(14, 6 + int((t - gpsDelaySeconds) * 1.5));
}

double FlightModel::gpsAccuracy() const
{
    if (!gpsFix())
        return 50.0;
    // Accuracy falls from 2.5 m by 0.2 m per second after the fix and reaches its 0.6 m floor
    // after 9.5 s.
    return std::max(0.6, 2.5 - (t - gpsDelaySeconds) * 0.2);
}

double FlightModel::lat() const
{
    // The position is converted from the local offsets around the first home point on every call.
    return geodesy::FromLocalMetres(internals::PointLatLng(home0Lat, home0Lon), posN, posE).Lat();
}

double FlightModel::lon() const
{
    return geodesy::FromLocalMetres(internals::PointLatLng(home0Lat, home0Lon), posN, posE).Lng();
}

void FlightModel::toLocal(double lat, double lon, double *n, double *e) const
{
    geodesy::ToLocalMetres(internals::PointLatLng(home0Lat, home0Lon), internals::PointLatLng(lat, lon), n,
                           e);
}

double FlightModel::altitudeMsl() const
{
    return 12.0 + posU; // the field's ground lies 12 m above the sea
}

double FlightModel::groundSpeed() const
{
    return std::hypot(vN, vE);
}

// At a full charge and no throttle this gives 25.2 V. At half charge and hover throttle 0.48 it
// gives 23.1 - 0.576 ≈ 22.5 V.
double FlightModel::batteryVolts() const
{
    // Six cells from 4.2 V full to 3.5 V empty, sagging under load.
    return 6.0 * (3.5 + 0.7 * charge) - 1.2 * thr;
}

double FlightModel::distanceHome() const
{
    return std::hypot(posN, posE);
}

double FlightModel::vibration() const
{
    return airborne() ? 0.05 + 0.1 * thr : 0.0;
}

int FlightModel::motor(int index) const
{
    // Indexes 6 and above, and negative ones, read as 0.
    if (index < 0 || index >= 6)
        return 0; // a hexacopter: outputs 7 and 8 are unused
    if (!airborne()) {
        if (motorTestLeft <= 0)
            return 0;
        // One motor at a time runs at 60 for half a second each. For example, 1.2 s into the test
        // int(2.4) = 2, so motor 2 spins.
        const int spinning = std::min(5, int((kMotorTestSeconds - motorTestLeft) / 0.5));
        return index == spinning ? 60 : 0;
    }
    // X-hexacopter mixing: motors every 60 degrees from 30, alternating spin.
    const double angle = Rad(30.0 + 60.0 * index);
    // A base of 40 + 180 × throttle gives about 126 at the 0.48 hover throttle, before the
    // attitude and yaw mixing.
    const double base = 40.0 + 180.0 * thr;
    const double rollMix = -std::sin(angle) * (rollDeg * 1.5 + rollRateDps * 0.2);
    const double pitchMix = std::cos(angle) * (pitchDeg * 1.5 + pitchRateDps * 0.2);
    const double yawMix = (index % 2 ? 1.0 : -1.0) * yawRateDps * 0.15;
    // The sum is clamped to the 0..255 output range.
    return int(std::clamp(base + rollMix + pitchMix + yawMix, 0.0, 255.0));
}

// ---- the simulation ---------------------------------------------------------

void FlightModel::enter(Phase p, int s)
{
    // Every entry restarts `phaseTime`, so each timed sub-state counts from its own start.
    ph = p;
    sub = s;
    phaseTime = 0;
}

// The phase, `routeIndex` and the waypoints are left alone, and callers choose the next phase
// themselves.
void FlightModel::resetRouteTask()
{
    routeActive = false;
    routePaused = false;
    routeClimb = false;
    holdLeft = -1;
    jumpTarget = 0;
}

FlightModel::Target FlightModel::routeTarget() const
{
    // Needs `routeIndex` within `wps`, and stepPhase() only calls this before the index moves past
    // the end.
    const SimWaypoint &wp = wps.at(routeIndex);
    Target target{0, 0, wp.height};
    toLocal(wp.lat, wp.lon, &target.n, &target.e);
    return target;
}

bool FlightModel::flyToward(const Target &target, double hSpeed, double upSpeed, double downSpeed)
{
    const double dN = target.n - posN, dE = target.e - posE, dU = target.u - posU;
    const double dist = std::hypot(dN, dE);
    // Fast enough to get there, slow enough to stop on the spot.
    const double speed = std::min(hSpeed, std::sqrt(2.0 * kAccel * 0.8 * dist));
    cmdN = dist > 1e-6 ? dN / dist * speed : 0;
    cmdE = dist > 1e-6 ? dE / dist * speed : 0;
    const double vWant = std::copysign(std::sqrt(2.0 * kAccelUp * 0.8 * std::fabs(dU)), dU);
    // The vertical command is 1.5 × the height error, bounded by the climb or descent rate and by
    // the stopping speed. For dU = -0.5: -0.75, within ±1.5 and within ±1.26, so -0.75.
    cmdU = std::clamp(std::clamp(1.5 * dU, -downSpeed, upSpeed), -std::fabs(vWant), std::fabs(vWant));
    // Arrival needs the copter to be close, level with the target and nearly stopped, so a fly-by
    // does not count.
    return dist < kArrive && std::fabs(dU) < 0.2 && groundSpeed() < 0.6;
}

void FlightModel::stepPhase(double dt)
{
    phaseTime += dt;
    // Commands are cleared each step, so a phase that sets none, such as Landed, asks for no
    // velocity.
    cmdN = cmdE = cmdU = 0;
    switch (ph) {
    case Phase::Landed:
        break;
    case Phase::TakeOff:
        flyToward(hold, 2.0, kClimbRate, kDescentRate);
        // Sub-state 0 climbs to within 5 cm of 5 m, and sub-state 1 settles for a second before it
        // hovers.
        if (sub == 0 && posU >= kTakeOffHeight - 0.05)
            enter(Phase::TakeOff, 1);
        else if (sub == 1 && phaseTime >= 1.0) {
            hold = {posN, posE, posU};
            enter(Phase::Hover, 1);
        }
        break;
    case Phase::Hover:
        flyToward(hold, 2.0, kClimbRate, kDescentRate);
        break;
    case Phase::Route: {
        if (routeClimb) {
            flyToward(hold, 2.0, kClimbRate, kDescentRate);
            if (posU >= hold.u - 0.1)
                routeClimb = false;
            break;
        }
        const SimWaypoint &wp = wps.at(routeIndex);
        // `holdLeft` is -1 while travelling and counts down while waiting at a waypoint, with the
        // copter still held on it. A delay of 0 still takes one step before the next waypoint.
        if (holdLeft >= 0) {
            flyToward(routeTarget(), wp.speed, kClimbRate, kDescentRate);
            holdLeft -= dt;
            if (holdLeft < 0) {
                // Running past the last waypoint ends the task and leaves the copter hovering
                // where it is.
                if (++routeIndex >= wps.size()) {
                    resetRouteTask();
                    hold = {posN, posE, posU};
                    enter(Phase::Hover, 1);
                }
            }
            break;
        }
        if (flyToward(routeTarget(), wp.speed, kClimbRate, kDescentRate)) {
            // A later arrival at the same number overwrites the earlier time.
            reached.insert(wp.number, QDateTime::currentDateTimeUtc());
            holdLeft = wp.delay;
        }
        break;
    }
    case Phase::Guided:
        // Sub-state 1 marks arrival. The copter then keeps holding the point until another
        // command.
        if (flyToward(hold, guidedSpeed, kClimbRate, kDescentRate) && sub == 0)
            enter(Phase::Guided, 1);
        break;
    case Phase::Return:
        switch (sub) {
        case 0: // getting ready: stop where it is
            flyToward(hold, 2.0, kClimbRate, kDescentRate);
            if (phaseTime >= 1.0) {
                // The return height never makes the copter descend. It climbs to `returnHeightM`
                // only if it is below it.
                hold = {posN, posE, std::max(posU, returnHeightM)};
                enter(Phase::Return, 1);
            }
            break;
        case 1: // climbing to the return height
            flyToward(hold, 2.0, kClimbRate, kDescentRate);
            if (posU >= hold.u - 0.1) {
                // Keeping the reached height, the copter flies over home at 6 m/s.
                hold = {0, 0, hold.u};
                enter(Phase::Return, 2);
            }
            break;
        case 2: // flying back above home
            if (flyToward(hold, kReturnSpeed, kClimbRate, kDescentRate))
                enter(Phase::Return, 3);
            break;
        case 3: // hovering above home
            flyToward(hold, 2.0, kClimbRate, kDescentRate);
            if (phaseTime >= 2.0) {
                // If it is already below 3 m, it goes straight to the final stage from where it
                // is.
                hold = {0, 0, std::min(posU, kFinalHeight)};
                enter(Phase::Return, 4);
            }
            break;
        case 4: // going down
            flyToward(hold, 2.0, kClimbRate, kDescentRate);
            if (posU <= kFinalHeight + 0.05) {
                hold = {0, 0, 0};
                enter(Phase::Return, 5);
            }
            break;
        default: // landing
            // The last 3 m come down at 0.5 m/s.
            flyToward(hold, 2.0, kClimbRate, kFinalRate);
            if (posU <= 0.02)
                touchDown();
            break;
        }
        break;
    case Phase::Land:
        switch (sub) {
        case 0: // to the land point: where the command found it
            flyToward(hold, 3.0, kClimbRate, kDescentRate);
            // Waits at least half a second and until the copter is slower than 0.3 m/s.
            if (phaseTime >= 0.5 && groundSpeed() < 0.3)
                enter(Phase::Land, 1);
            break;
        case 1: // hovering above it
            flyToward(hold, 2.0, kClimbRate, kDescentRate);
            if (phaseTime >= 1.0) {
                hold.u = 0;
                enter(Phase::Land, 2);
            }
            break;
        default: // going down
            // The descent rate drops from 1.5 to 0.5 m/s below 3 m.
            flyToward(hold, 2.0, kClimbRate, posU > kFinalHeight ? kDescentRate : kFinalRate);
            if (posU <= 0.02)
                touchDown();
            break;
        }
        break;
    }
}

void FlightModel::touchDown()
{
    posU = 0;
    vN = vE = vU = 0;
    cmdN = cmdE = cmdU = 0;
    // Sub-state 7 stays set while landed, and subState() reports it.
    enter(Phase::Landed, 7);
}

void FlightModel::integrate(double dt)
{
    // Velocity follows the wanted velocity within the acceleration limits.
    double dN = cmdN - vN, dE = cmdE - vE;
    const double dH = std::hypot(dN, dE);
    // Limits the horizontal change of velocity while keeping its direction. With dt = 0.1, it
    // changes by at most 0.25 m/s per step.
    if (dH > kAccel * dt) {
        dN *= kAccel * dt / dH;
        dE *= kAccel * dt / dH;
    }
    const double dU = std::clamp(cmdU - vU, -kAccelUp * dt, kAccelUp * dt);
    // These accelerations drive the attitude below. step() guarantees dt > 0, so the division is
    // defined.
    aN = dN / dt;
    aE = dE / dt;
    aU = dU / dt;
    vN += dN;
    vE += dE;
    vU += dU;
    posN += vN * dt;
    posE += vE * dt;
    posU += vU * dt;
    // The ground stops any descent, but a climb from it is still allowed.
    if (posU < 0) {
        posU = 0;
        vU = std::max(0.0, vU);
    }

    // Heading turns toward the way it is going.
    const double oldYaw = yawDeg;
    // The heading follows the command when it adds up to more than 0.5 m/s, and the actual
    // velocity otherwise. Below 0.5 m/s it is held.
    const double wantN = std::fabs(cmdN) + std::fabs(cmdE) > 0.5 ? cmdN : vN;
    const double wantE = std::fabs(cmdN) + std::fabs(cmdE) > 0.5 ? cmdE : vE;
    if (std::hypot(wantN, wantE) > 0.5) {
        const double wanted = WrapDeg(Deg(std::atan2(wantE, wantN)));
        // remainder() picks the shorter turn: from 350° toward 10° the difference is +20°, not
        // -340°.
        const double diff = std::remainder(wanted - yawDeg, 360.0);
        yawDeg = WrapDeg(yawDeg + std::clamp(diff, -kYawRate * dt, kYawRate * dt));
    }
    yawRateDps = std::remainder(yawDeg - oldYaw, 360.0) / dt;

    // Attitude: the tilt that gives this acceleration against the drag.
    const double oldRoll = rollDeg, oldPitch = pitchDeg;
    if (airborne()) {
        // The tilt must supply the acceleration plus drag, and it is rotated into the copter's
        // forward and right axes.
        const double tiltN = aN + kDrag * vN, tiltE = aE + kDrag * vE;
        const double psi = Rad(yawDeg);
        const double forward = tiltN * std::cos(psi) + tiltE * std::sin(psi);
        const double right = -tiltN * std::sin(psi) + tiltE * std::cos(psi);
        // The attitude loop settles in about a tenth of a second; gusts make
        // it wander a little around the ideal.
        const double follow = std::min(1.0, dt * 10.0);
        // Forward acceleration tilts the nose down. For example, 2.45 m/s² forward gives about
        // -14° of pitch.
        pitchDeg += (-Deg(std::atan2(forward, kGravity)) + noise(0.8) - pitchDeg) * follow;
        rollDeg += (Deg(std::atan2(right, kGravity)) + noise(0.8) - rollDeg) * follow;
        const double tilt = std::cos(Rad(rollDeg)) * std::cos(Rad(pitchDeg));
        // Level hover gives 0.48. Climbing or tilting needs more thrust, and the result is clamped
        // to 0.1..1.
        thr = std::clamp(kHoverThrottle * (kGravity + aU) / kGravity / tilt + noise(0.01), 0.1, 1.0);
        // At hover throttle the charge drops by 1/1000 per second, so a full pack lasts 1000 s.
        charge = std::max(0.0, charge - dt * thr / (kHoverThrottle * kEnduranceAtHover));
        flightSeconds += dt;
    } else {
        rollDeg = pitchDeg = 0;
        thr = 0;
    }
    rollRateDps = (rollDeg - oldRoll) / dt;
    pitchRateDps = (pitchDeg - oldPitch) / dt;
}

void FlightModel::step(double dt)
{
    // A zero or negative dt is ignored, so integrate() never divides by zero.
    if (dt <= 0)
        return;
    t += dt;
    if (motorTestLeft > 0)
        motorTestLeft = std::max(0.0, motorTestLeft - dt);
    // stepPhase() must set the commands before integrate() applies them in the same step.
    stepPhase(dt);
    integrate(dt);
}
