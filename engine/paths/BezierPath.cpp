/*
 * Turns waypoints or hand-set handles into a chain of cubic curves and answers where a travelled
 * distance lies on it and which way the path faces there. The data passes through one cached
 * table: fields become controls, controls are scaled and sampled, and the samples carry running
 * lengths that localAt searches before the result is turned and moved into the world. Public
 * queries call ensureBuilt first, as the helpers read the table without checking it. The queries
 * are const yet may refill the table, and a changed field is noticed only after rebuild().
 */
#include "engine/paths/BezierPath.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"

namespace engine {
namespace {

float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }

// A zero vector stays zero instead of being divided by its length. Waypoints with coinciding
// neighbours get such a direction, which puts their handles on the anchor itself.
Vec2 normalized(Vec2 v) {
    const float l = v.length();
    return l > 0 ? v * (1 / l) : Vec2{};
}

Vec2 bezier(const Vec2* c, float t) {
    const float u = 1 - t;
    const float b0 = u * u * u;
    const float b1 = 3 * u * u * t;
    const float b2 = 3 * u * t * t;
    const float b3 = t * t * t;
    return {b0 * c[0].x + b1 * c[1].x + b2 * c[2].x + b3 * c[3].x,
            b0 * c[0].y + b1 * c[1].y + b2 * c[2].y + b3 * c[3].y};
}

// Not normalised: the length of the result is the curve's speed per unit of t, which buildSamples
// stores. It is zero at t = 0 when the first handle lies on its anchor.
Vec2 bezierDerivative(const Vec2* c, float t) {
    const float u = 1 - t;
    const Vec2 d0 = c[1] - c[0];
    const Vec2 d1 = c[2] - c[1];
    const Vec2 d2 = c[3] - c[2];
    return (d0 * (u * u) + d1 * (2 * u * t) + d2 * (t * t)) * 3;
}

// The angle in degrees that turns +y onto a direction.
float facing(Vec2 direction) { return radiansToDegrees(std::atan2(-direction.x, direction.y)); }

std::string where(const Component& c) { return "BezierPath on object '" + c.object().name() + "'"; }

}  // namespace

double pathFraction(double distance, double length, EndOfPathMode mode) {
    // Written as !(length > 0) so that a NaN length is caught along with zero and negative ones.
    if (!(length > 0) || !std::isfinite(distance)) return 0;
    const double f = distance / length;
    switch (mode) {
        case EndOfPathMode::stop:
            return std::clamp(f, 0.0, 1.0);
        case EndOfPathMode::reverse: {
            // Folds a round trip of two lengths: f = 3.25 gives g = 1.25 and so 0.75 on the way
            // back; f = -0.25 gives g = 1.75 and so 0.25.
            const double g = f - 2 * std::floor(f / 2);  // 0..2
            return g <= 1 ? g : 2 - g;
        }
        case EndOfPathMode::loop:
        default:
            // The result stays below 1 apart from rounding: f = 1 gives 0, so exactly one full
            // length lands on the start, and f = -0.25 gives 0.75.
            return f - std::floor(f);
    }
}

void BezierPath::describe(TypeBuilder<BezierPath>& type) {
    type.field("points", &BezierPath::points)
        .field("controlPoints", &BezierPath::controlPoints)
        .field("closed", &BezierPath::closed);
}

// Only marks the table as stale; the next query does the work, so several field changes in a row
// cost one rebuild.
void BezierPath::rebuild() { table_.built = false; }

void BezierPath::buildControls() const {
    auto& c = table_.controls;
    c.clear();
    if (!controlPoints.empty()) {
        if (!points.empty())
            Log::error(where(*this) + ": has both points and controlPoints; controlPoints are used");
        const int n = static_cast<int>(controlPoints.size());
        const bool fits = closed ? n >= 3 && n % 3 == 0 : n >= 4 && (n - 1) % 3 == 0;
        if (!fits) {
            Log::error(where(*this) + ": controlPoints: " +
                       (closed ? "a closed path needs 3n points" : "an open path needs 3n + 1 points") +
                       " (anchor, handle, handle, anchor ...), found " + std::to_string(n));
            // A single control gives no segment, so the path acts as a point of length 0 and
            // queries still have a position to return.
            if (n > 0) c.push_back(controlPoints.front());
            return;
        }
        c = controlPoints;
        if (closed) c.push_back(controlPoints.front());
        return;
    }

    const int n = static_cast<int>(points.size());
    if (n < 2 || (closed && n < 3)) {
        if (n > 0 && (n >= 2 || closed))
            Log::error(where(*this) + ": points: a closed path needs at least 3 points, found " +
                       std::to_string(n));
        if (n > 0) c.push_back(points.front());
        return;
    }
    const int segments = closed ? n : n - 1;
    // The second modulo handles negative indices: with n = 4, i = -1 gives -1, then 3, the last
    // waypoint.
    auto at = [&](int i) { return points[((i % n) + n) % n]; };
    // The direction the road leaves each waypoint in.
    std::vector<Vec2> direction(n);
    for (int i = 0; i < n; ++i) {
        if (!closed && i == 0) {
            direction[i] = normalized(points[1] - points[0]);
        } else if (!closed && i == n - 1) {
            direction[i] = normalized(points[n - 1] - points[n - 2]);
        } else {
            direction[i] = normalized(at(i + 1) - at(i - 1));
        }
    }
    // Handles of length chord * 2 / (3 (1 + cos a)), a being the angle between the handle and the
    // chord: a third of the chord on a straight, and the classic circle fit on an arc.
    auto handle = [](Vec2 chord, Vec2 dir) {
        const float length = chord.length();
        if (length == 0) return 0.0f;
        // The lower clamp limits a handle to two thirds of the chord when the direction turns away
        // from it; the upper one absorbs rounding. A straight chord of 6 gives 6 * 2 / (3 * 2) =
        // 2.
        const float cosine = std::clamp(dot(dir, chord * (1 / length)), 0.0f, 1.0f);
        return length * 2 / (3 * (1 + cosine));
    };
    for (int s = 0; s < segments; ++s) {
        const Vec2 a = at(s);
        const Vec2 b = at(s + 1);
        const Vec2 da = direction[s % n];
        const Vec2 db = direction[(s + 1) % n];
        c.push_back(a);
        c.push_back(a + da * handle(b - a, da));
        c.push_back(b - db * handle(b - a, db));
    }
    // The loop adds each segment's start but not its end, so the final anchor comes here. On a
    // closed path at(segments) wraps to the first waypoint: 4 waypoints give 4 segments and 13
    // controls.
    c.push_back(at(segments));
}

void BezierPath::buildSamples() const {
    auto& t = table_;
    t.scaled.resize(t.controls.size());
    // Scaling comes before measuring because unequal x and y scales change lengths along the
    // curve. Rotation and position do not, so they wait until toWorld.
    for (std::size_t i = 0; i < t.controls.size(); ++i)
        t.scaled[i] = {t.controls[i].x * t.scale.x, t.controls[i].y * t.scale.y};
    t.segments = t.scaled.size() >= 4 ? static_cast<int>((t.scaled.size() - 1) / 3) : 0;
    t.samples.clear();
    t.marks.clear();
    t.buckets.clear();
    t.length = 0;
    if (t.segments == 0) {
        if (!t.scaled.empty()) {
            t.samples.push_back(t.scaled.front());
            t.marks.push_back({});
        }
        return;
    }
    const int count = t.segments * kSamplesPerSegment;
    t.samples.reserve(count + 1);
    t.marks.reserve(count + 1);
    double total = 0;
    for (int k = 0; k <= count; ++k) {
        // The last sample would start a segment that does not exist. With 2 segments, k = 64 is
        // held to segment 1 and gets local = 1, its end.
        const int segment = std::min(k / kSamplesPerSegment, t.segments - 1);
        const float local = static_cast<float>(k - segment * kSamplesPerSegment) / kSamplesPerSegment;
        const Vec2 p = bezier(&t.scaled[segment * 3], local);
        if (k > 0) total += (p - t.samples.back()).length();
        t.samples.push_back(p);
        Table::Mark mark{static_cast<float>(total)};
        if (k < count) {
            // Taken on the segment of k, so the interval ending at a joint uses that segment's own
            // speed there, even if the next one starts at another speed.
            const float next = static_cast<float>(k + 1 - segment * kSamplesPerSegment) / kSamplesPerSegment;
            mark.speedStart = bezierDerivative(&t.scaled[segment * 3], local).length();
            mark.speedEnd = bezierDerivative(&t.scaled[segment * 3], next).length();
        }
        t.marks.push_back(mark);
    }
    if (!std::isfinite(static_cast<float>(total))) {
        // A scale of 1e30 on the way to the root: the path is taken as its first point, which the
        // followers' placements then show as not finite, and it is named once.
        if (!t.reportedNotFinite && attached())
            Log::error(where(*this) + ": its length after scaling is not finite; it is taken as a point");
        t.reportedNotFinite = true;
        t.segments = 0;
        t.samples.resize(1);
        t.marks.assign(1, {});
        return;
    }
    t.length = static_cast<float>(total);
    // One slice per sample on average, so that a lookup walks at most a step or two.
    const int slices = count;
    t.bucketLength = t.length > 0 ? t.length / slices : 0;
    t.buckets.resize(slices + 1);
    // Slice starts only grow, so k moves forward once over all slices. It stops at count - 1, the
    // last sample that starts an interval.
    int k = 0;
    for (int b = 0; b <= slices; ++b) {
        const float start = b * t.bucketLength;
        while (k + 1 < count && t.marks[k + 1].along <= start) ++k;
        t.buckets[b] = k;
    }
}

void BezierPath::ensureBuilt() const {
    auto& t = table_;
    Placement frame;
    if (attached()) frame = object().worldPlacement();
    // A new scale resamples the existing controls; only changed fields rebuild the controls too.
    // Moving or turning the object does neither.
    if (!t.built || frame.scale != t.scale) {
        if (!t.built) buildControls();
        t.scale = frame.scale;
        buildSamples();
        t.built = true;
    }
    if (!(t.frame == frame)) {
        const float r = degreesToRadians(frame.rotation);
        t.cosine = std::cos(r);
        t.sine = std::sin(r);
        t.frame = frame;
    }
}

// Applies no scale, as the samples already contain it. At 90 degrees, (0, 1) becomes (-1, 0).
Vec2 BezierPath::directionToWorld(Vec2 v) const {
    return {v.x * table_.cosine - v.y * table_.sine, v.x * table_.sine + v.y * table_.cosine};
}

Vec2 BezierPath::toWorld(Vec2 local) const {
    const Vec2 turned = directionToWorld(local);
    return {table_.frame.position.x + turned.x, table_.frame.position.y + turned.y};
}

void BezierPath::localAt(double along, Vec2& point, Vec2& tangent) const {
    const auto& t = table_;
    if (t.segments == 0) {
        point = t.samples.empty() ? Vec2{} : t.samples.front();
        tangent = {0, 1};
        return;
    }
    const float d = static_cast<float>(std::clamp(along, 0.0, static_cast<double>(t.length)));
    const int last = static_cast<int>(t.samples.size()) - 2;  // the start of the last sample interval
    // The bucket is only a first guess; the two walks then settle on the interval holding d, in
    // either direction.
    int k = 0;
    if (t.bucketLength > 0)
        k = t.buckets[std::min(static_cast<int>(d / t.bucketLength), static_cast<int>(t.buckets.size()) - 1)];
    while (k < last && t.marks[k + 1].along < d) ++k;
    while (k > 0 && t.marks[k].along > d) --k;
    const float span = t.marks[k + 1].along - t.marks[k].along;
    const float w = span > 0 ? (d - t.marks[k].along) / span : 0;
    // With the speed taken to change linearly across the interval, the length covered by the
    // parameter u is a u + (b - a) u^2 / 2 (of (a + b) / 2 in all); solved for the wanted share w.
    const float a = t.marks[k].speedStart;
    const float b = t.marks[k].speedEnd;
    // This form of the quadratic's solution avoids dividing by b - a, which is zero at constant
    // speed. With a = 0, b = 2 and w = 0.25, root is 1 and within is 0.5: a quarter of the length
    // takes half the parameter.
    const float root = a + std::sqrt(std::max(0.0f, a * a + (b * b - a * a) * w));
    const float within = root > 0 ? std::clamp((a + b) * w / root, 0.0f, 1.0f) : w;
    const int segment = std::min(k / kSamplesPerSegment, t.segments - 1);
    const float local = (static_cast<float>(k - segment * kSamplesPerSegment) + within) / kSamplesPerSegment;
    const Vec2* c = &t.scaled[segment * 3];
    point = bezier(c, local);
    tangent = bezierDerivative(c, local);
    // A handle on top of its anchor leaves no derivative there: the sampled chord still has a direction.
    if (dot(tangent, tangent) < 1e-12f) tangent = t.samples[k + 1] - t.samples[k];
}

int BezierPath::segmentCount() const {
    ensureBuilt();
    return table_.segments;
}

float BezierPath::length() const {
    ensureBuilt();
    return table_.length;
}

PathPose BezierPath::poseAtFraction(double fraction) const {
    ensureBuilt();
    return builtPoseAt(fraction);
}

PathPose BezierPath::builtPoseAt(double fraction) const {
    Vec2 point;
    Vec2 tangent;
    // No wrapping here: fraction 1 gives the end of the path, whereas a full length in loop mode
    // gives the start.
    localAt(std::clamp(fraction, 0.0, 1.0) * table_.length, point, tangent);
    return {toWorld(point), facing(directionToWorld(tangent))};
}

PathPose BezierPath::poseAtDistance(float distance, EndOfPathMode mode) const {
    ensureBuilt();  // once: every follower asks this every frame
    return builtPoseAt(pathFraction(distance, table_.length, mode));
}

Vec2 BezierPath::pointAtDistance(float distance, EndOfPathMode mode) const {
    ensureBuilt();
    Vec2 point;
    Vec2 tangent;
    localAt(pathFraction(distance, table_.length, mode) * table_.length, point, tangent);
    return toWorld(point);
}

float BezierPath::rotationAtDistance(float distance, EndOfPathMode mode) const {
    return poseAtDistance(distance, mode).rotation;
}

const std::vector<Vec2>& BezierPath::localPolyline() const {
    // The reference points into the table, so a later query after rebuild() or a change of scale
    // replaces its contents.
    ensureBuilt();
    return table_.samples;
}

std::vector<Vec2> BezierPath::worldPolyline() const {
    std::vector<Vec2> out;
    worldPolyline(out);
    return out;
}

void BezierPath::worldPolyline(std::vector<Vec2>& out) const {
    ensureBuilt();
    out.reserve(out.size() + table_.samples.size());
    for (Vec2 p : table_.samples) out.push_back(toWorld(p));
}

const std::vector<Vec2>& BezierPath::curveControls() const {
    // These are unscaled, unlike localPolyline, so the two do not overlay unless the scale is 1.
    ensureBuilt();
    return table_.controls;
}

}  // namespace engine
