#pragma once

// A point or a displacement in the box, in the box's own length unit.
struct Vector3d {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

inline bool operator==(const Vector3d& a, const Vector3d& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

inline bool operator!=(const Vector3d& a, const Vector3d& b) { return !(a == b); }
