/*
 * Builds the triangle mesh of a single model part, with a position and a normal per vertex.
 * MakeModelShape picks a builder by shape: round shapes are described as rings that AddRevolution
 * joins and AddDisc closes, boxes are put together from convex faces, and extrusions are cut into
 * triangles by ear clipping. LatheProfileProblem and OutlineProblem must accept a profile or
 * outline first, because the builders index into it without checking. Each triangle is ordered so
 * that the cross product of its first two edges points out of the solid, and a new builder has to
 * keep to that.
 */
#include "engine/render/ModelShapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/geometric.hpp>

#include "engine/render/ModelData.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kUnitRadius = 0.5f;

// One ring of a surface turned about y: its radius and height, and the outward normal there as
// (radial, vertical) parts.
struct Ring {
    float radius;
    float y;
    glm::vec2 normal;
};

// Positive when b lies counter-clockwise from a, with x to the right and y up; zero when the two
// are parallel or one is zero.
float Cross(const glm::vec2& a, const glm::vec2& b) {
    return a.x * b.y - a.y * b.x;
}

// The shoelace sum, positive for corners listed counter-clockwise. The square (0,0), (1,0), (1,1),
// (0,1) sums to 2 and gives 1; listed backwards it gives -1.
float SignedArea(const std::vector<glm::vec2>& polygon) {
    float twice = 0.f;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        twice += Cross(polygon[i], polygon[(i + 1) % polygon.size()]);
    }
    return twice / 2.f;
}

// Positions and normals grow together, so one index serves both. The returned index is what the
// triangles refer to.
std::uint32_t AddShapeVertex(MeshData& mesh, const glm::vec3& position, const glm::vec3& normal) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    return static_cast<std::uint32_t>(mesh.positions.size() - 1);
}

void AddShapeTriangle(MeshData& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

glm::vec3 Around(float radius, float y, float angle) {
    return {radius * std::cos(angle), y, radius * std::sin(angle)};
}

// The angle of the last segment stops short of a full turn; callers wrap back to segment 0 instead
// of adding a vertex at 360 degrees.
float Angle(int segment, int segments) {
    return 2.f * kPi * static_cast<float>(segment) / static_cast<float>(segments);
}

// The surface through the rings, bottom to top. A ring of radius 0 is a pole: the triangles that would
// have no area there are left out.
void AddRevolution(MeshData& mesh, const std::vector<Ring>& rings, int segments) {
    // The mesh may already hold vertices, so all indices count from here.
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (const Ring& ring : rings) {
        for (int s = 0; s < segments; ++s) {
            const float angle = Angle(s, segments);
            const glm::vec3 normal(ring.normal.x * std::cos(angle), ring.normal.y,
                                   ring.normal.x * std::sin(angle));
            // A pole also gets a full row of vertices, all at one point. That keeps the row stride
            // constant, and lets each column have its own normal at the tip of a cone.
            AddShapeVertex(mesh, Around(ring.radius, ring.y, angle), glm::normalize(normal));
        }
    }
    const auto columns = static_cast<std::uint32_t>(segments);
    // Adding 1 on the left, rather than subtracting from the unsigned size, keeps the loop from
    // wrapping round when there are no rings.
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (std::uint32_t s = 0; s < columns; ++s) {
            const std::uint32_t a0 = first + r * columns + s;
            // The modulo joins the last column to the first. With 12 segments, column 11 of ring 1
            // has a0 = first + 23 and a1 = first + 12.
            const std::uint32_t a1 = first + r * columns + (s + 1) % columns;
            const std::uint32_t b0 = a0 + columns;
            const std::uint32_t b1 = a1 + columns;
            // Each quad is split into one triangle with its edge on the lower ring and one with
            // its edge on the upper ring. An edge on a pole has no length, so only that triangle
            // is dropped.
            if (rings[r].radius > 0.f) {
                AddShapeTriangle(mesh, a0, b0, a1);
            }
            if (rings[r + 1].radius > 0.f) {
                AddShapeTriangle(mesh, a1, b0, b1);
            }
        }
    }
}

// A flat disc closing the surface at height y.
void AddDisc(MeshData& mesh, float radius, float y, bool facingUp, int segments) {
    const glm::vec3 normal(0.f, facingUp ? 1.f : -1.f, 0.f);
    // The disc has its own vertices even where its rim meets a side, so the two keep different
    // normals and the edge stays sharp under smooth shading.
    const std::uint32_t centre = AddShapeVertex(mesh, {0.f, y, 0.f}, normal);
    for (int s = 0; s < segments; ++s) {
        AddShapeVertex(mesh, Around(radius, y, Angle(s, segments)), normal);
    }
    const auto columns = static_cast<std::uint32_t>(segments);
    for (std::uint32_t s = 0; s < columns; ++s) {
        const std::uint32_t q0 = centre + 1 + s;
        const std::uint32_t q1 = centre + 1 + (s + 1) % columns;
        // The two orders are mirror images, so that each disc's front matches its normal.
        facingUp ? AddShapeTriangle(mesh, centre, q1, q0) : AddShapeTriangle(mesh, centre, q0, q1);
    }
}

// Rings of a half-sphere end around `centreY`, from polar angle `from` to `to` (0 at the bottom pole).
void AddHalfSphereArc(std::vector<Ring>& rings, float centreY, float from, float to, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float phi = from + (to - from) * static_cast<float>(i) / static_cast<float>(steps);
        rings.push_back({kUnitRadius * std::sin(phi),
                         centreY - kUnitRadius * std::cos(phi),
                         {std::sin(phi), -std::cos(phi)}});
    }
    // AddRevolution recognises a pole by its radius, and the sine of a rounded pi is not exactly
    // 0, so the poles are set to 0 here. front() and back() refer to the whole list: the bottom
    // arc must be added first, and an arc that starts or ends at the equator leaves both ends
    // alone.
    rings.front().radius = from == 0.f ? 0.f : rings.front().radius;
    rings.back().radius = to == kPi ? 0.f : rings.back().radius;
}

MeshData MakeSphereShape(int segments) {
    std::vector<Ring> rings;
    // Half as many steps from pole to pole as segments around keeps the facets about square: 12
    // segments give 6 steps and 7 rings. The minimum of 2 ensures a ring at the equator, without
    // which 3 segments would leave only the two poles.
    AddHalfSphereArc(rings, 0.f, 0.f, kPi, std::max(2, segments / 2));
    MeshData mesh;
    AddRevolution(mesh, rings, segments);
    return mesh;
}

MeshData MakeCapsuleShape(int segments) {
    // A quarter of the segments for each end, rounded down: 10 segments give 2 steps, so 3 rings
    // per end. The minimum of 1 avoids dividing by zero steps when there are only 3 segments.
    const int steps = std::max(1, segments / 4);
    std::vector<Ring> rings;
    // The bottom arc ends and the top arc begins with a ring of full radius, at y = -0.5 and 0.5.
    // AddRevolution joins these two like any others, and that band is the straight side.
    AddHalfSphereArc(rings, -0.5f, 0.f, kPi / 2.f, steps);
    AddHalfSphereArc(rings, 0.5f, kPi / 2.f, kPi, steps);
    MeshData mesh;
    AddRevolution(mesh, rings, segments);
    return mesh;
}

MeshData MakeCylinderShape(int segments) {
    MeshData mesh;
    AddRevolution(mesh, {{kUnitRadius, -1.f, {1.f, 0.f}}, {kUnitRadius, 1.f, {1.f, 0.f}}}, segments);
    AddDisc(mesh, kUnitRadius, -1.f, false, segments);
    AddDisc(mesh, kUnitRadius, 1.f, true, segments);
    return mesh;
}

MeshData MakeConeShape(int segments) {
    // The side leans in by half a unit over one unit of height; its normal leans up by as much.
    const glm::vec2 slope = glm::normalize(glm::vec2(1.f, kUnitRadius));
    MeshData mesh;
    // The tip has radius 0, so each segment gets a single triangle there.
    AddRevolution(mesh, {{kUnitRadius, -0.5f, slope}, {0.f, 0.5f, slope}}, segments);
    AddDisc(mesh, kUnitRadius, -0.5f, false, segments);
    return mesh;
}

// The profile as rings bottom to top, each normal the mean of its two sides' normals. A profile
// authored top to bottom is turned round first, so the normals always point away from the axis.
MeshData MakeLatheShape(std::vector<glm::vec2> profile, int segments) {
    // Closing the profile along the axis gives an area whose sign tells the direction. The points
    // (1,0), (1,2) become a rectangle of area +2 and stay as they are; (1,2), (1,0) give -2 and
    // are reversed.
    std::vector<glm::vec2> closed = profile;
    closed.insert(closed.begin(), {0.f, profile.front().y});
    closed.push_back({0.f, profile.back().y});
    if (SignedArea(closed) < 0.f) {
        std::reverse(profile.begin(), profile.end());
    }
    auto sideNormal = [&profile](std::size_t from) {
        const glm::vec2 along = profile[from + 1] - profile[from];
        const float length = glm::length(along);
        // Turns the side a quarter clockwise, which points away from the axis on a profile running
        // upwards: (0,2) becomes (1,0). Repeated points have no direction and add nothing to the
        // mean.
        return length > 0.f ? glm::vec2(along.y, -along.x) / length : glm::vec2(0.f);
    };
    std::vector<Ring> rings;
    for (std::size_t i = 0; i < profile.size(); ++i) {
        glm::vec2 normal(0.f);
        normal += i > 0 ? sideNormal(i - 1) : glm::vec2(0.f);
        normal += i + 1 < profile.size() ? sideNormal(i) : glm::vec2(0.f);
        const float length = glm::length(normal);
        // Where the two sides cancel out or have no length, a plain outward normal stands in,
        // because AddRevolution normalizes it and a zero vector would give NaN.
        rings.push_back({profile[i].x, profile[i].y, length > 0.f ? normal / length : glm::vec2(1.f, 0.f)});
    }
    MeshData mesh;
    AddRevolution(mesh, rings, segments);
    // An end off the axis leaves a hole, which a disc closes; an end on the axis is already
    // closed. This comes after any reversal, so the front of the list is the end whose disc faces
    // down.
    if (profile.front().x > 0.f) {
        AddDisc(mesh, profile.front().x, profile.front().y, false, segments);
    }
    if (profile.back().x > 0.f) {
        AddDisc(mesh, profile.back().x, profile.back().y, true, segments);
    }
    return mesh;
}

// The outline's two faces at z = +-depth/2 and the walls between them. Walls get the mean normal of
// the two walls at each corner, which Flat shading replaces by each triangle's own.
MeshData MakeExtrudeShape(const std::vector<glm::vec2>& outline, float depth) {
    // Counter-clockwise order is needed twice: for the outward direction of wallNormal and for the
    // order of the wall triangles.
    std::vector<glm::vec2> ring = outline;
    if (SignedArea(ring) < 0.f) {
        std::reverse(ring.begin(), ring.end());
    }
    std::vector<std::uint32_t> triangles;
    // The indices refer to ring, not to outline, whose order may be the reverse. One triangulation
    // serves both faces.
    TriangulateOutline(ring, triangles);
    const float half = depth / 2.f;
    MeshData mesh;
    for (const float z : {half, -half}) {
        const auto first = static_cast<std::uint32_t>(mesh.positions.size());
        for (const glm::vec2& p : ring) {
            AddShapeVertex(mesh, {p.x, p.y, z}, {0.f, 0.f, z > 0.f ? 1.f : -1.f});
        }
        for (std::size_t t = 0; t + 2 < triangles.size(); t += 3) {
            const std::uint32_t a = first + triangles[t], b = first + triangles[t + 1],
                                c = first + triangles[t + 2];
            // The back face is seen from the other side, so two corners swap places.
            z > 0.f ? AddShapeTriangle(mesh, a, b, c) : AddShapeTriangle(mesh, a, c, b);
        }
    }
    const std::size_t n = ring.size();
    auto wallNormal = [&ring, n](std::size_t from) {
        const glm::vec2 along = ring[(from + 1) % n] - ring[from];
        const float length = glm::length(along);
        return length > 0.f ? glm::vec2(along.y, -along.x) / length : glm::vec2(0.f);
    };
    // The walls do not reuse the face vertices, because their normals lie in the xy plane. Each
    // corner adds a front and a back vertex, so corner i sits at first + 2i and first + 2i + 1.
    const auto first = static_cast<std::uint32_t>(mesh.positions.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Adding n before subtracting 1 keeps the unsigned index of the previous wall from going
        // below zero at corner 0.
        const glm::vec2 mean = wallNormal((i + n - 1) % n) + wallNormal(i);
        const float length = glm::length(mean);
        const glm::vec2 normal = length > 0.f ? mean / length : wallNormal(i);
        AddShapeVertex(mesh, {ring[i].x, ring[i].y, half}, {normal.x, normal.y, 0.f});
        AddShapeVertex(mesh, {ring[i].x, ring[i].y, -half}, {normal.x, normal.y, 0.f});
    }
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t j = (i + 1) % static_cast<std::uint32_t>(n);
        const std::uint32_t iFront = first + 2 * i, iBack = iFront + 1;
        const std::uint32_t jFront = first + 2 * j, jBack = jFront + 1;
        AddShapeTriangle(mesh, iBack, jBack, iFront);
        AddShapeTriangle(mesh, jBack, jFront, iFront);
    }
    return mesh;
}

// A convex face through `corners` (any order), wound to face away from the solid's centre, the origin.
void AddConvexFace(MeshData& mesh, std::vector<glm::vec3> corners) {
    // The average of the corners shows which way is out, as every face of a solid around the
    // origin lies on its outer side. It is also the point the corners are sorted around.
    glm::vec3 centre(0.f);
    for (const glm::vec3& c : corners) {
        centre += c;
    }
    centre /= static_cast<float>(corners.size());
    glm::vec3 normal = glm::cross(corners[1] - corners[0], corners[2] - corners[0]);
    // Corners that coincide, as on the sides of a box with no thickness, span no plane. The face
    // is skipped before normalize would divide by zero.
    if (glm::length(normal) == 0.f) {
        return;
    }
    normal = glm::normalize(normal);
    if (glm::dot(normal, centre) < 0.f) {
        normal = -normal;
    }
    // Around the normal, clockwise seen from outside as MeshData winds front faces.
    const glm::vec3 u = glm::normalize(corners[0] - centre);
    const glm::vec3 v = glm::cross(normal, u);
    // Callers pass corners in loop order, which would cross over itself as a quad. Sorting by
    // angle puts them in order around the face; where the cycle starts does not matter to the fan
    // below.
    std::sort(corners.begin(), corners.end(), [&](const glm::vec3& a, const glm::vec3& b) {
        return std::atan2(glm::dot(a - centre, v), glm::dot(a - centre, u)) >
               std::atan2(glm::dot(b - centre, v), glm::dot(b - centre, u));
    });
    std::vector<std::uint32_t> at;
    for (const glm::vec3& c : corners) {
        at.push_back(AddShapeVertex(mesh, c, normal));
    }
    for (std::size_t i = 1; i + 1 < at.size(); ++i) {
        // The corners are sorted by falling angle, so the fan takes each pair in reverse to turn
        // the cross product outwards. Four corners give (0,2,1) and (0,3,2).
        AddShapeTriangle(mesh, at[0], at[i + 1], at[i]);
    }
}

// A box of `size` with every edge cut `bevel` deep: six faces, twelve edge strips, eight corner triangles.
MeshData MakeBoxShape(const glm::vec3& size, float bevel) {
    const glm::vec3 h = size / 2.f;
    // For a unit cube with a bevel of 0.1, h is 0.5 and in is 0.4, so corner(0, (1,1,1)) is (0.5,
    // 0.4, 0.4). Without a bevel the two are equal and the faces meet at the edges.
    const glm::vec3 in = h - glm::vec3(bevel);
    MeshData mesh;
    // A point on the side of axis `axis` (sign s) cut by the bevel on the other two axes.
    auto corner = [&](int axis, const glm::vec3& signs) {
        glm::vec3 p = in * signs;
        p[axis] = h[axis] * signs[axis];
        return p;
    };
    for (int axis = 0; axis < 3; ++axis) {
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        for (const float s : {1.f, -1.f}) {
            std::vector<glm::vec3> face;
            for (const float sa : {1.f, -1.f}) {
                for (const float sb : {1.f, -1.f}) {
                    glm::vec3 signs(0.f);
                    signs[axis] = s;
                    signs[a] = sa;
                    signs[b] = sb;
                    face.push_back(corner(axis, signs));
                }
            }
            AddConvexFace(mesh, face);
        }
    }
    // Without a bevel the strips and corner triangles would have no area.
    if (bevel <= 0.f) {
        return mesh;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const int a = (axis + 1) % 3, b = (axis + 2) % 3;
        for (const float sa : {1.f, -1.f}) {
            for (const float sb : {1.f, -1.f}) {
                std::vector<glm::vec3> strip;
                for (const float s : {1.f, -1.f}) {
                    glm::vec3 signs(0.f);
                    signs[axis] = s;
                    signs[a] = sa;
                    signs[b] = sb;
                    // A strip runs along `axis` and joins the border of side a to that of side b,
                    // two points at each end.
                    strip.push_back(corner(a, signs));
                    strip.push_back(corner(b, signs));
                }
                AddConvexFace(mesh, strip);
            }
        }
    }
    for (const float sx : {1.f, -1.f}) {
        for (const float sy : {1.f, -1.f}) {
            for (const float sz : {1.f, -1.f}) {
                const glm::vec3 signs(sx, sy, sz);
                AddConvexFace(mesh, {corner(0, signs), corner(1, signs), corner(2, signs)});
            }
        }
    }
    return mesh;
}

// Expects a, b, c counter-clockwise. A point on an edge or corner counts as inside.
bool InsideTriangle(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
    return Cross(b - a, p - a) >= 0.f && Cross(c - b, p - b) >= 0.f && Cross(a - c, p - c) >= 0.f;
}

// True only for a proper crossing, where each segment has its ends strictly on both sides of the
// other. Segments that merely touch or overlap along a line do not count, so OutlineProblem need
// not skip neighbouring edges that share a corner.
bool SegmentsCross(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c, const glm::vec2& d) {
    const float d1 = Cross(b - a, c - a), d2 = Cross(b - a, d - a);
    const float d3 = Cross(d - c, a - c), d4 = Cross(d - c, b - c);
    return ((d1 > 0.f && d2 < 0.f) || (d1 < 0.f && d2 > 0.f)) &&
           ((d3 > 0.f && d4 < 0.f) || (d3 < 0.f && d4 > 0.f));
}

}  // namespace

// Needs at least 3 corners. The triangles hold indices into `outline` and run counter-clockwise
// whichever way it was listed. For a counter-clockwise unit square the first ear is (3,0,1) and
// the rest is (1,2,3). After a false return the list may be only partly filled.
bool TriangulateOutline(const std::vector<glm::vec2>& outline, std::vector<std::uint32_t>& triangles) {
    triangles.clear();
    std::vector<std::uint32_t> left(outline.size());
    for (std::uint32_t i = 0; i < left.size(); ++i) {
        left[i] = i;
    }
    if (SignedArea(outline) < 0.f) {
        std::reverse(left.begin(), left.end());
    }
    // Ear clipping: cut off a convex corner whose triangle holds no other corner, until three are left.
    while (left.size() > 3) {
        bool cut = false;
        for (std::size_t i = 0; i < left.size() && !cut; ++i) {
            const std::uint32_t p = left[(i + left.size() - 1) % left.size()], c = left[i],
                                n = left[(i + 1) % left.size()];
            const float turn = Cross(outline[c] - outline[p], outline[n] - outline[c]);
            // A negative turn is an inward corner and cannot be an ear. A turn of 0 goes on, so
            // that a corner on a straight line can be removed.
            if (turn < 0.f) {
                continue;
            }
            bool empty = true;
            for (const std::uint32_t other : left) {
                // Corners are also compared by position: one lying exactly on a corner of the ear
                // would otherwise count as inside and block the cut.
                if (other != p && other != c && other != n && outline[other] != outline[p] &&
                    outline[other] != outline[c] && outline[other] != outline[n] &&
                    InsideTriangle(outline[other], outline[p], outline[c], outline[n])) {
                    empty = false;
                    break;
                }
            }
            if (!empty) {
                continue;
            }
            // A corner on a straight line is dropped without a triangle, so there can be fewer
            // than n - 2 triangles.
            if (turn > 0.f) {
                triangles.insert(triangles.end(), {p, c, n});
            }
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            cut = true;
        }
        // Each pass removes one corner or gives up here, so the loop always ends.
        if (!cut) {
            return false;
        }
    }
    if (Cross(outline[left[1]] - outline[left[0]], outline[left[2]] - outline[left[1]]) > 0.f) {
        triangles.insert(triangles.end(), {left[0], left[1], left[2]});
    }
    return true;
}

std::string LatheProfileProblem(const std::vector<glm::vec2>& profile) {
    if (profile.size() < 2) {
        return "expected at least 2 [radius, height] points, got " + std::to_string(profile.size());
    }
    for (std::size_t i = 0; i < profile.size(); ++i) {
        // The negated comparison also catches a NaN radius.
        if (!(profile[i].x >= 0.f) || !std::isfinite(profile[i].x) || !std::isfinite(profile[i].y)) {
            return "point " + std::to_string(i) + " has a radius under 0 or a number that is not finite";
        }
    }
    const bool allOnAxis =
        std::all_of(profile.begin(), profile.end(), [](const glm::vec2& p) { return p.x == 0.f; });
    return allOnAxis ? "every point lies on the axis (radius 0): there is nothing to turn" : "";
}

std::string OutlineProblem(const std::vector<glm::vec2>& outline) {
    if (outline.size() < 3) {
        return "expected at least 3 [x, y] corners, got " + std::to_string(outline.size());
    }
    // Also refuses NaN coordinates, which make the area NaN. A bow tie with equal halves such as
    // (0,0), (1,1), (1,0), (0,1) stops here too, as its halves cancel to 0.
    if (!(std::abs(SignedArea(outline)) > 0.f)) {
        return "the outline encloses no area";
    }
    const std::size_t n = outline.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            if (SegmentsCross(outline[i], outline[(i + 1) % n], outline[j], outline[(j + 1) % n])) {
                return "the outline crosses itself (edges " + std::to_string(i) + " and " +
                       std::to_string(j) + ")";
            }
        }
    }
    // A trial run of the same ear clipping MakeExtrudeShape uses, which can still fail for
    // outlines that touch themselves without crossing.
    std::vector<std::uint32_t> triangles;
    return TriangulateOutline(outline, triangles) ? "" : "the outline is not a simple polygon";
}

MeshData MakeModelShape(const ModelPart& part) {
    switch (part.shape) {
        case ModelShape::Box:
            // The box is built at its full size because its bevel is in metres: scaling a bevelled
            // unit box would stretch the cut unevenly. The other builders do not take the scale.
            return MakeBoxShape(glm::abs(part.scale), part.bevel);
        case ModelShape::Sphere:
            return MakeSphereShape(part.segments);
        case ModelShape::Capsule:
            return MakeCapsuleShape(part.segments);
        case ModelShape::Cylinder:
            return MakeCylinderShape(part.segments);
        case ModelShape::Cone:
            return MakeConeShape(part.segments);
        case ModelShape::Lathe:
            return MakeLatheShape(part.profile, part.segments);
        case ModelShape::Extrude:
            return MakeExtrudeShape(part.outline, part.depth);
    }
    return {};
}

}  // namespace engine
