#pragma once
// A path laid through a level: cubic Bézier segments, measured by arc length so that equal
// distances along it are equal lengths on the road.
//
// Scene fields (in the path object's frame; the object's position, rotation and scale apply):
//   "points": [[x, y], ...]   waypoints the road passes through, in order. Handles are made
//                             automatically: the road leaves each waypoint along the line from the
//                             previous to the next one, and evenly spaced waypoints on a circle give
//                             a circle. The easy way to lay a road: click the corners.
//   "controlPoints": [[x, y], ...]   instead of "points", every handle by hand: anchor, handle out,
//                             handle in, anchor, handle out, handle in, anchor ... (3n + 1 points for
//                             n segments; a closed path leaves out the last anchor: 3n points)
//   "closed": false           true joins the last point back to the first
//
// Distances are in world units from the first point. The rotation at a distance is the angle in
// degrees that turns local +y (the way vehicles face) onto the direction of the path there.

#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/TypeRegistry.h"

namespace engine {

// What a distance beyond either end means.
enum class EndOfPathMode {
    loop,     // starts over: the fraction is taken modulo 1
    reverse,  // back and forth over the path
    stop,     // waits at the ends: the fraction is clamped to 0..1
};

template <>
struct EnumNames<EndOfPathMode> {
    static const std::vector<std::pair<const char*, EndOfPathMode>>& names() {
        static const std::vector<std::pair<const char*, EndOfPathMode>> list{
            {"loop", EndOfPathMode::loop},
            {"reverse", EndOfPathMode::reverse},
            {"stop", EndOfPathMode::stop}};
        return list;
    }
};

// The fraction 0..1 of a path's length at a travelled distance under a mode. In loop mode a negative
// fraction is first raised by the smallest whole number that makes it 0 or more. 0 for an empty path.
double pathFraction(double distance, double length, EndOfPathMode mode);

struct PathPose {
    Vec2 point;          // world units
    float rotation = 0;  // degrees, counter-clockwise, turning +y onto the path's direction
};

class BezierPath : public Component {
  public:
    std::vector<Vec2> points;         // waypoints, local units
    std::vector<Vec2> controlPoints;  // or anchors and handles, local units
    bool closed = false;

    static void describe(TypeBuilder<BezierPath>& type);

    // Code that changes the fields afterwards calls rebuild(); the object's placement is followed
    // by itself.
    void rebuild();

    int segmentCount() const;
    float length() const;  // world units

    Vec2 pointAtDistance(float distance, EndOfPathMode mode = EndOfPathMode::loop) const;
    float rotationAtDistance(float distance, EndOfPathMode mode = EndOfPathMode::loop) const;
    PathPose poseAtDistance(float distance, EndOfPathMode mode = EndOfPathMode::loop) const;
    // By fraction of the length, 0..1 (clamped).
    PathPose poseAtFraction(double fraction) const;

    // The curve sampled as a polyline (first point to last, and back to the first when closed), for
    // drawing the road: in the object's frame with its scale applied, and in the world.
    const std::vector<Vec2>& localPolyline() const;
    std::vector<Vec2> worldPolyline() const;
    void worldPolyline(std::vector<Vec2>& out) const;  // appended to out
    // The Bézier control points in use, in the object's frame: anchor, handle, handle, anchor ...
    const std::vector<Vec2>& curveControls() const;

    static constexpr int kSamplesPerSegment = 32;

  private:
    // The sampled curve; a copy of the component builds its own.
    struct Table {
        Table() = default;
        Table(const Table&) {}
        Table& operator=(const Table&) { return *this; }

        bool built = false;
        bool reportedNotFinite = false;  // a length that is not finite after scaling was logged
        std::vector<Vec2> controls;      // unscaled, from the fields
        std::vector<Vec2> scaled;        // with the object's scale
        std::vector<Vec2> samples;       // kSamplesPerSegment per segment, plus the last point
        // Per sample: the length up to it, and the curve's speed (length per unit of its parameter)
        // at both ends of the interval it starts, to place a point inside the interval by length and
        // not by parameter (0 for the last sample). Side by side, as a lookup reads them together.
        struct Mark {
            float along = 0;
            float speedStart = 0;
            float speedEnd = 0;
        };
        std::vector<Mark> marks;
        std::vector<int> buckets;  // equal-length slices of the path -> the sample starting it
        float bucketLength = 0;
        float length = 0;
        int segments = 0;
        Vec2 scale{1, 1};
        // The world frame last used.
        Placement frame;
        float cosine = 1;
        float sine = 0;
    };

    void ensureBuilt() const;
    PathPose builtPoseAt(double fraction) const;  // after ensureBuilt
    void buildControls() const;
    void buildSamples() const;
    // The local (scaled) point and tangent at a length along the path, 0..length.
    void localAt(double along, Vec2& point, Vec2& tangent) const;
    Vec2 toWorld(Vec2 local) const;
    Vec2 directionToWorld(Vec2 local) const;

    mutable Table table_;
};

}  // namespace engine
